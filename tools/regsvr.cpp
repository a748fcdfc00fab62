// Registers (or with -u unregisters) a class library in the class registry: the build runs it
// on the freshly built libRamivue.
//   ramivue-regsvr [-u] [--registry FILE] LIBRARY
#include "platform/com/factory.h"
#include "platform/com/registry.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    bool unregister = false;
    QByteArray library;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0)
            unregister = true;
        else if (std::strcmp(argv[i], "--registry") == 0 && i + 1 < argc)
            com::setRegistryFile(argv[++i]);
        else
            library = argv[i];
    }
    if (library.isEmpty()) {
        std::fprintf(stderr, "usage : ramivue-regsvr [-u] [--registry FICHIER] BIBLIOTHEQUE\n");
        return 2;
    }
    QString message;
    const com::HRESULT result = com::registerLibrary(library, unregister, &message);
    if (com::FAILED(result)) {
        std::fprintf(stderr, "%s de %s impossible (0x%08X) %s\n", unregister ? "Désinscription" : "Inscription",
                     library.constData(), unsigned(result), message.toLocal8Bit().constData());
        return 1;
    }
    std::printf("%s inscrite dans %s\n", library.constData(), com::registryFile().constData());
    return 0;
}

// Registers (or with -u unregisters) a class library in the class registry: the build runs it
// on the freshly built libRamivue, an install on the installed one. With --relative the
// library's path is stored relative to the registry's folder (a staged or movable install).
//   ramivue-regsvr [-u] [--registry FILE [--relative]] LIBRARY
#include "platform/com/factory.h"
#include "platform/com/registry.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    bool unregister = false;
    QByteArray library;
    QByteArray registry;
    com::PathForm form = com::PathForm::Absolute;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0)
            unregister = true;
        else if (std::strcmp(argv[i], "--relative") == 0)
            form = com::PathForm::RelativeToRegistry;
        else if (std::strcmp(argv[i], "--registry") == 0 && i + 1 < argc)
            registry = argv[++i];
        else
            library = argv[i];
    }
    if (library.isEmpty() || (form == com::PathForm::RelativeToRegistry && registry.isEmpty())) {
        std::fprintf(stderr, "usage : ramivue-regsvr [-u] [--registry FICHIER [--relative]] BIBLIOTHEQUE\n");
        return 2;
    }
    if (!registry.isEmpty())
        com::setRegistryFile(registry, form);
    QString message;
    const com::HRESULT result = com::registerLibrary(library, unregister, &message);
    if (com::FAILED(result)) {
        std::fprintf(stderr, "%s de %s impossible (0x%08X) %s\n", unregister ? "Désinscription" : "Inscription",
                     library.constData(), unsigned(result), message.toLocal8Bit().constData());
        return 1;
    }
    std::printf("%s %s %s\n", library.constData(), unregister ? "retirée de" : "inscrite dans",
                com::registryFile().constData());
    return 0;
}

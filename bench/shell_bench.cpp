/*
 * Times the listing of a folder with 10 000 subfolders through the shell folder interface. The
 * setup builds that folder on a desktop under a temporary home and binds to it by a hand-made item
 * list. The timed loop enumerates, names, sorts and also frees the children; the setup and the
 * removal of the subfolders stay outside it.
 */
#include "foldertree/module_folder.h"
#include "foldertree/module_idl_operations.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Module_Folder;
using namespace Module_IDL_Operations;

namespace {

// Lists a desktop folder of 10 000 subfolders as the tree does on an expansion: enumerate,
// take each name, then sort the items with the folder's own order.
void EnumerateTenThousandSubfolders(benchmark::State &state)
{
    QTemporaryDir home;
    const QByteArray desktop = QFile::encodeName(home.path()) + "/Desktop";
    const QByteArray big = desktop + "/grand";
    ::mkdir(desktop.constData(), 0755);
    ::mkdir(big.constData(), 0755);
    for (int i = 0; i < 10000; ++i)
        ::mkdir((big + "/dossier " + QByteArray::number(i)).constData(), 0755);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));

    // The item of the big folder on the desktop.
    const char name[] = "grand";
    // Nine bytes for the item (two of count, one of type, five of name, a closing zero) and two
    // for the list's terminator. The bytes not set below must already be zero in the new block.
    ItemList item = AllocIDL(4 + 5 + 2);
    item[0] = 9;
    item[2] = 6; // a folder
    std::copy(name, name + 5, item + 3);
    FolderPtr folder = BindToFolder(GetDesktopFolder(), item);

    for (auto _ : state) {
        std::shared_ptr<shell::IEnumIDList> enumerator;
        folder->EnumObjects(0, 0xA0, enumerator);
        std::vector<ItemList> children;
        ItemList child = nullptr;
        while (enumerator->Next(1, &child, nullptr) == shell::S_OK) {
            benchmark::DoNotOptimize(GetDisplayName(folder, child, shell::SHGDN_INFOLDER));
            children.push_back(child);
        }
        std::sort(children.begin(), children.end(), [&](ItemList a, ItemList b) {
            // The order is the low 16 bits read as a signed number: 0xFFFF becomes -1, so a sorts
            // before b.
            return static_cast<std::int16_t>(folder->CompareIDs(0, a, b) & 0xFFFF) < 0;
        });
        // BindToFolder falls back to the desktop folder, so a count other than 10 000 shows that
        // another folder was timed.
        state.counters["folders"] = static_cast<double>(children.size());
        for (ItemList &one : children)
            FreeIDL(one);
    }
    FreeIDL(item);
    for (int i = 0; i < 10000; ++i)
        ::rmdir((big + "/dossier " + QByteArray::number(i)).constData());
}
BENCHMARK(EnumerateTenThousandSubfolders)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

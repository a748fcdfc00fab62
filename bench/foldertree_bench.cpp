// Expanding a folder of 10 000 subfolders in the folder tree: the whole expansion as the tree
// runs it, then its three parts apart (the shell calls made for the children, the sort of the
// children in the folder's order, the insertion of the nodes into the tree view), and the probe
// it is measured against: the least work that gives the same answer (Probe). The goal is an
// expansion within twice the probe's processor time, both measured in the same run.
//
// Also the control opening a remembered folder 2 000 levels deep (DeepNavigation): the
// navigation alone, the chain of folders made once before.
#include "foldertree/kessaramivue.h"
#include "foldertree/module_declaration.h"
#include "foldertree/module_folder.h"
#include "foldertree/module_idl_operations.h"
#include "foldertree/module_subclass.h"
#include "foldertree/module_treeview_operations.h"
#include "foldertree/ramivue.h"
#include "platform/com/control.h"
#include "platform/files/filenames.h"
#include "platform/files/naturalorder.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Module_Declaration;
using namespace Module_Folder;
using namespace Module_IDL_Operations;
using namespace Module_Treeview_Operations;

namespace {

constexpr int Children = 10000;

// A desktop holding one folder "grand" of 10 000 subfolders, and a tree view set up as the
// control sets up its own: system image list, subclass.
class BigFolder {
public:
    BigFolder()
    {
        const QByteArray desktop = QFile::encodeName(m_home.path()) + "/Desktop";
        m_big = desktop + "/grand";
        ::mkdir(desktop.constData(), 0755);
        ::mkdir(m_big.constData(), 0755);
        for (int i = 0; i < Children; ++i)
            ::mkdir((m_big + "/dossier " + QByteArray::number(i)).constData(), 0755);
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()) + "/.config");

        m_host.resize(400, 600);
        m_tree = std::make_unique<win::TreeView>(&m_host);
        addTree(*m_tree);
        objTreeView() = m_tree.get();
        SetTreeImageList(win::LPARAM(GetSystemImageList(shell::SHGFI_SMALLICON)), win::TVSIL_NORMAL);
        Module_Subclass::SubclassWindow(m_tree->hWnd(), &Module_Subclass::TreeViewProc);

        // The absolute list of "grand": the desktop's item of that name.
        std::shared_ptr<shell::IEnumIDList> enumerator;
        GetDesktopFolder()->EnumObjects(0, 0xA0, enumerator);
        ItemList item = nullptr;
        while (enumerator->Next(1, &item, nullptr) == shell::S_OK) {
            if (!m_list && GetDisplayName(GetDesktopFolder(), item, shell::SHGDN_INFOLDER) == QStringLiteral("grand"))
                m_list = item;
            else
                FreeIDL(item);
        }
    }
    ~BigFolder()
    {
        ClearTree();
        Module_Subclass::UnsubclassWindow(m_tree->hWnd());
        removeTree(*m_tree);
        m_tree.reset();
        FreeIDL(m_list);
        for (int i = 0; i < Children; ++i)
            ::rmdir((m_big + "/dossier " + QByteArray::number(i)).constData());
    }
    ItemList list() const { return m_list; }
    const QByteArray &path() const { return m_big; }
    QByteArray home() const { return QFile::encodeName(m_home.path()); }
    win::TreeView &tree() { return *m_tree; }

private:
    QTemporaryDir m_home;
    QByteArray m_big;
    QWidget m_host;
    std::unique_ptr<win::TreeView> m_tree;
    ItemList m_list = nullptr;
};

// Made by main() once the application exists, gone before it goes.
BigFolder *g_bigFolder = nullptr;
BigFolder &bigFolder()
{
    return *g_bigFolder;
}

// The whole expansion: the tree rooted at the big folder, opened as the control opens it.
void WholeExpansion(benchmark::State &state)
{
    BigFolder &big = bigFolder();
    for (auto _ : state) {
        state.PauseTiming();
        ClearTree();
        state.ResumeTiming();
        FillRoot(big.list());
        state.counters["nodes"] = big.tree().count();
    }
}
BENCHMARK(WholeExpansion)->Unit(benchmark::kMillisecond)->Iterations(5);

// Whether `name` names a folder in `directory` (other than itself and its parent), links
// followed as the tree follows them.
bool isFolder(int directory, const dirent64 &entry)
{
    if (std::strcmp(entry.d_name, ".") == 0 || std::strcmp(entry.d_name, "..") == 0)
        return false;
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status {};
    return ::fstatat(directory, entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// Calls `each` for the entries of `directory` until it returns false.
template <class Each>
void forEachEntry(int directory, Each each)
{
    alignas(dirent64) char entries[32768];
    ssize_t filled = 0;
    while ((filled = ::getdents64(directory, entries, sizeof entries)) > 0) {
        for (ssize_t offset = 0; offset < filled;) {
            const auto &entry = *reinterpret_cast<const dirent64 *>(entries + offset);
            if (!each(entry))
                return;
            offset += entry.d_reclen;
        }
    }
}

// The probe: the big folder listed with getdents64, each subfolder opened just long enough to
// find its first subfolder (its expand button), the names put in natural order.
void Probe(benchmark::State &state)
{
    const QByteArray &path = bigFolder().path();
    for (auto _ : state) {
        struct Child {
            QByteArray name;
            bool hasSubfolder;
        };
        std::vector<Child> children;
        const int directory = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        forEachEntry(directory, [&](const dirent64 &entry) {
            if (!isFolder(directory, entry))
                return true;
            bool hasSubfolder = false;
            const int child = ::openat(directory, entry.d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (child >= 0) {
                forEachEntry(child, [&](const dirent64 &inner) { return !(hasSubfolder = isFolder(child, inner)); });
                ::close(child);
            }
            children.push_back({QByteArray(entry.d_name), hasSubfolder});
            return true;
        });
        ::close(directory);
        std::sort(children.begin(), children.end(), [](const Child &a, const Child &b) {
            const auto ascii = tk::naturalCompareAscii(a.name, b.name);
            return (ascii ? *ascii : tk::naturalCompare(tk::fromFileName(a.name), tk::fromFileName(b.name))) < 0;
        });
        benchmark::DoNotOptimize(children.data());
        state.counters["folders"] = double(children.size());
    }
}
BENCHMARK(Probe)->Unit(benchmark::kMillisecond)->Iterations(5);

// The children of the big folder as the expansion reads them: lists and names.
std::vector<FolderChild> readChildren(const FolderPtr &folder, ItemList list)
{
    std::shared_ptr<shell::IEnumIDList> enumerator;
    folder->EnumObjects(0, 0xA0, enumerator);
    std::vector<FolderChild> children;
    OwnedIDL child;
    while (enumerator->Next(1, child.out(), nullptr) == shell::S_OK) {
        OwnedIDL absolute(ConcatIDL(list, child.get(), false, false));
        QString name = GetDisplayName(folder, child.get(), shell::SHGDN_INFOLDER);
        children.push_back({std::move(absolute), std::move(child), std::move(name)});
    }
    return children;
}

// The shell calls the expansion makes for each child, without a tree.
void ShellCalls(benchmark::State &state)
{
    BigFolder &big = bigFolder();
    const FolderPtr folder = BindToFolder(GetDesktopFolder(), big.list());
    for (auto _ : state) {
        const std::vector<FolderChild> children = readChildren(folder, big.list());
        for (const FolderChild &child : children) {
            std::uint32_t attributes = shell::SFGAO_HASSUBFOLDER | shell::SFGAO_SHARE;
            shell::ConstItemList items[] = {child.relative.get()};
            folder->GetAttributesOf(1, items, attributes);
            benchmark::DoNotOptimize(shell::openIcon(GetIconIndex(child.absolute.get(), shell::SHGFI_SMALLICON)));
            benchmark::DoNotOptimize(GetPathFromIDL(child.absolute.get()));
        }
        state.counters["folders"] = double(children.size());
    }
}
BENCHMARK(ShellCalls)->Unit(benchmark::kMillisecond)->Iterations(5);

// The sort of the children in the folder's order, from the order the file system gave.
void SortChildren(benchmark::State &state)
{
    BigFolder &big = bigFolder();
    const FolderPtr folder = BindToFolder(GetDesktopFolder(), big.list());
    std::vector<FolderChild> children;
    for (auto _ : state) {
        state.PauseTiming();
        children = readChildren(folder, big.list());
        state.ResumeTiming();
        SortFolderChildren(folder, children);
        benchmark::DoNotOptimize(children.data());
    }
}
BENCHMARK(SortChildren)->Unit(benchmark::kMillisecond)->Iterations(5);

// The insertion of 10 000 nodes as InsertFolderNode makes them, without the shell.
void TreeInsertion(benchmark::State &state)
{
    BigFolder &big = bigFolder();
    win::TreeView &tree = big.tree();
    for (auto _ : state) {
        state.PauseTiming();
        ClearTree();
        state.ResumeTiming();
        const win::Node root = tree.add(QStringLiteral("grand"));
        win::HTREEITEM previous = 0;
        for (int i = 0; i < Children; ++i) {
            win::Node node = tree.add(root, win::TreeView::tvwChild, QStringLiteral("dossier %1").arg(i));
            const auto handle = win::HTREEITEM(win::SendMessageA(
                tree.hWnd(), win::TVM_GETNEXTITEM, previous ? win::TVGN_NEXT : win::TVGN_CHILD,
                win::LPARAM(previous ? previous : root.handle())));
            win::TVITEMA item;
            item.mask = win::TVIF_IMAGE | win::TVIF_SELECTEDIMAGE | win::TVIF_CHILDREN | win::TVIF_HANDLE;
            item.hItem = handle;
            win::SendMessageA(tree.hWnd(), win::TVM_SETITEMA, 0, win::LPARAM(&item));
            node.setTag(keyOf(GetItemParam(handle)));
            previous = handle;
        }
        state.counters["nodes"] = tree.count();
    }
}
BENCHMARK(TreeInsertion)->Unit(benchmark::kMillisecond)->Iterations(5);

// A chain of 2 000 folders "d" below the big folder's home, made and removed from inside the
// chain (the kernel would walk the whole path for each folder named from the top), and a
// control on "Poste de travail" hosted by a plain widget.
class DeepChain final : private com::IControlSite {
public:
    static constexpr int Levels = 2000;

    explicit DeepChain(const QByteArray &top) : m_path(top)
    {
        const int start = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::mkdir(top.constData(), 0755);
        if (::chdir(top.constData()) == 0) {
            for (int i = 0; i < Levels && ::mkdir("d", 0755) == 0 && ::chdir("d") == 0; ++i)
                m_path += "/d";
        }
        ::fchdir(start);
        ::close(start);

        // The control makes its tree the current one: the other benchmarks keep theirs.
        m_others = objTreeView();
        m_host.resize(400, 600);
        m_control = new Ramivue;
        m_control->SetClientSite(this);
        m_control->InitNew();
        m_control->setRoot(KessaRamivue::PosteDeTravail);
        objTreeView() = m_others;
    }
    ~DeepChain()
    {
        m_control->Close();
        m_control->Release();
        objTreeView() = m_others;
        const int start = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int made = int(m_path.count("/d"));
        if (::chdir(m_path.constData()) == 0) {
            for (int i = 0; i < made && ::chdir("..") == 0; ++i)
                ::rmdir("d");
        }
        ::fchdir(start);
        ::close(start);
    }
    DeepChain(const DeepChain &) = delete;
    DeepChain &operator=(const DeepChain &) = delete;

    const QByteArray &path() const { return m_path; }
    Ramivue &control() { return *m_control; }

private:
    QWidget *containerWidget() override { return &m_host; }
    int twipsPerPixel() override { return 15; }
    void propertyChanged(const QString &) override {}

    QByteArray m_path;
    QWidget m_host;
    Ramivue *m_control = nullptr;
    win::TreeView *m_others = nullptr;
};

DeepChain *g_deepChain = nullptr;

// A remembered folder 2 000 levels deep opened in a fresh tree: from "Poste de travail" down
// to its last folder, each level read and expanded.
void DeepNavigation(benchmark::State &state)
{
    DeepChain &chain = *g_deepChain;
    const QString path = tk::fromFileName(chain.path());
    for (auto _ : state) {
        state.PauseTiming();
        chain.control().setChemin(QString());
        chain.control().setRoot(KessaRamivue::PosteDeTravail);
        state.ResumeTiming();
        chain.control().setChemin(path);
        state.PauseTiming();
        if (chain.control().Chemin() != path)
            state.SkipWithError("the navigation did not reach the last folder");
        state.counters["levels"] = double(chain.path().count("/d"));
        state.ResumeTiming();
    }
}
BENCHMARK(DeepNavigation)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BigFolder folder;
    g_bigFolder = &folder;
    DeepChain chain(folder.home() + "/profond");
    g_deepChain = &chain;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

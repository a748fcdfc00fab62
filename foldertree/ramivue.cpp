#include "foldertree/ramivue.h"

#include "foldertree/module_declaration.h"
#include "foldertree/module_folder.h"
#include "foldertree/module_idl_operations.h"
#include "foldertree/module_subclass.h"
#include "foldertree/module_treeview_operations.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/error.h"

#include <QWidget>

#include <atomic>
#include <cmath>
#include <utility>

using namespace KessaRamivue;
using namespace Module_Declaration;
using namespace Module_Subclass;
using namespace Module_Treeview_Operations;

namespace {
std::atomic<int> g_liveObjects{0};
const QString PosteDeTravailName = QStringLiteral("Poste de travail");
const QString BureauName = QStringLiteral("Bureau");
} // namespace

int Ramivue::liveObjects()
{
    return g_liveObjects;
}

Ramivue::Ramivue()
{
    ++g_liveObjects;
    addProperty(DISPID_Root, QStringLiteral("Root"), QMetaType::Int, [this] { return QVariant(m_Root); },
                [this](const QVariant &value) { setRoot(value.toInt()); });
    addProperty(DISPID_Chemin, QStringLiteral("Chemin"), QMetaType::QString, [this] { return QVariant(m_Chemin); },
                [this](const QVariant &value) { setChemin(value.toString()); });
    addMethod(DISPID_ExpandNode, QStringLiteral("ExpandNode"), {QMetaType::QString}, [this](const QVariantList &args) {
        ExpandNode(args.at(0).toString());
        return QVariant();
    });
    addMethod(DISPID_InitTree, QStringLiteral("InitTree"), {}, [this](const QVariantList &) {
        InitTree();
        return QVariant();
    });
}

Ramivue::~Ramivue()
{
    // A control released without its end leaves no tree behind for the thread's next one.
    if (m_TView)
        removeTree(*m_TView);
    --g_liveObjects;
}

void Ramivue::Initialize()
{
    m_TView = std::make_unique<win::TreeView>(widget());
    m_TView->setTwipsPerPixel(twipsPerPixel());
    m_TView->widget()->setGeometry(widget()->rect());
    m_TView->widget()->show();
    m_TView->onNodeClick([this](win::Node node) { TView_NodeClick(node); });
    m_TView->onMouseMove([this](int button, int shift, double x, double y) { TView_MouseMove(button, shift, x, y); });

    addTree(*m_TView);
    objTreeView() = m_TView.get();
    SetTreeImageList(reinterpret_cast<win::LPARAM>(Module_Folder::GetSystemImageList(shell::SHGFI_SMALLICON)),
                     win::TVSIL_NORMAL);
    SubclassWindow(m_TView->hWnd(), &TreeViewProc);
    fillFor(Bureau);
}

// Rebuilds the tree for a special folder: a folder the shell cannot give is the desktop.
void Ramivue::fillFor(std::int32_t root)
{
    objTreeView() = m_TView.get();
    shell::ItemList list = Module_Folder::GetSpecialFolderIDL(hWnd(), root);
    FillRoot(list);
    Module_IDL_Operations::FreeIDL(list);
}

void Ramivue::setRoot(std::int32_t root)
{
    m_Root = root;
    fillFor(root);
    ExpandNode(m_Chemin);
    PropertyChanged(QStringLiteral("Root"));
}

void Ramivue::setChemin(const QString &path)
{
    m_Chemin = path;
    ExpandNode(path);
    PropertyChanged(QStringLiteral("Chemin"));
    RaiseEvent(DISPID_Change);
}

void Ramivue::InitTree()
{
    fillFor(m_Root);
    ExpandNode(m_Chemin);
}

void Ramivue::collapseToRoot()
{
    tk::SkipFailingSteps steps;
    TVItemCollection &records = colTVItems();
    for (int position = 1; position <= records.Count(); ++position) {
        steps.run([&] {
            const cTVItem *record = records.Item(position);
            const std::optional<win::Node> node = record ? NodeFromParam(record->lParam) : std::nullopt;
            if (!node)
                return;
            if (!node->parent()) {
                win::Node root = *node;
                root.setExpanded(true);
                root.setSelected(true);
                root.EnsureVisible();
            } else {
                win::Node other = *node;
                other.setExpanded(false);
            }
        });
    }
}

// The record of the folder `wanted` (with or without a final "/") below the level found at
// `parent`: `parent` itself when the level added nothing to the path (an empty part), else
// among its children the one spelled exactly, or the first that differs only by case; null
// when none is.
const cTVItem *Ramivue::recordBelow(const win::Node &parent, const QString &wanted) const
{
    const QString withSlash = wanted + QLatin1Char('/');
    const cTVItem *own = colTVItems().ItemOfParam(GetItemParam(parent.handle()));
    if (own && (own->Path == wanted || own->Path == withSlash))
        return own;
    const cTVItem *sameButCase = nullptr;
    const win::HWND window = m_TView->hWnd();
    for (auto child = win::SendMessageA(window, win::TVM_GETNEXTITEM, win::TVGN_CHILD, win::LPARAM(parent.handle()));
         child != 0; child = win::SendMessageA(window, win::TVM_GETNEXTITEM, win::TVGN_NEXT, child)) {
        const cTVItem *record = colTVItems().ItemOfParam(GetItemParam(win::HTREEITEM(child)));
        if (!record)
            continue;
        if (record->Path == wanted || record->Path == withSlash)
            return record;
        if (!sameButCase && (record->Path.compare(wanted, Qt::CaseInsensitive) == 0 ||
                             record->Path.compare(withSlash, Qt::CaseInsensitive) == 0))
            sameButCase = record;
    }
    return sameButCase;
}

namespace {
// The record of the hidden folder `wanted` below `parent`, its node added: an expansion leaves
// hidden folders out; null when `name` is no hidden name or the folder holds no such folder.
const cTVItem *hiddenRecordBelow(const win::Node &parent, const QString &name, const QString &wanted)
{
    if (!name.startsWith(QLatin1Char('.')))
        return nullptr;
    const cTVItem *own = colTVItems().ItemOfParam(GetItemParam(parent.handle()));
    if (!own)
        return nullptr;
    const win::HTREEITEM added = InsertHiddenFolder(own->pidlFQ, parent.handle(), parent, wanted);
    return added ? colTVItems().ItemOfParam(GetItemParam(added)) : nullptr;
}
} // namespace

void Ramivue::ExpandNode(const QString &Path)
{
    objTreeView() = m_TView.get();
    if (!m_TView)
        return;
    if (Path.trimmed().isEmpty()) {
        collapseToRoot();
        return;
    }
    // The view fits itself to the tree once, at the end, rather than after each level.
    struct Redraw {
        win::HWND window;
        ~Redraw() { win::SendMessageA(window, win::WM_SETREDRAW, 1, 0); }
    } redraw{m_TView->hWnd()};
    win::SendMessageA(m_TView->hWnd(), win::WM_SETREDRAW, 0, 0);
    // Every step may fail (a folder that cannot be read, a node gone): the navigation then
    // stops progressing at the last level found.
    tk::SkipFailingSteps steps;
    const QStringList parts = Path.split(QLatin1Char('/'));

    // The ways in, tried in turn until the first level of one is found: each entry of "Poste de
    // travail" that holds the path, the deepest first (a folder under the pictures folder opens
    // below that entry, not below the home folder or "/"), then the path's own first part.
    std::vector<QStringList> routes;
    steps.run([&] {
        for (const QString &entry : Module_Folder::GetComputerEntriesHolding(Path)) {
            const QString folder = entry.size() > 1 && entry.endsWith(QLatin1Char('/')) ? entry.chopped(1) : entry;
            const qsizetype covered = folder == QLatin1String("/") ? 1 : folder.count(QLatin1Char('/')) + 1;
            routes.push_back(QStringList{entry} + parts.mid(covered));
        }
    });
    QString first = parts.first();
    if (!first.endsWith(QLatin1Char('/')))
        first += QLatin1Char('/');
    routes.push_back(QStringList{first} + parts.mid(1));

    TVItemCollection &records = colTVItems();
    // A record's path matches the prefix case-insensitively, unless another record spells the
    // prefix exactly (two folders that differ only by case): then only that one matches.
    auto matches = [&](const QString &recordPath, const QString &wanted) {
        const QString withSlash = wanted + QLatin1Char('/');
        if (recordPath == wanted || recordPath == withSlash)
            return true;
        if (recordPath.compare(wanted, Qt::CaseInsensitive) != 0 && recordPath.compare(withSlash, Qt::CaseInsensitive) != 0)
            return false;
        for (int position = 1; position <= records.Count(); ++position) {
            const cTVItem *other = records.Item(position);
            if (other && (other->Path == wanted || other->Path == withSlash))
                return false;
        }
        return true;
    };

    // The record's node is the level's folder: open it and go on with the next part.
    QStringList levels;
    QString prefix;
    std::optional<win::Node> remembered;
    auto take = [&](const cTVItem &record, win::Node node, int level) {
        remembered = node;
        m_Chemin = record.Path;
        node.setExpanded(true);
        if (level + 1 < levels.size()) {
            if (!prefix.endsWith(QLatin1Char('/')))
                prefix += QLatin1Char('/');
            prefix += levels.at(level + 1);
        }
    };

    // One pass over every record for the level's folder. Records added by an expansion during
    // the pass are visited in the same pass.
    auto passOverRecords = [&](int level) {
        for (int position = 1; position <= records.Count(); ++position) {
            bool matched = false;
            steps.run([&] {
                remembered.reset();
                const cTVItem *record = records.Item(position);
                if (!record)
                    return;
                const QString recordPath = record->Path;
                std::optional<win::Node> node = NodeFromParam(record->lParam);
                if (!node)
                    return;
                if (recordPath.isEmpty()) {
                    if (node->text() == PosteDeTravailName)
                        node->setExpanded(true);
                    return;
                }
                // Only the root may be the desktop: a real folder named Bureau is found by its path.
                if (node->text() == BureauName && !node->parent()) {
                    node->setExpanded(true);
                    return;
                }
                if (!matches(recordPath, prefix))
                    return;
                matched = true;
                take(*record, *node, level);
            });
            if (matched)
                break;
        }
    };

    for (const QStringList &route : routes) {
        levels = route;
        prefix = route.first();
        passOverRecords(0);
        if (remembered)
            break;
    }
    for (int level = 1; level < levels.size(); ++level) {
        // Below a level found, the next one can only be that folder or one of its children, just
        // read (or, for a hidden folder, added now): looking there alone keeps a deep path from
        // costing a pass over the whole tree per level.
        if (remembered) {
            const win::Node parent = *std::exchange(remembered, std::nullopt);
            steps.run([&] {
                const cTVItem *record = recordBelow(parent, prefix);
                if (!record)
                    record = hiddenRecordBelow(parent, levels.at(level), prefix);
                if (record)
                    if (const std::optional<win::Node> node = NodeFromParam(record->lParam))
                        take(*record, *node, level);
            });
            continue;
        }
        passOverRecords(level);
    }
    if (remembered) {
        steps.run([&] { remembered->EnsureVisible(); });
        steps.run([&] { remembered->setSelected(true); });
    }
}

void Ramivue::TView_NodeClick(const win::Node &node)
{
    objTreeView() = m_TView.get();
    const cTVItem *record = colTVItems().Item(node.index());
    if (!record)
        return;
    m_Chemin = record->Path;
    if (!m_Chemin.isEmpty())
        RaiseEvent(DISPID_Click);
}

void Ramivue::TView_MouseMove(int, int, double x, double y)
{
    objTreeView() = m_TView.get();
    const std::optional<win::Node> node = m_TView->HitTest(x, y);
    if (!node) {
        m_TView->setToolTipText(QString());
        return;
    }
    const cTVItem *record = colTVItems().Item(node->tag());
    if (!record) {
        m_TView->setToolTipText(QString());
        return;
    }
    win::ItemRect rect;
    rect.item = record->hNode;
    win::SendMessageA(m_TView->hWnd(), win::TVM_GETITEMRECT, win::WPARAM(-1), reinterpret_cast<win::LPARAM>(&rect));
    // A name cut off at the control's right edge shows whole as a tooltip.
    const long innerWidthPixels = std::lround(ScaleWidth()) / twipsPerPixel();
    m_TView->setToolTipText(rect.rect.right > innerWidthPixels ? tk::displayName(node->text()) : QString());
}

void Ramivue::ReadProperties(com::IPropertyBag &bag)
{
    m_Root = ReadProperty(bag, QStringLiteral("Root"), QVariant(m_Root)).toInt();
    m_Chemin = ReadProperty(bag, QStringLiteral("Chemin"), QVariant(m_Chemin)).toString();
    InitTree();
}

void Ramivue::WriteProperties(com::IPropertyBag &bag)
{
    WriteProperty(bag, QStringLiteral("Chemin"), QVariant(m_Chemin), QVariant(QString()));
    WriteProperty(bag, QStringLiteral("Root"), QVariant(m_Root), QVariant(std::int32_t(Bureau)));
}

void Ramivue::Resize()
{
    if (m_TView)
        m_TView->widget()->setGeometry(0, 0, widget()->width(), widget()->height());
}

void Ramivue::Terminate()
{
    if (!m_TView)
        return;
    objTreeView() = m_TView.get();
    ClearTree();
    UnsubclassWindow(m_TView->hWnd());
    SetTreeImageList(0, win::TVSIL_NORMAL);
    removeTree(*m_TView);
    m_TView.reset();
}

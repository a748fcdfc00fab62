#pragma once

#include "foldertree/ctvitem.h"
#include "foldertree/kessaramivue.h"
#include "platform/com/controlbase.h"
#include "platform/win/treeview.h"

#include <QString>

#include <memory>

// The folder-tree control: one special folder of the shell as the root of a tree of folders
// opened level by level, with path navigation (Chemin) and the Click and Change events. Its
// only child is the tree view control TView, which always fills it.
class Ramivue final : public com::ControlBase {
public:
    Ramivue();

    // Objects of the class alive in the process (DllCanUnloadNow).
    static int liveObjects();

    std::int32_t Root() const { return m_Root; }
    void setRoot(std::int32_t root);
    QString Chemin() const { return m_Chemin; }
    void setChemin(const QString &path);
    // Opens the tree along `Path` and selects the deepest folder found; never fails.
    void ExpandNode(const QString &Path);
    void InitTree();

    // The tree view control, for callers inside the library (and its tests).
    win::TreeView *TView() const { return m_TView.get(); }

protected:
    ~Ramivue() override;

    void Initialize() override;
    void ReadProperties(com::IPropertyBag &bag) override;
    void WriteProperties(com::IPropertyBag &bag) override;
    void Resize() override;
    void Terminate() override;

private:
    void TView_NodeClick(const win::Node &node);
    void TView_MouseMove(int button, int shift, double x, double y);
    void fillFor(std::int32_t root);
    void collapseToRoot();
    const cTVItem *recordBelow(const win::Node &parent, const QString &wanted) const;

    QString m_Chemin;
    std::int32_t m_Root = KessaRamivue::Bureau;
    std::unique_ptr<win::TreeView> m_TView;
};

/*
 * Gives tests of the folder tree a throwaway home and class registry, and checks after each test
 * that nothing was left alive. SetUp redirects the environment and the registry into a temporary
 * folder, registers the library, then notes how many lists, texts and windows are live. A test
 * calls control() to get the control inside a shown window, then reads the tree through helpers
 * that dereference the global tree held by Module_Declaration, so a tree must exist before they
 * are used. TearDown ends the program and compares the counts with those noted.
 */
#pragma once

#include "foldertree/kessaramivue.h"
#include "foldertree/module_declaration.h"
#include "foldertree/module_folder.h"
#include "platform/com/factory.h"
#include "platform/com/host.h"
#include "platform/com/registry.h"
#include "platform/com/text.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/scriptedservices.h"
#include "platform/toolkit/window.h"
#include "platform/win/window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

// Declared here so that libraryPath() can take its address and find which library file holds it.
extern "C" com::HRESULT DllGetClassObject(const com::GUID *, const com::GUID *, void **);

// A window hosting the control as the program's windows do.
class Hote : public tk::Window {
public:
    explicit Hote(tk::Forms &forms) : Window(forms, QStringLiteral("Hote"))
    {
        // The client area and the control have the same size, so the control covers the whole
        // window.
        setClientSizeTwips(6000, 6000);
        Ramivue1 = add<com::ControlHost>(QStringLiteral("Ramivue1"));
        Ramivue1->setGeometry(0, 0, 6000, 6000);
    }
    com::ControlHost *Ramivue1;
};

// A user whose home and desktop are temporary folders, a class registry in a temporary file
// holding the library under test (registered through its own entry point), and a host window.
class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still
        // runs.
        ASSERT_TRUE(m_root.isValid());
        m_home = m_root.filePath(QStringLiteral("maison"));
        ASSERT_TRUE(QDir().mkpath(m_home + QStringLiteral("/Desktop")));
        ASSERT_TRUE(QDir().mkpath(m_home + QStringLiteral("/.config")));
        // These variables belong to the whole process, so they are set before the code under test
        // looks for the user's folders.
        qputenv("HOME", QFile::encodeName(m_home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home + QStringLiteral("/.config")));
        // Must come before registerLibrary, so that the entries are written to the temporary file.
        com::setRegistryFile(QFile::encodeName(m_root.filePath(QStringLiteral("classes.reg"))));
        ASSERT_EQ(com::registerLibrary(libraryPath(), false), com::S_OK);
        forms.registerWindow<Hote>(QStringLiteral("Hote"));
        // Counted after the registration, so what that leaves alive is not taken for a leak.
        m_liveLists = Module_Folder::GetMalloc()->liveBlocks();
        m_liveTexts = com::liveTexts();
        m_liveWindows = win::liveWindows();
    }

    void TearDown() override
    {
        forms.endProgram();
        // No event loop runs any more, so deletions queued with deleteLater are carried out here;
        // otherwise the windows awaiting them would still be counted as live.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        com::setRegistryFile({});
        EXPECT_EQ(Module_Declaration::colTVItems().Count(), 0);
        EXPECT_EQ(Module_Folder::GetMalloc()->liveBlocks(), m_liveLists) << "a list was not released";
        EXPECT_EQ(com::liveTexts(), m_liveTexts) << "a text was not freed";
        EXPECT_EQ(win::liveWindows(), m_liveWindows) << "a window was left behind";
    }

    static QByteArray libraryPath() { return com::libraryPathOf(reinterpret_cast<const void *>(&DllGetClassObject)); }

    // The host window, shown, with the control created by its program id.
    com::ControlHost &control(const com::PropertyBag &properties = {})
    {
        Hote &hote = forms.load<Hote>(QStringLiteral("Hote"));
        hote.Ramivue1->create(KessaRamivue::ProgId, properties);
        // Connected between create and show, so events raised while the window is being shown are
        // counted too.
        hote.Ramivue1->onEvent(KessaRamivue::DISPID_Click, [this] { ++clicks; });
        hote.Ramivue1->onEvent(KessaRamivue::DISPID_Change, [this] { ++changes; });
        forms.show(QStringLiteral("Hote"));
        return *hote.Ramivue1;
    }

    static win::TreeView &tree() { return *Module_Declaration::objTreeView(); }
    static QTreeView &view() { return *tree().window().view(); }

    QString chemin(com::ControlHost &host) { return host.get(KessaRamivue::DISPID_Chemin).toString(); }

    // The texts of the children of `node`, in the tree's order.
    static QStringList childTexts(const win::Node &node)
    {
        QStringList texts;
        const win::HWND window = tree().hWnd();
        // TVGN_CHILD gives the first child and TVGN_NEXT each following sibling, until 0.
        // Grandchildren are not visited, and a leaf gives an empty list.
        for (auto item = win::SendMessageA(window, win::TVM_GETNEXTITEM, win::TVGN_CHILD, win::LPARAM(node.handle()));
             item != 0; item = win::SendMessageA(window, win::TVM_GETNEXTITEM, win::TVGN_NEXT, item))
            texts << tree().window().text(win::HTREEITEM(item));
        return texts;
    }

    // The node with this text among `node`'s children; fails the test when there is none.
    static win::Node child(const win::Node &node, const QString &text)
    {
        const win::HWND window = tree().hWnd();
        for (auto item = win::SendMessageA(window, win::TVM_GETNEXTITEM, win::TVGN_CHILD, win::LPARAM(node.handle()));
             item != 0; item = win::SendMessageA(window, win::TVM_GETNEXTITEM, win::TVGN_NEXT, item))
            if (tree().window().text(win::HTREEITEM(item)) == text)
                return win::Node(tree(), win::HTREEITEM(item));
        // This failure does not stop the test, so the parent is returned to give the caller a
        // usable node to go on with.
        ADD_FAILURE() << "no child " << text.toStdString();
        return node;
    }

    static const cTVItem *recordOf(const win::Node &node)
    {
        // The node's tag is the key of its record in the global collection.
        return Module_Declaration::colTVItems().Item(node.tag());
    }

    static win::HTREEITEM selectedItem() { return tree().window().selected(); }

    QString home() const { return m_home; }
    QString desktop() const { return m_home + QStringLiteral("/Desktop"); }
    void makeFolders(const QStringList &paths)
    {
        // ASSERT_TRUE returns from this helper only: the remaining folders are not made, but the
        // calling test goes on, marked as failed.
        for (const QString &path : paths)
            ASSERT_TRUE(QDir().mkpath(path));
    }

    tk::ScriptedDialogs dialogs;
    tk::FixedScreen screen;
    tk::RecordingLauncher launcher;
    // Declared after the three services whose addresses it receives, so it is destroyed before
    // them.
    tk::Forms forms{tk::Services{&dialogs, &screen, &launcher}};
    int clicks = 0;
    int changes = 0;

private:
    QTemporaryDir m_root;
    QString m_home;
    std::size_t m_liveLists = 0;
    std::size_t m_liveTexts = 0;
    std::size_t m_liveWindows = 0;
};

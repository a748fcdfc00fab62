/*
 * Checks the window registry tk::Forms, which makes windows from makers registered under a name
 * and loads, shows, finds and unloads them by that name. FormsTest registers HookedWindow objects
 * that count their load and unloading calls and run hooks given by the test, while scripted
 * services record the messages. Unloading takes a window out of the registry at once but leaves
 * the object to a deferred deletion, which tests force with deletePendingWindows. Tests of the
 * program's end run the real event loop and act from queued timers. Real Qt boxes are answered
 * through event filters on the application.
 */
#include "platform/toolkit/error.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/qtservices.h"
#include "platform/toolkit/scriptedservices.h"
#include "platform/toolkit/window.h"
#include "tests/support/qstringprint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace {

// A window whose load and unloading handling the test supplies; both are counted.
class HookedWindow : public tk::Window {
public:
    // The two maps come in by reference and belong to the fixture, so the counts can still be read
    // after the window is deleted and add up over successive windows of one name.
    HookedWindow(tk::Forms &forms, const QString &name, std::function<void(HookedWindow &)> onLoad,
                 std::function<void(HookedWindow &)> onUnloading, std::map<QString, int> &loads,
                 std::map<QString, int> &unloadings)
        : Window(forms, name), m_onLoad(std::move(onLoad)), m_onUnloading(std::move(onUnloading)),
          m_loads(loads), m_unloadings(unloadings)
    {
    }

    void load() override
    {
        // Counted before the hook runs, so a load that throws is counted too: two failed loads of
        // one name give 2. The increment also creates the entry, so a map that is still empty
        // means no load handling ran.
        ++m_loads[name()];
        // A window may be registered without a hook, and calling an empty std::function would
        // throw std::bad_function_call.
        if (m_onLoad)
            m_onLoad(*this);
    }

    void unloading() override
    {
        // Counted ahead of the hook as well, so an unloading that throws and leaves the window
        // loaded still shows as 1.
        ++m_unloadings[name()];
        if (m_onUnloading)
            m_onUnloading(*this);
    }

private:
    std::function<void(HookedWindow &)> m_onLoad;
    std::function<void(HookedWindow &)> m_onUnloading;
    std::map<QString, int> &m_loads;
    std::map<QString, int> &m_unloadings;
};

class FormsTest : public ::testing::Test {
protected:
    // Windows unloaded by the test are deleted here, while the registry, the services and the
    // counters they refer to still exist.
    void TearDown() override { deletePendingWindows(); }

    void registerWindow(const QString &name, std::function<void(HookedWindow &)> onLoad = {},
                        std::function<void(HookedWindow &)> onUnloading = {})
    {
        // The maker holds its own copies of the name and hooks and passes copies on, so it can be
        // called again after an unload. Whatever a hook captured by reference must live as long as
        // the windows made from it.
        forms.registerWindow(name, [this, name, onLoad, onUnloading](tk::Forms &f) {
            return std::make_unique<HookedWindow>(f, name, onLoad, onUnloading, loads, unloadings);
        });
    }

    // Unloaded windows go once the handler that unloaded them has returned to the event loop.
    static void deletePendingWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // These three are declared before forms, which is given pointers to them, so they are
    // constructed before it and destroyed after it.
    tk::ScriptedDialogs dialogs;
    tk::FixedScreen screen;
    tk::RecordingLauncher launcher;
    tk::Forms forms{tk::Services{&dialogs, &screen, &launcher}};
    std::map<QString, int> loads;
    std::map<QString, int> unloadings;
};

TEST_F(FormsTest, LoadRunsTheLoadHandlingOnceAndGivesTheSameWindowWhileLoaded)
{
    registerWindow(QStringLiteral("Album"));

    tk::Window &first = forms.load(QStringLiteral("Album"));
    tk::Window &again = forms.load(QStringLiteral("Album"));

    EXPECT_EQ(&first, &again);
    EXPECT_EQ(forms.find(QStringLiteral("Album")), &first);
    EXPECT_EQ(loads[QStringLiteral("Album")], 1);
    EXPECT_FALSE(first.isVisible());
    // The typed form of load must give the window already loaded, not make another one; the
    // addresses are compared through the base class.
    EXPECT_EQ(&forms.load<HookedWindow>(QStringLiteral("Album")), &first);
}

TEST_F(FormsTest, ShowLoadsWhenNeededAndShowsModeless)
{
    registerWindow(QStringLiteral("Fond"));

    forms.show(QStringLiteral("Fond"));
    // The second show finds the window loaded, so the load count below stays at 1.
    forms.show(QStringLiteral("Fond"));

    tk::Window *window = forms.find(QStringLiteral("Fond"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(loads[QStringLiteral("Fond")], 1);
}

TEST_F(FormsTest, AnUnknownNameRaises711AndLoadsNothing)
{
    registerWindow(QStringLiteral("Album"));

    try {
        forms.load(QStringLiteral("Inconnue"));
        // Reached when load returns normally; without it a load that raised nothing would pass
        // unnoticed.
        FAIL() << "no error raised";
    } catch (const tk::Error &error) {
        EXPECT_EQ(error.number(), tk::ErrUnknownWindow);
        EXPECT_EQ(error.description(), QStringLiteral("La fenêtre « Inconnue » n'existe pas."));
    }
    EXPECT_EQ(forms.find(QStringLiteral("Inconnue")), nullptr);
    // Album is registered but was not asked for, so an empty map shows that the failed lookup ran
    // no load handling at all.
    EXPECT_TRUE(loads.empty());
}

TEST_F(FormsTest, UnloadRunsUnloadingThenTheWindowIsGoneAndALaterLoadStartsAfresh)
{
    registerWindow(QStringLiteral("VoirImage"));
    forms.show(QStringLiteral("VoirImage"));
    // QPointer turns null when the object is deleted. It tells apart two moments that find cannot:
    // the window leaving the registry, and the object itself going.
    QPointer<tk::Window> first = forms.find(QStringLiteral("VoirImage"));

    forms.unload(QStringLiteral("VoirImage"));

    EXPECT_EQ(unloadings[QStringLiteral("VoirImage")], 1);
    EXPECT_EQ(forms.find(QStringLiteral("VoirImage")), nullptr);
    ASSERT_FALSE(first.isNull()) << "deleted while its handler may still be running";
    EXPECT_FALSE(first->isVisible());
    // This plays the return to the event loop: the window was hidden and out of the registry
    // before, but is destroyed only now.
    deletePendingWindows();
    EXPECT_TRUE(first.isNull());

    forms.load(QStringLiteral("VoirImage"));
    // The count goes from 1 to 2 because the maker built a new window, whose load handling ran
    // from the start.
    EXPECT_EQ(loads[QStringLiteral("VoirImage")], 2);
}

TEST_F(FormsTest, UnloadingAWindowThatIsNotLoadedDoesNothing)
{
    registerWindow(QStringLiteral("Album"));

    forms.unload(QStringLiteral("Album"));
    // Unlike load, unload raises no error for a name that was never registered.
    forms.unload(QStringLiteral("Inconnue"));

    EXPECT_TRUE(unloadings.empty());
    EXPECT_TRUE(loads.empty());
}

TEST_F(FormsTest, AnUnloadingHandlerMayUnloadAnotherWindow)
{
    registerWindow(QStringLiteral("VoirImage"));
    // Album's unloading hook takes a second window out of the registry while Album's own unload is
    // still under way, so unload must cope with the set of loaded windows changing beneath it.
    registerWindow(QStringLiteral("Album"), {},
                   [this](HookedWindow &) { forms.unload(QStringLiteral("VoirImage")); });
    registerWindow(QStringLiteral("Fond"));
    forms.load(QStringLiteral("VoirImage"));
    forms.load(QStringLiteral("Album"));
    forms.load(QStringLiteral("Fond"));

    forms.unload(QStringLiteral("Album"));

    EXPECT_EQ(forms.find(QStringLiteral("Album")), nullptr);
    EXPECT_EQ(forms.find(QStringLiteral("VoirImage")), nullptr);
    EXPECT_NE(forms.find(QStringLiteral("Fond")), nullptr);
    EXPECT_EQ(unloadings[QStringLiteral("Album")], 1);
    EXPECT_EQ(unloadings[QStringLiteral("VoirImage")], 1);
    // Looked up with count because operator[] would insert an entry for Fond.
    EXPECT_EQ(unloadings.count(QStringLiteral("Fond")), 0u);
}

TEST_F(FormsTest, ALoadHandlingThatThrowsLeavesNothingLoaded)
{
    registerWindow(QStringLiteral("Album"), [](HookedWindow &) {
        throw tk::Error(tk::ErrFileNotFound, QStringLiteral("Fichier introuvable"));
    });

    EXPECT_THROW(forms.load(QStringLiteral("Album")), tk::Error);
    EXPECT_EQ(forms.find(QStringLiteral("Album")), nullptr);

    // The error reaches the caller and the half-loaded window is dropped, so the second call
    // builds a new window and fails again, which brings the count to 2. Had the first window been
    // kept, this call would return it without an error.
    EXPECT_THROW(forms.load(QStringLiteral("Album")), tk::Error);
    EXPECT_EQ(loads[QStringLiteral("Album")], 2);
}

TEST_F(FormsTest, ALoadHandlingMaySeeItsOwnWindowByNameAndLoadAnother)
{
    tk::Window *seen = nullptr;
    registerWindow(QStringLiteral("Fond"));
    registerWindow(QStringLiteral("Copyright"), [&](HookedWindow &) {
        // The lookup works only if the registry records the window before its load handling runs.
        // The pointer is kept and compared afterwards with the reference that load returns.
        seen = forms.find(QStringLiteral("Copyright"));
        forms.show(QStringLiteral("Fond"));
    });

    tk::Window &splash = forms.load(QStringLiteral("Copyright"));

    EXPECT_EQ(seen, &splash);
    ASSERT_NE(forms.find(QStringLiteral("Fond")), nullptr);
    EXPECT_TRUE(forms.find(QStringLiteral("Fond"))->isVisible());
}

TEST_F(FormsTest, AWindowThatUnloadsItselfWhileLoadingIsReportedNotReturned)
{
    registerWindow(QStringLiteral("Copyright"),
                   [this](HookedWindow &) { forms.unload(QStringLiteral("Copyright")); });

    try {
        // load returns a reference, so it has no way to say that the window has gone; it must
        // raise an error instead. The unloading handling has still run once, as for any other
        // unload.
        forms.load(QStringLiteral("Copyright"));
        FAIL() << "a window that is gone was returned";
    } catch (const tk::Error &error) {
        EXPECT_EQ(error.number(), tk::ErrUnknownWindow);
    }
    EXPECT_EQ(forms.find(QStringLiteral("Copyright")), nullptr);
    EXPECT_EQ(unloadings[QStringLiteral("Copyright")], 1);
}

TEST_F(FormsTest, TheFrameCloseCommandUnloadsOnlyThatWindow)
{
    registerWindow(QStringLiteral("Fond"));
    registerWindow(QStringLiteral("Album"));
    forms.show(QStringLiteral("Fond"));
    forms.show(QStringLiteral("Album"));
    QPointer<tk::Window> album = forms.find(QStringLiteral("Album"));

    // Closing through the widget must take the same path as Forms::unload: the unloading handling
    // runs, the name is freed and the object is deleted later, while Fond stays loaded and
    // visible.
    album->close();

    EXPECT_EQ(forms.find(QStringLiteral("Album")), nullptr);
    EXPECT_EQ(unloadings[QStringLiteral("Album")], 1);
    ASSERT_NE(forms.find(QStringLiteral("Fond")), nullptr);
    EXPECT_TRUE(forms.find(QStringLiteral("Fond"))->isVisible());
    deletePendingWindows();
    EXPECT_TRUE(album.isNull());
}

TEST_F(FormsTest, WindowsStillLoadedGoWithTheRegistry)
{
    // Declared outside the block so that it can be read once the registry is destroyed. No
    // deferred deletion is forced before the check, so the registry's own destruction has to
    // delete the window.
    QPointer<tk::Window> left;
    {
        tk::Forms scoped(tk::Services{&dialogs, &screen});
        scoped.registerWindow(QStringLiteral("Fond"), [](tk::Forms &f) {
            return std::make_unique<tk::Window>(f, QStringLiteral("Fond"));
        });
        left = &scoped.load(QStringLiteral("Fond"));
    }
    EXPECT_TRUE(left.isNull());
}

TEST_F(FormsTest, AnUnloadingHandlerThatFailsOnTheFrameCloseCommandEndsWithAMessage)
{
    registerWindow(QStringLiteral("Album"), {}, [](HookedWindow &) {
        throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible d'écrire le fichier « form »."));
    });
    forms.show(QStringLiteral("Album"));

    // The error is raised while Qt is delivering the close event, through which an exception must
    // not travel. It therefore has to be caught on the way and shown as a message, with the window
    // kept loaded.
    EXPECT_NO_THROW(forms.find(QStringLiteral("Album"))->close());

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Impossible d'écrire le fichier « form »."));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Album"));
    EXPECT_EQ(dialogs.messages[0].icon, tk::MessageIcon::Critical);
    ASSERT_NE(forms.find(QStringLiteral("Album")), nullptr) << "a failed unloading keeps the window";
    EXPECT_EQ(unloadings[QStringLiteral("Album")], 1);
}

// Clicks the first button of every message box once the box has been shown and its own
// event loop runs, and keeps the texts of the boxes it closed, in order.
class MessageBoxCloser : public QObject {
public:
    // A filter on the application object sees the events of all its widgets, so boxes created deep
    // inside tk::QtDialogs are caught without a pointer to them. The application must already
    // exist.
    MessageBoxCloser() { qApp->installEventFilter(this); }
    ~MessageBoxCloser() override { qApp->removeEventFilter(this); }

    QStringList closed;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(object);
        // Show arrives before the box starts waiting in its own loop, so the click is queued with
        // a zero timer and runs once that loop is turning.
        if (box && event->type() == QEvent::Show) {
            // Tied to the box: if the box is gone before its loop runs, no click happens.
            QTimer::singleShot(0, box, [this, box] {
                closed << box->text();
                box->buttons().first()->click();
            });
        }
        // False lets the event go on to the widget, so the box is shown as usual.
        return false;
    }
};

// Runs the application's own event loop until the program ends. A watchdog ends it after a
// minute, so a program that never ends fails the test rather than hanging it.
bool runUntilTheProgramEnds()
{
    // Kept apart from the exit status, which is not looked at: the result is true whenever
    // something other than the watchdog ended the loop.
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(60000);
    QApplication::exec();
    return !timedOut;
}

TEST(FormsProgramEnd, TheProgramEndsOnceTheHandlerThatUnloadedTheLastWindowHasReturned)
{
    // Real dialogs are used here because their boxes run nested event loops, and those are what an
    // early end of the program would cut short.
    tk::QtDialogs dialogs;
    tk::FixedScreen screen;
    tk::Forms forms(tk::Services{&dialogs, &screen});
    for (const QString &name : {QStringLiteral("LireRepertoire"), QStringLiteral("Album")}) {
        forms.registerWindow(name, [name](tk::Forms &f) { return std::make_unique<tk::Window>(f, name); });
    }
    MessageBoxCloser closer;
    QStringList steps;
    forms.show(QStringLiteral("LireRepertoire"));

    // A handler hands over to another window: the program goes on. A handler of that window
    // unloads it, the last one, and then shows two message boxes, one after the other.
    QTimer::singleShot(0, [&] {
        // Between the unload and the show no window is loaded, yet the handler is still running.
        // The program must not end in that gap, or Album's handler would never run and steps would
        // stop before its second entry.
        forms.find(QStringLiteral("LireRepertoire"))->dispatch([&] {
            forms.unload(QStringLiteral("LireRepertoire"));
            forms.show(QStringLiteral("Album"));
            steps << QStringLiteral("hand-over");
            // Queued, so that Album's handler starts after this one has returned and is not nested
            // in it.
            QTimer::singleShot(0, [&] {
                forms.find(QStringLiteral("Album"))->dispatch([&] {
                    forms.unload(QStringLiteral("Album"));
                    // Album, the last window, is already unloaded when this box opens. The end of
                    // the program has to wait until the handler returns, so both boxes are
                    // answered before the final step is recorded.
                    forms.services().dialogs->messageBox(QStringLiteral("Premier message"), tk::MessageButtons::Ok,
                                                         tk::MessageIcon::Information, QStringLiteral("Album"));
                    forms.services().dialogs->showError(QStringLiteral("Second message"));
                    steps << QStringLiteral("last handler returns");
                });
            });
        });
    });

    ASSERT_TRUE(runUntilTheProgramEnds());
    EXPECT_EQ(steps, QStringList({QStringLiteral("hand-over"), QStringLiteral("last handler returns")}));
    EXPECT_EQ(closer.closed, QStringList({QStringLiteral("Premier message"), QStringLiteral("Second message")}))
        << "each box stayed until it was answered";
    EXPECT_EQ(forms.find(QStringLiteral("Album")), nullptr);
    // There is no fixture to do this here: the deferred deletion is forced while the registry and
    // its services still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FormsProgramEnd, ClosingTheLastWindowFromItsFrameEndsTheProgram)
{
    tk::ScriptedDialogs dialogs;
    tk::FixedScreen screen;
    tk::Forms forms(tk::Services{&dialogs, &screen});
    forms.registerWindow(QStringLiteral("Album"),
                         [](tk::Forms &f) { return std::make_unique<tk::Window>(f, QStringLiteral("Album")); });
    forms.show(QStringLiteral("Album"));
    // Queued so that the close happens inside the running loop; the loop can then be ended by it.
    QTimer::singleShot(0, [&] { forms.find(QStringLiteral("Album"))->close(); });

    ASSERT_TRUE(runUntilTheProgramEnds());
    EXPECT_EQ(forms.find(QStringLiteral("Album")), nullptr);
    EXPECT_TRUE(dialogs.messages.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window loaded from a handler, as a cell click opens the zoom window: `pendant` runs from a
// second handler while the load is paused, as a pending window event would.
TEST_F(FormsTest, EventsDuringALoadsPauseNeitherShowTheHalfBuiltWindowNorRaiseABox)
{
    struct Cas {
        const char *nom;
        bool fermerPendant; // the owner closes the window during the pause
    };
    // Registering the same names again in the second round must replace the earlier makers, whose
    // hooks refer to variables of the first round.
    for (const Cas &c : {Cas{"a second show", false}, Cas{"the window closed", true}}) {
        SCOPED_TRACE(c.nom);
        dialogs.messages.clear();
        registerWindow(QStringLiteral("Album"));
        tk::Window &album = forms.load(QStringLiteral("Album"));
        // Starts as true so that the check below also fails if the load handling never ran.
        bool visiblePendant = true;
        registerWindow(QStringLiteral("VoirImage"), [&](HookedWindow &fenetre) {
            // Dispatching on Album from inside the other window's load stands for an event handled
            // while that load is unfinished. The load is itself called from a handler of Album, so
            // the two dispatches are nested.
            album.dispatch([&] {
                if (c.fermerPendant)
                    forms.unload(QStringLiteral("VoirImage"));
                else
                    forms.show(QStringLiteral("VoirImage"));
            });
            // In the closing round the window is not asked and the value is simply false, so there
            // the check only proves that this point was reached.
            visiblePendant = !c.fermerPendant && fenetre.isVisible();
        });

        // In the closing round the load cannot hand back a window, which a direct caller of load
        // gets as ErrUnknownWindow. Here it must end quietly, without a message.
        album.dispatch([this] { forms.show(QStringLiteral("VoirImage")); });

        EXPECT_FALSE(visiblePendant) << "shown before its load returned";
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
        tk::Window *zoom = forms.find(QStringLiteral("VoirImage"));
        if (c.fermerPendant) {
            EXPECT_EQ(zoom, nullptr);
        } else {
            ASSERT_NE(zoom, nullptr);
            EXPECT_TRUE(zoom->isVisible()) << "shown once its load returned";
        }
        // In the closing round the window has already gone and this does nothing. Both windows
        // must be deleted before the next round, as their hooks refer to this round's variables.
        forms.unload(QStringLiteral("VoirImage"));
        forms.unload(QStringLiteral("Album"));
        deletePendingWindows();
    }
}

TEST_F(FormsTest, TheGuardOfAHandlerWhoseWindowWentStillTellsTheFailure)
{
    registerWindow(QStringLiteral("Fond"));
    registerWindow(QStringLiteral("Album"));
    forms.load(QStringLiteral("Fond"));
    QPointer<tk::Window> album = &forms.load(QStringLiteral("Album"));

    // The window is destroyed inside its own handler, before the error is thrown. What dispatch
    // does after the handler, including showing the message, must therefore not touch the window.
    album->dispatch([this] {
        forms.unload(QStringLiteral("Album"));
        deletePendingWindows();
        throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible d'écrire."));
    });

    EXPECT_TRUE(album.isNull());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Impossible d'écrire."));
}

// The program's event loop returns the status the program ends with.
TEST_F(FormsTest, TheProgramEndsWithTheStatusOfHowItEnded)
{
    struct Cas {
        const char *nom;
        std::function<void(tk::Window &)> fin;
        int statut;
        std::vector<QString> messages;
    };
    const Cas cas[] = {
        {"endProgram", [this](tk::Window &) { forms.endProgram(); }, 0, {}},
        {"a silent failure", [](tk::Window &w) {
             w.dispatch([] { throw tk::SilentError(tk::ErrUnknownWindow, QStringLiteral("tu")); });
             QCoreApplication::exit(7);
         }, 7, {}},
        {"a fatal failure", [](tk::Window &w) {
             w.dispatch([] { throw tk::FatalError(429, QStringLiteral("Réinstallez.")); });
         }, 1, {QStringLiteral("Réinstallez.")}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        dialogs.messages.clear();
        registerWindow(QStringLiteral("Fond"));
        tk::Window &fond = forms.load(QStringLiteral("Fond"));
        // Asking the loop to exit before exec has started has no effect, so the ending is queued
        // and runs inside it.
        QTimer::singleShot(0, &fond, [&] { c.fin(fond); });
        EXPECT_EQ(QApplication::exec(), c.statut);
        std::vector<QString> textes;
        for (const auto &m : dialogs.messages)
            textes.push_back(m.text);
        EXPECT_EQ(textes, c.messages);
        forms.unload(QStringLiteral("Fond"));
        deletePendingWindows();
    }
    EXPECT_EQ(forms.find(QStringLiteral("Fond")), nullptr);
}

} // namespace

TEST_F(FormsTest, AWindowThatUnloadsItselfWhileUnloadingGoesOnce)
{
    registerWindow(QStringLiteral("Album"), {},
                   [this](HookedWindow &window) { forms.unload(window.name()); });
    forms.load(QStringLiteral("Album"));

    forms.unload(QStringLiteral("Album"));

    EXPECT_EQ(unloadings[QStringLiteral("Album")], 1);
    EXPECT_EQ(forms.find(QStringLiteral("Album")), nullptr);
}

namespace {

// Presses `key` in each dialog the desktop's dialogs show, once it is shown.
class KeyPresser : public QObject {
public:
    explicit KeyPresser(Qt::Key key) : m_key(key) { qApp->installEventFilter(this); }
    ~KeyPresser() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(object);
        if (dialog && event->type() == QEvent::Show) {
            // The key is copied because the queued call is tied to the dialog, not to this object,
            // and so needs nothing from it later.
            const Qt::Key key = m_key;
            QTimer::singleShot(0, dialog, [dialog, key] {
                // The key goes to the child that has the focus, as real typing would, or to the
                // dialog itself when no child has it.
                QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                QTest::keyClick(target, key);
            });
        }
        return false;
    }

private:
    Qt::Key m_key;
};

} // namespace

// A person at the keyboard answers the questions with Escape: "Non", or no text typed.
TEST(QtDialogsKeys, EscapeAnswersNonAndCancelsTheInputBox)
{
    tk::QtDialogs dialogs;
    KeyPresser escape(Qt::Key_Escape);
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("Voulez-vous enregistrer cette Album ?"), tk::MessageButtons::YesNo,
                                 tk::MessageIcon::Question, QStringLiteral("Enregistrer ?")),
              tk::MessageAnswer::No);
    // Escape must not give back the text a.jpg passed to the call.
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Entrer le nouveau nom"), QStringLiteral("Nom d'origine : a.jpg"),
                               QStringLiteral("a.jpg")),
              QString());
}

TEST(QtDialogsKeys, EnterAnswersOuiTheDefault)
{
    tk::QtDialogs dialogs;
    KeyPresser enter(Qt::Key_Return);
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("Voulez-vous enregistrer cette Album ?"), tk::MessageButtons::YesNo,
                                 tk::MessageIcon::Question, QStringLiteral("Enregistrer ?")),
              tk::MessageAnswer::Yes);
}

#!/usr/bin/python3
"""Starts the built Album through its launcher, as ./run does, under Xvfb and drives it through
the accessibility bus (AT-SPI), as a person with a screen reader would: the splash hands over
to the directory selection window, "Créer Album" is found by its name and pressed, the album
pages forward and back, a caption is renamed, the page is printed through the real print
dialog, a cell opens the zoom window whose "Copier" offers the pictures' own folder and
"Effacer" deletes the picture,
"Fermer" goes back to the directory window and its "Fermer" ends the program. The page counter
files and "lire.txt" are checked byte for byte on disk. A close request (what Alt+F4 or the task
bar's Close sends) on the splash is ignored; on the directory window it ends the program and
keeps "lire.txt". Started with the folder-tree control unregistered, or with a state folder that
cannot be made, the program says so in French in a message box and ends with a failure status.
Then a whole session by the keyboard alone (xdotool's key presses, no pointer event), and starts
on a folder named on the launcher's command line (see keyboard_session).
The program runs with LeakSanitizer on (in a sanitized build): a leak fails its exit status.

    album_e2e.py <album-bureau> <ramivue-regsvr> <libRamivue.so>

The launcher starts the program in $XDG_STATE_HOME/album, the folder that stands for the root
of drive C: ("lire.txt" and the page counters live there).

With ALBUM_CAPTURE_DIR set, it also keeps screenshots there (splash.png, repertoire.png,
album.png, impression.png, zoom.png; needs ImageMagick's import). Exit status 77 (skipped)
only when the accessibility bus cannot be started."""

import ctypes
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
INNER = "ALBUM_E2E_INNER"
# Generous: under AddressSanitizer the splash alone takes ten seconds.
DEADLINE_S = 90
# LeakSanitizer on for the program (the tools around it are not sanitized); the suppressions
# name only leaks inside system libraries.
LSAN_OPTIONS = "suppressions=%s:print_suppressions=0" % os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "lsan.supp")
# What pressing a cell's picture or its caption does, as the album tells a screen reader.
PICTURE = "Voir l'image"
CAPTION = "Renommer pour l'impression"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def outer(script, argv):
    """Runs `script` again inside a private D-Bus session and an Xvfb display."""
    for tool in ("xvfb-run", "dbus-run-session"):
        if not shutil.which(tool):
            fail(tool + " is missing (scripts/test-packages.txt installs it)")
    env = dict(os.environ, **{INNER: "1"})
    command = ["dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1024x768x24",
               "/usr/bin/python3", os.path.abspath(script)] + argv
    return subprocess.call(command, env=env)


def bmp(width, height, rgb):
    """A 24-bit bitmap filled with one colour."""
    row = bytes(rgb[::-1]) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def jpeg(width, height, rgb):
    """A JPEG of one colour, written by libjpeg's own cjpeg from a bitmap."""
    if not shutil.which("cjpeg"):
        fail("cjpeg is missing (scripts/test-packages.txt installs libjpeg-turbo-progs)")
    return subprocess.run(["cjpeg", "-quality", "90"], input=bmp(width, height, rgb), stdout=subprocess.PIPE,
                          check=True).stdout


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


class Driver:
    def __init__(self, pyatspi, process, log):
        self.pyatspi = pyatspi
        self.process = process
        self.log = log

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Album":
                return app
        return None

    def find(self, role, name, description=None, prefix=False):
        """The shown node of that role named `name` (or whose name starts with it)."""
        app = self.application()
        if app is None:
            return None
        states = self.pyatspi.STATE_SHOWING

        def wanted(node):
            try:
                return (node.getRole() == role and (node.name.startswith(name) if prefix else node.name == name)
                        and (description is None or node.description == description)
                        and node.getState().contains(states))
            except Exception:
                return False

        return self.pyatspi.findDescendant(app, wanted)

    def wait(self, what, test):
        """Polls `test` until it gives something, the program ends, or the deadline passes."""
        end = time.monotonic() + DEADLINE_S
        while time.monotonic() < end:
            value = test()
            if value:
                return value
            if self.process.poll() is not None:
                fail("Album ended (status %d) while waiting for %s\n%s"
                     % (self.process.returncode, what, read(self.log).decode(errors="replace")))
            time.sleep(0.1)
        fail("timed out waiting for " + what)

    def ends_cleanly(self, after, expected=0):
        """Waits for the program to end after `after`; fails unless its status is `expected`."""
        try:
            status = self.process.wait(timeout=DEADLINE_S)
        except subprocess.TimeoutExpired:
            fail("Album did not end after " + after)
        if status != expected:
            fail("Album ended with status %d after %s\n%s"
                 % (status, after, read(self.log).decode(errors="replace")))

    def request_close(self, what):
        """The close request of a window manager on the smallest shown window of the program."""
        self.wait(what + " to close", lambda: request_close(self.process.pid))

    def message(self, text, after):
        """Waits for a message box whose text starts with `text`, presses its OK, and gives
        the program's exit status."""
        self.wait('the message "%s"' % text, lambda: self.find(self.pyatspi.ROLE_LABEL, text, prefix=True))
        self.press("OK")
        try:
            return self.process.wait(timeout=DEADLINE_S)
        except subprocess.TimeoutExpired:
            fail("Album did not end after " + after)

    def stop(self):
        """Kills the program if it still runs (a failed check left it open)."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def button(self, name, description=None):
        return self.wait('the button "%s"' % name,
                         lambda: self.find(self.pyatspi.ROLE_PUSH_BUTTON, name, description))

    def focused(self, role, name, description=None):
        """The node of that role and name, once it has the keyboard."""
        node = self.find(role, name, description)
        try:
            return node if node is not None and node.getState().contains(self.pyatspi.STATE_FOCUSED) else None
        except Exception:
            return None

    def keys(self, *keys):
        """Key presses, as the keyboard makes them (XTEST), to the program's newest window."""
        self.give_keyboard()
        subprocess.check_call(["xdotool", "key", "--delay", "80"] + list(keys))
        time.sleep(0.3)

    def give_keyboard(self):
        """Gives the keyboard to the program's newest window, as a window manager gives it to
        a window that opens (there is none on this display)."""
        windows = self.wait("a shown window", lambda: shown_windows(self.process.pid))
        subprocess.check_call(["xdotool", "windowfocus", str(windows[-1][1])])
        time.sleep(0.3)

    def tab_to(self, name):
        """Tab until the button `name` has the keyboard, as a person at the keyboard does."""
        for _ in range(20):
            if self.focused(self.pyatspi.ROLE_PUSH_BUTTON, name):
                return
            self.keys("Tab")
        fail('Tab never reached the button "%s"' % name)

    def press(self, name, description=None):
        button = self.button(name, description)
        action = button.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("press", "Press", "click"):
                action.doAction(i)
                return
        action.doAction(0)


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def shown_windows(pid):
    """The shown top-level windows of process `pid`, bottom to top, as (area, window id)."""
    return request_close(pid, send=False)


def request_close(pid, send=True):
    """Sends the smallest shown window of process `pid` the close request a window manager sends
    for Alt+F4 or the task bar's Close (WM_DELETE_WINDOW); False when it has no shown window.
    With `send` false, sends nothing and gives the shown windows instead."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                     ctypes.c_long, ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        fail("cannot open the X display")
    try:
        pid_atom = x.XInternAtom(display, b"_NET_WM_PID", 0)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        x.XQueryTree(display, x.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                     ctypes.byref(children), ctypes.byref(count))
        shown = []
        for i in range(count.value):
            window = children[i]
            attributes = XWindowAttributes()
            if not x.XGetWindowAttributes(display, window, ctypes.byref(attributes)) or attributes.map_state != 2:
                continue
            # Tooltips and menus are no windows a window manager manages.
            if attributes.override_redirect:
                continue
            kind, size = ctypes.c_ulong(), ctypes.c_int()
            items, after, value = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
            x.XGetWindowProperty(display, window, pid_atom, 0, 1, 0, 6, ctypes.byref(kind), ctypes.byref(size),
                                 ctypes.byref(items), ctypes.byref(after), ctypes.byref(value))
            if value.value:
                owner = ctypes.cast(value, ctypes.POINTER(ctypes.c_long))[0] if items.value else None
                x.XFree(value)
                if owner == pid:
                    shown.append((attributes.width * attributes.height, window))
        if children:
            x.XFree(children)
        if not send:
            return shown
        if not shown:
            return False
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = min(shown)[1]
        event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event))
        x.XFlush(display)
        return True
    finally:
        x.XCloseDisplay(display)


def capture(name):
    folder = os.environ.get("ALBUM_CAPTURE_DIR")
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    tool = shutil.which("import", path="/usr/bin")
    if not tool:
        fail("ALBUM_CAPTURE_DIR is set but ImageMagick's import is missing")
    subprocess.check_call([tool, "-window", "root", os.path.join(folder, name)])


def program_environment(top, state):
    """The program's environment: its state, settings, cache and class registry under `top`,
    Qt on the X server and the accessibility bus, leak detection on for the program."""
    env = dict(os.environ)
    env.pop(INNER, None)
    env.update({
        "XDG_STATE_HOME": state,
        "XDG_CONFIG_HOME": os.path.join(top, "config"),
        "XDG_CACHE_HOME": os.path.join(top, "cache"),
        "ALBUM_CLASS_REGISTRY": os.path.join(top, "classes.reg"),
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
        "ASAN_OPTIONS": "detect_leaks=1",
        "LSAN_OPTIONS": LSAN_OPTIONS,
    })
    return env


def keyboard_session(pyatspi, top, launcher, env):
    """A whole session without a pointer event: a person with a home folder of their own, whose
    Pictures folder holds "Vacances" (38 JPEGs, two pages) with a "copies" folder inside. The
    program starts on the Pictures folder (nothing remembered); the keys open "Vacances" in the
    tree, create the album, page on, open a picture, copy it into "copies", close the album
    without saving and end the program. A second start names "Vacances" on the command line and
    opens on it; a third names a folder that does not exist: "Lecteur non prêt !", then the
    usual start."""
    home = os.path.join(top, "maison")
    pictures = os.path.join(home, "Images")
    holidays = os.path.join(pictures, "Vacances")
    copies = os.path.join(holidays, "copies")
    os.makedirs(copies)
    for i in range(1, 39):
        with open(os.path.join(holidays, "vacances%02d.jpg" % i), "wb") as f:
            f.write(jpeg(32, 24, (i * 6, 200 - i * 4, 90)))
    config = os.path.join(top, "config-clavier")
    os.makedirs(config)
    with open(os.path.join(config, "user-dirs.dirs"), "w") as f:
        f.write('XDG_PICTURES_DIR="$HOME/Images"\n')
    state = os.path.join(top, "state-clavier")
    env = dict(env, HOME=home, XDG_CONFIG_HOME=config, XDG_STATE_HOME=state,
               ALBUM_CLASS_REGISTRY=env["ALBUM_CLASS_REGISTRY"])
    lire = os.path.join(state, "album", "lire.txt")

    def start(name, arguments):
        log = os.path.join(top, name + ".log")
        with open(log, "wb") as out:
            process = subprocess.Popen([launcher] + arguments, cwd=top, env=env, stdout=out,
                                       stderr=subprocess.STDOUT)
        return Driver(pyatspi, process, log)

    def selected(name):
        """The node named `name` that is selected (the tree's current folder)."""
        app = driver.application()

        def wanted(node):
            try:
                return node.name == name and node.getState().contains(pyatspi.STATE_SELECTED)
            except Exception:
                return False

        return app is not None and pyatspi.findDescendant(app, wanted)

    driver = start("clavier", [])
    try:
        # Nothing remembered: the Pictures folder, which holds no picture of its own.
        driver.wait("the directory window", lambda: driver.find(pyatspi.ROLE_LABEL, "Recherche Du Répertoire"))
        driver.wait("the tree on the Pictures folder", lambda: selected("Images"))
        if driver.find(pyatspi.ROLE_PUSH_BUTTON, "Créer Album"):
            fail("Créer Album shown for the Pictures folder, which holds no picture")
        capture("clavier-repertoire.png")
        # The right arrow opens the Pictures folder (if the tree has not opened it already), then
        # goes down into it: "Vacances" is chosen, and the list follows.
        for _ in range(3):
            if selected("Vacances"):
                break
            driver.keys("Right")
        driver.wait("Vacances chosen in the tree", lambda: selected("Vacances"))
        driver.wait("the list of Vacances", lambda: driver.find(pyatspi.ROLE_LIST_ITEM, "vacances01.jpg"))
        driver.button("Créer Album")
        driver.tab_to("Créer Album")
        capture("clavier-focus.png")
        driver.keys("Return")

        counters = [os.path.join(state, "album", n) for n in ("SuivantPage", "PrecedentPage")]
        driver.wait("the album", lambda: driver.find(pyatspi.ROLE_PUSH_BUTTON, "==>"))
        driver.button("vacances01.jpg", PICTURE)
        driver.give_keyboard()
        driver.wait("the first picture focused",
                    lambda: driver.focused(pyatspi.ROLE_PUSH_BUTTON, "vacances01.jpg", PICTURE))
        capture("clavier-album.png")
        driver.keys("Next")
        driver.wait("page 2 in the counter files", lambda: all(read(p) == b" 1 \r\n" for p in counters))
        driver.wait("page 2", lambda: driver.find(pyatspi.ROLE_PUSH_BUTTON, "vacances37.jpg", PICTURE))
        capture("clavier-page2.png")

        # Enter on the focused picture opens it; Ctrl+C is "Copier": the folder list has the
        # keyboard, the down arrow and Enter open "copies", Tab reaches the second "Copier".
        driver.keys("Return")
        driver.button("Effacer")
        capture("clavier-zoom.png")
        driver.keys("ctrl+c")
        driver.wait("the copy panel", lambda: not driver.find(pyatspi.ROLE_PUSH_BUTTON, "Effacer"))
        driver.keys("Down", "Return", "Tab")
        driver.wait("the second Copier focused", lambda: driver.focused(pyatspi.ROLE_PUSH_BUTTON, "Copier"))
        driver.keys("Return")
        copy = os.path.join(copies, "vacances37.jpg")
        driver.wait("the copy in copies", lambda: read(copy) == read(os.path.join(holidays, "vacances37.jpg")))
        driver.wait("the zoom window to close", lambda: not driver.find(pyatspi.ROLE_PUSH_BUTTON, "Copier"))

        # Ctrl+Q closes the album; Escape answers "Non" to saving it.
        driver.keys("ctrl+q")
        driver.wait("the question", lambda: driver.find(pyatspi.ROLE_PUSH_BUTTON, "Non"))
        driver.keys("Escape")
        driver.wait("the directory window again", lambda: driver.find(pyatspi.ROLE_LABEL, "Recherche Du Répertoire"))
        driver.tab_to("Fermer")
        driver.keys("Return")
        driver.ends_cleanly("Fermer pressed by the keyboard")
        if read(lire) != b"":
            fail("lire.txt not emptied by Fermer: %r" % read(lire))
    finally:
        driver.stop()

    # "Open with Album" on a folder: the launcher's argument, relative to where it starts.
    driver = start("ouvrir-avec", [os.path.relpath(holidays, top)])
    try:
        driver.button("Créer Album")
        driver.wait("the folder's pictures listed", lambda: driver.find(pyatspi.ROLE_LIST_ITEM, "vacances01.jpg"))
        driver.tab_to("Fermer")
        driver.keys("Return")
        driver.ends_cleanly("Fermer after a start on a folder")
    finally:
        driver.stop()

    # A folder that cannot be read: the person is told, then the usual start (Pictures).
    driver = start("ouvrir-avec-absent", [os.path.join(top, "absent")])
    try:
        driver.wait("Lecteur non prêt", lambda: driver.find(pyatspi.ROLE_LABEL, "Lecteur non prêt !", prefix=True))
        driver.keys("Return")
        driver.wait("the directory window", lambda: driver.find(pyatspi.ROLE_LABEL, "Recherche Du Répertoire"))
        driver.wait("the message closed",
                    lambda: not driver.find(pyatspi.ROLE_LABEL, "Lecteur non prêt !", prefix=True))
        if driver.find(pyatspi.ROLE_PUSH_BUTTON, "Créer Album"):
            fail("the start after an unreadable folder is not the Pictures folder")
        driver.tab_to("Fermer")
        driver.keys("Return")
        driver.ends_cleanly("Fermer after an unreadable folder")
    finally:
        driver.stop()


def inner(argv):
    launcher, regsvr, library = (os.path.abspath(a) for a in argv)
    try:
        import pyatspi
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as error:  # the bus or its bindings are not there
        print("SKIP: the accessibility bus cannot start: %s" % error)
        return SKIP

    top = tempfile.mkdtemp(prefix="album-e2e-")
    try:
        photos = os.path.join(top, "photos, été")
        state = os.path.join(top, "state")
        run = os.path.join(state, "album")
        os.makedirs(photos)
        os.makedirs(run)
        # 40 pictures: two pages.
        for i in range(1, 41):
            with open(os.path.join(photos, "photo%02d.bmp" % i), "wb") as f:
                f.write(bmp(24, 16, (i * 6, 255 - i * 6, 128)))
        with open(os.path.join(run, "lire.txt"), "wb") as f:
            f.write(photos.encode() + b"\r\n")

        env = program_environment(top, state)
        subprocess.check_call([regsvr, library], env=env)

        def start(name, environment):
            log = os.path.join(top, name + ".log")
            with open(log, "wb") as out:
                process = subprocess.Popen([launcher], cwd=top, env=environment, stdout=out,
                                           stderr=subprocess.STDOUT)
            return Driver(pyatspi, process, log)

        lire = os.path.join(run, "lire.txt")
        driver = start("album", env)
        try:
            driver.wait('the splash "ALBUM"', lambda: driver.find(pyatspi.ROLE_LABEL, "ALBUM"))
            capture("splash.png")
            # The splash handles no close request: the directory window still comes.
            driver.request_close("the splash")

            driver.button("Créer Album")
            capture("repertoire.png")
            driver.press("Créer Album")

            counters = [os.path.join(run, n) for n in ("SuivantPage", "PrecedentPage")]
            driver.wait('the button "==>" of page 1', lambda: driver.find(pyatspi.ROLE_PUSH_BUTTON, "==>"))
            capture("album.png")
            for path in counters:
                if read(path) != b"0\r\n":
                    fail("%s holds %r after creation" % (path, read(path)))
            if read(os.path.join(run, "lire.txt")) != photos.encode() + b"\r\n":
                fail("lire.txt holds %r" % read(os.path.join(run, "lire.txt")))

            driver.press("==>")
            driver.wait("page 2 in the counter files",
                        lambda: all(read(p) == b" 1 \r\n" for p in counters))
            driver.press("<==")
            driver.button("photo01.bmp", PICTURE)

            # A caption is renamed for printing through the real input box.
            driver.press("photo03.bmp", CAPTION)
            prompt = "Entrer le nouveau nom (le nom ne sera que changer pour l'impression)"
            field = driver.wait("the input box", lambda: driver.find(pyatspi.ROLE_TEXT, prompt))
            field.queryEditableText().setTextContents("Plage.bmp")
            driver.press("OK")
            driver.button("Plage.bmp", CAPTION)
            if not os.path.exists(os.path.join(photos, "photo03.bmp")):
                fail("renaming a caption touched the file")

            # The page is printed through the real print dialog, into a PDF file here.
            driver.press("Imprimer cette page")
            output = driver.wait("the print dialog's output file",
                                 lambda: driver.find(pyatspi.ROLE_TEXT, "Fichier de sortie :"))
            capture("impression.png")
            pdf = os.path.join(top, "page.pdf")
            output.queryEditableText().setTextContents(pdf)
            driver.press("Imprimer")
            driver.wait("the printed page", lambda: (read(pdf) or b"").rstrip().endswith(b"%%EOF"))

            # The zoom window opens from a cell; its first "Copier" shows the copy panel, on the
            # folder of the pictures: the second, pressed there at once, leaves the file as it is
            # (the keyboard session copies elsewhere).
            driver.press("photo01.bmp", PICTURE)
            driver.button("Effacer")
            capture("zoom.png")
            original = read(os.path.join(photos, "photo01.bmp"))
            driver.press("Copier")
            driver.wait('the copy panel', lambda: not driver.find(pyatspi.ROLE_PUSH_BUTTON, "Effacer"))
            driver.wait("the destination in the pictures' folder",
                        lambda: driver.find(pyatspi.ROLE_LABEL, os.path.join(photos, "photo01.bmp")))
            driver.press("Copier")
            driver.wait("the zoom window to close", lambda: not driver.find(pyatspi.ROLE_PUSH_BUTTON, "Copier"))
            if read(os.path.join(photos, "photo01.bmp")) != original or os.path.exists(os.path.join(run, "photo01.bmp")):
                fail("a copy onto the picture itself changed something")

            # "Effacer" deletes the file and the album is rebuilt without it: the later
            # pictures move up one cell.
            driver.press("photo02.bmp", PICTURE)
            driver.press("Effacer")
            driver.button("photo37.bmp", PICTURE)
            if os.path.exists(os.path.join(photos, "photo02.bmp")):
                fail("photo02.bmp still on disk after Effacer")
            if driver.find(pyatspi.ROLE_PUSH_BUTTON, "photo02.bmp", PICTURE):
                fail("photo02.bmp still shown after Effacer")

            driver.press("Fermer")
            driver.press("Non")
            driver.press("Fermer")
            driver.ends_cleanly("Fermer")
            if read(lire) != b"":
                fail("lire.txt not emptied by Fermer: %r" % read(lire))
        finally:
            driver.stop()

        # The directory window closed by its frame ends the program; the folder stays remembered.
        with open(lire, "wb") as f:
            f.write(photos.encode() + b"\r\n")
        driver = start("cadre", env)
        try:
            driver.button("Créer Album")
            driver.request_close("the directory window")
            driver.ends_cleanly("the directory window closed by its frame")
            if read(lire) != photos.encode() + b"\r\n":
                fail("lire.txt changed by closing the directory window: %r" % read(lire))
        finally:
            driver.stop()

        # Without its folder-tree control the program says what is missing and ends.
        driver = start("sans-controle", dict(env, ALBUM_CLASS_REGISTRY=os.path.join(top, "vide.reg")))
        try:
            status = driver.message("Album ne peut pas afficher l'arborescence des dossiers : le composant "
                                    "« KessaRamivue.Ramivue » n'est pas inscrit", "the missing control")
            if status != 1:
                fail("Album ended with status %d without its control\n%s"
                     % (status, read(driver.log).decode(errors="replace")))
        finally:
            driver.stop()

        # A state folder that cannot be made (its parent is a file) is told, in a window.
        blocker = os.path.join(top, "bloque")
        with open(blocker, "wb") as f:
            f.write(b"x")
        driver = start("sans-dossier", dict(env, XDG_STATE_HOME=blocker))
        try:
            status = driver.message("Impossible de créer le dossier « %s »" % os.path.join(blocker, "album"),
                                    "the state folder refused")
            if status != 1:
                fail("Album ended with status %d without its state folder\n%s"
                     % (status, read(driver.log).decode(errors="replace")))
        finally:
            driver.stop()
        keyboard_session(pyatspi, top, launcher, env)
        print("OK: created, paged, closed and ended through the accessibility bus; close requests, "
              "a missing control and a missing state folder handled; a whole session by the keyboard "
              "alone, and a start on a folder named on the command line")
        return 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(inner(sys.argv[1:]) if os.environ.get(INNER) else outer(__file__, sys.argv[1:]))

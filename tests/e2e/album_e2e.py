#!/usr/bin/python3
"""Starts the built Album through its launcher, as ./run does, under Xvfb and drives it through
the accessibility bus (AT-SPI), as a person with a screen reader would: the splash hands over
to the directory selection window, "Créer Album" is found by its name and pressed, the album
pages forward and back, a caption is renamed, the page is printed through the real print
dialog, a cell opens the zoom window whose "Copier" copies and "Effacer" deletes the picture,
"Fermer" goes back to the directory window and its "Fermer" ends the program. The page counter
files and "lire.txt" are checked byte for byte on disk.

    album_e2e.py <album-bureau> <ramivue-regsvr> <libRamivue.so>

The launcher starts the program in $XDG_STATE_HOME/album, the folder that stands for the root
of drive C: ("lire.txt" and the page counters live there).

With ALBUM_CAPTURE_DIR set, it also keeps screenshots there (splash.png, repertoire.png,
album.png, impression.png, zoom.png; needs ImageMagick's import). Exit status 77 (skipped)
only when the accessibility bus cannot be started."""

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

    def find(self, role, name, description=None):
        app = self.application()
        if app is None:
            return None
        states = self.pyatspi.STATE_SHOWING

        def wanted(node):
            try:
                return (node.getRole() == role and node.name == name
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

    def ends_cleanly(self, after):
        """Waits for the program to end after `after`; fails unless its status is 0."""
        try:
            status = self.process.wait(timeout=DEADLINE_S)
        except subprocess.TimeoutExpired:
            fail("Album did not end after " + after)
        if status != 0:
            fail("Album ended with status %d\n%s" % (status, read(self.log).decode(errors="replace")))

    def stop(self):
        """Kills the program if it still runs (a failed check left it open)."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def button(self, name, description=None):
        return self.wait('the button "%s"' % name,
                         lambda: self.find(self.pyatspi.ROLE_PUSH_BUTTON, name, description))

    def press(self, name, description=None):
        button = self.button(name, description)
        action = button.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("press", "Press", "click"):
                action.doAction(i)
                return
        action.doAction(0)


def capture(name):
    folder = os.environ.get("ALBUM_CAPTURE_DIR")
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    tool = shutil.which("import", path="/usr/bin")
    if not tool:
        fail("ALBUM_CAPTURE_DIR is set but ImageMagick's import is missing")
    subprocess.check_call([tool, "-window", "root", os.path.join(folder, name)])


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
        })
        subprocess.check_call([regsvr, library], env=env)

        log = os.path.join(top, "album.log")
        with open(log, "wb") as out:
            process = subprocess.Popen([launcher], cwd=top, env=env, stdout=out, stderr=subprocess.STDOUT)
        driver = Driver(pyatspi, process, log)
        try:
            driver.wait('the splash "ALBUM"', lambda: driver.find(pyatspi.ROLE_LABEL, "ALBUM"))
            capture("splash.png")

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

            # The zoom window opens from a cell; its two "Copier" copy the file's own bytes
            # into the folder its list shows (the working folder at first).
            driver.press("photo01.bmp", PICTURE)
            driver.button("Effacer")
            capture("zoom.png")
            driver.press("Copier")
            driver.wait('the copy panel', lambda: not driver.find(pyatspi.ROLE_PUSH_BUTTON, "Effacer"))
            driver.press("Copier")
            driver.wait("the copy of photo01.bmp",
                        lambda: read(os.path.join(run, "photo01.bmp")) == read(os.path.join(photos, "photo01.bmp")))
            driver.wait("the zoom window to close", lambda: not driver.find(pyatspi.ROLE_PUSH_BUTTON, "Copier"))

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
            if read(os.path.join(run, "lire.txt")) != b"":
                fail("lire.txt not emptied by Fermer: %r" % read(os.path.join(run, "lire.txt")))
        finally:
            driver.stop()
        print("OK: created, paged, closed and ended through the accessibility bus")
        return 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(inner(sys.argv[1:]) if os.environ.get(INNER) else outer(__file__, sys.argv[1:]))

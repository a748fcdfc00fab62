#!/usr/bin/python3
"""Installs Album from a build folder into a staging folder (DESTDIR), validates its desktop
entry and AppStream metainfo, starts the installed program with a bare environment (no
LD_LIBRARY_PATH, no registry override: the control library must come from the installed
registry), checks through the accessibility bus that the directory selection window shows its
folder tree, ends the program with "Fermer", then uninstalls and checks that nothing of the
install is left.

    install_e2e.py <build folder>

Exit status 77 (skipped) only when the accessibility bus cannot be started."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import album_e2e  # noqa: E402  (the driver and the Xvfb/D-Bus wrapper)

PREFIX = "/usr/local"
APP_ID = "fr.talvik.Album"
fail = album_e2e.fail


def run(command, **kwargs):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kwargs)
    if result.returncode != 0:
        fail("%s failed (%d):\n%s" % (" ".join(command), result.returncode,
                                      result.stdout.decode(errors="replace")))
    return result.stdout.decode(errors="replace")


def installed_files(stage):
    return sorted(os.path.relpath(os.path.join(folder, name), stage)
                  for folder, _, names in os.walk(stage) for name in names)


def inner(build):
    try:
        import pyatspi
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as error:
        print("SKIP: the accessibility bus cannot start: %s" % error)
        return album_e2e.SKIP

    top = tempfile.mkdtemp(prefix="album-install-")
    try:
        stage = os.path.join(top, "stage")
        env = dict(os.environ, DESTDIR=stage)
        env.pop(album_e2e.INNER, None)
        run(["cmake", "--install", build, "--prefix", PREFIX], env=env)

        root = stage + PREFIX
        desktop = os.path.join(root, "share/applications", APP_ID + ".desktop")
        output = run(["desktop-file-validate", desktop])
        if output.strip():
            fail("desktop-file-validate warns:\n" + output)
        run(["appstreamcli", "validate", "--no-net",
             os.path.join(root, "share/metainfo", APP_ID + ".metainfo.xml")])
        for size in (16, 24, 32, 48, 64, 128, 256):
            icon = os.path.join(root, "share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID))
            if not os.path.isfile(icon):
                fail("missing icon " + icon)
        if not os.path.isfile(os.path.join(root, "share/album/Album.html")):
            fail("the help is not installed")
        registry = os.path.join(root, "etc/xdg/album/classes.reg")
        if "libRamivue" not in open(registry, encoding="utf-8", errors="replace").read():
            fail("the installed registry does not name libRamivue")

        # The desktop entry's launcher makes the working folder and starts the program there.
        home = os.path.join(top, "home")
        os.makedirs(home)
        bare = {
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local/state"),
            "XDG_RUNTIME_DIR": os.environ.get("XDG_RUNTIME_DIR", top),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            # What the display and the accessibility bus need, and the sanitizers' settings of
            # a sanitized build; nothing that says where a library is.
            "DISPLAY": os.environ["DISPLAY"],
            "XAUTHORITY": os.environ.get("XAUTHORITY", ""),
            "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
            "PATH": "/usr/bin:/bin",
            "ASAN_OPTIONS": "detect_leaks=1",
            "LSAN_OPTIONS": album_e2e.LSAN_OPTIONS,
        }
        launcher = os.path.join(root, "libexec/album/album-bureau")
        log = os.path.join(top, "album.log")
        with open(log, "wb") as out:
            process = subprocess.Popen([launcher], env=bare, stdout=out, stderr=subprocess.STDOUT,
                                       cwd="/")
        driver = album_e2e.Driver(pyatspi, process, log)
        try:
            # The tree opens on the start folder, the home folder here (it names no Pictures
            # folder), which may scroll "/" out of sight.
            driver.wait("the folder tree on the home folder",
                        lambda: any(driver.find(role, name) for role in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL)
                                    for name in ("/", "home", "Dossier personnel")))
            driver.press("Fermer")
            driver.ends_cleanly("Fermer")
        finally:
            driver.stop()
        if not os.path.isdir(os.path.join(home, ".local/state/album")):
            fail("the launcher did not make the working folder")

        run(["cmake", "--build", build, "--target", "uninstall"], env=env)
        left = installed_files(stage)
        if left:
            fail("uninstall left files behind:\n" + "\n".join(left))
        print("OK: installed, validated, started from the installed registry, ended, uninstalled")
        return 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    if os.environ.get(album_e2e.INNER):
        sys.exit(inner(os.path.abspath(sys.argv[1])))
    sys.exit(album_e2e.outer(__file__, sys.argv[1:]))

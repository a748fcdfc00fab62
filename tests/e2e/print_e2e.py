#!/usr/bin/python3
"""Starts the built Album under Xvfb, as album_e2e.py does, and prints every page of a
three-page album to one PDF file through the real print dialog, driven through the
accessibility bus (AT-SPI): "Imprimer cette page", the output file typed, the page range set
to every page ("Imprimer tout") and "Imprimer". The PDF is read back with poppler's tools:
three pages, each with its own captions and the folder footer; the page counter files are
left as they were.

    print_e2e.py <album-bureau> <ramivue-regsvr> <libRamivue.so>

Exit status 77 (skipped) only when the accessibility bus cannot be started."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import album_e2e as e2e  # noqa: E402  the driver and the helpers of the album's own script


def poppler(tool, *arguments):
    """What a poppler tool writes for `arguments`."""
    return subprocess.run([tool] + list(arguments), check=True, capture_output=True).stdout.decode()


def inner(argv):
    launcher, regsvr, library = (os.path.abspath(a) for a in argv)
    try:
        import pyatspi
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as error:  # the bus or its bindings are not there
        print("SKIP: the accessibility bus cannot start: %s" % error)
        return e2e.SKIP
    for tool in ("pdfinfo", "pdftotext"):
        if not shutil.which(tool):
            e2e.fail(tool + " is missing (scripts/test-packages.txt installs poppler-utils)")

    top = tempfile.mkdtemp(prefix="album-print-e2e-")
    try:
        photos = os.path.join(top, "photos")
        state = os.path.join(top, "state")
        run = os.path.join(state, "album")
        os.makedirs(photos)
        os.makedirs(run)
        # 80 pictures: pages of 36, 36 and 8.
        for i in range(1, 81):
            with open(os.path.join(photos, "photo%02d.bmp" % i), "wb") as f:
                f.write(e2e.bmp(24, 16, (i * 3, 255 - i * 3, 128)))
        with open(os.path.join(run, "lire.txt"), "wb") as f:
            f.write(photos.encode() + b"\n")

        env = e2e.program_environment(top, state)
        subprocess.check_call([regsvr, library], env=env)

        log = os.path.join(top, "album.log")
        with open(log, "wb") as out:
            process = subprocess.Popen([launcher], cwd=top, env=env, stdout=out, stderr=subprocess.STDOUT)
        driver = e2e.Driver(pyatspi, process, log)
        try:
            driver.press("Créer Album")
            driver.wait('the button "==>" of page 1', lambda: driver.find(pyatspi.ROLE_PUSH_BUTTON, "==>"))
            counters = [os.path.join(run, n) for n in ("SuivantPage", "PrecedentPage")]
            before = [e2e.read(p) for p in counters]

            driver.press("Imprimer cette page")
            output = driver.wait("the print dialog's output file",
                                 lambda: driver.find(pyatspi.ROLE_TEXT, "Fichier de sortie :"))
            pdf = os.path.join(top, "album.pdf")
            output.queryEditableText().setTextContents(pdf)
            driver.press("Options >>")
            every = driver.wait('the page range "Imprimer tout"',
                                lambda: driver.find(pyatspi.ROLE_RADIO_BUTTON, "Imprimer tout"))
            every.queryAction().doAction(0)
            driver.wait('"Imprimer tout" chosen',
                        lambda: every.getState().contains(pyatspi.STATE_CHECKED))
            e2e.capture("impression-tout.png")
            driver.press("Imprimer")
            driver.wait("the printed album", lambda: (e2e.read(pdf) or b"").rstrip().endswith(b"%%EOF"))
            # The print is over when the window answers again.
            driver.button("Imprimer cette page")

            pages = re.search(r"Pages:\s+(\d+)", poppler("pdfinfo", pdf))
            if not pages or pages.group(1) != "3":
                e2e.fail("the PDF holds %s pages, not 3" % (pages.group(1) if pages else "no"))
            for page, first, last in ((1, 1, 36), (2, 37, 72), (3, 73, 80)):
                words = poppler("pdftotext", "-f", str(page), "-l", str(page), pdf, "-").split()
                for i in (first, last):
                    if "photo%02d.bmp" % i not in words:
                        e2e.fail("page %d does not show photo%02d.bmp: %s" % (page, i, words[:8]))
                if "Répertoire" not in words or photos not in " ".join(words):
                    e2e.fail("page %d has no folder footer" % page)
            if [e2e.read(p) for p in counters] != before:
                e2e.fail("printing moved the page counters")

            driver.press("Fermer")
            driver.press("Non")
            driver.press("Fermer")
            driver.ends_cleanly("Fermer")
        finally:
            driver.stop()
        print("OK: every page of the album printed to one PDF through the print dialog")
        return 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(inner(sys.argv[1:]) if os.environ.get(e2e.INNER) else e2e.outer(__file__, sys.argv[1:]))

"""What a blind user hears of the page: the page in Debian's Chromium, on an X
server of the test's own (Chromium's headless mode has no accessibility bridge
to AT-SPI), with the real Orca, pressed by real keys (xdotool), and Orca's
words read from its debug output. A failure's dialog is spoken when it opens:
its title, its message and its button.

    run_orca.sh page_orca.py BUILD_DIR [directory for Orca's debug output]

Ends with 'N passed, N failed'; exits 77 (a visible skip) when Chromium, Orca
or another tool is missing.
"""

import os
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
from harness import check, read_expected_form, skip, stop  # noqa: E402
from screen_reader import Session, click_heard, find_deep, focused_name, wait_for  # noqa: E402

TITLE = "Velmora V1.1"
CHROMIUM = "/usr/bin/chromium"
# What the page must say (tests/expected.json, written out by hand).
FORM = read_expected_form()
READING = {entry["control"]: entry for entry in FORM["reading"]}
IAM = READING["Text1"]["start"][0]
CALCULATE = READING["Command1"]["start"][0]
RAA = READING["Label4"]["start"][0]
IAM_ZERO = next(case for case in FORM["cases"] if case["what"] == "Iam is 0")["message"].split("\n")[0]

PAGE = pathlib.Path(sys.argv[1]) / "index.html"
if not os.access(CHROMIUM, os.X_OK):
    skip(CHROMIUM + " is missing (chromium)")
if not PAGE.exists():
    print(f"no page at {PAGE}: build the web preset first")
    sys.exit(1)
SESSION = Session(sys.argv[2] if len(sys.argv) > 2 else None)
import pyatspi  # noqa: E402


def main():
    log = SESSION.start_orca()
    if log is None:
        return
    profile = tempfile.mkdtemp(prefix="velmora-chromium-", dir=SESSION.home)
    flags = ["--force-renderer-accessibility", "--ozone-platform=x11", "--disable-gpu", "--no-first-run",
             "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--password-store=basic", "--user-data-dir=" + profile, "--lang=en-GB",
             "--window-position=0,0", "--window-size=1024,768"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    chromium = SESSION.start([CHROMIUM, *flags, "--app=" + PAGE.resolve().as_uri()],
                             env=dict(SESSION.env, ACCESSIBILITY_ENABLED="1"))
    desktop = pyatspi.Registry.getDesktop(0)

    def document():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.lower().startswith("chrom"):
                found = find_deep(app, pyatspi.ROLE_DOCUMENT_WEB, TITLE)
                if found is not None:
                    return found
        return None

    page = wait_for(document, timeout=60)
    if not check(page is not None, "the page is in the accessibility tree, named by its title"):
        print("applications:", [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)])
        return
    box = wait_for(lambda: find_deep(page, pyatspi.ROLE_ENTRY, IAM)) or \
        wait_for(lambda: find_deep(page, pyatspi.ROLE_TEXT, IAM))
    if not check(box is not None, f"the box {IAM} is there"):
        return
    # Into the page by a click on the box, as a user would.
    said, how = click_heard(SESSION, log, box, IAM)
    check(said is not None, f"the box is heard by its caption {how} ({said!r})")
    mark = log.mark()
    SESSION.xdotool("type", "0")
    wait_for(lambda: box.queryText().getText(0, -1) == "0", "0 typed in the box",
             seen=lambda: box.queryText().getText(0, -1))
    # Each Tab once the focus has left where the last one found it: Orca
    # hears each focus on its way.
    for _ in range(3):
        before = focused_name(page)
        SESSION.xdotool("key", "Tab")
        wait_for(lambda: focused_name(page) != before, "the focus to move on from " + str(before))
    said = log.wait_said(CALCULATE, mark)
    check(said is not None, f"Tab to Calculate heard as {said!r}")
    calculate = wait_for(lambda: find_deep(page, pyatspi.ROLE_PUSH_BUTTON, CALCULATE), "the button " + CALCULATE)
    if not check(calculate is not None and wait_for(lambda: calculate.getState().contains(pyatspi.STATE_FOCUSED),
                                                    "the focus on " + CALCULATE, seen=lambda: focused_name(page)),
                 f"the focus is on {CALCULATE} ({focused_name(page)})"):
        return

    mark = log.mark()
    SESSION.xdotool("key", "space")
    said = log.wait_said(IAM_ZERO, mark)
    check(said is not None, f"Iam = 0: the message is heard as its dialog opens ({said!r})"
          + ("" if said else f"; Orca said only {log.spoken(mark)}"))
    check(log.wait_said(TITLE, mark) is not None, f"and the dialog's title ({log.spoken(mark)})")
    check(log.wait_said("OK", mark) is not None, "and its button OK")
    check(not any(RAA in s for s in log.spoken(mark)), "and no results with it")
    stop(chromium, timeout=5)


if __name__ == "__main__":
    SESSION.run(main)

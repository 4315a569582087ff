"""What a blind user hears: Velmora with the real Orca on a real X server
(Xvfb), pressed by real keys (xdotool), and Orca's words read from its debug
output ("SPEECH OUTPUT: '...'"). Speech goes through a speech-dispatcher of the
test's own, whose espeak-ng sends its sound to libao's null output.

    run_orca.sh path/to/Velmora

run_orca.sh gives it a PID namespace (Orca --replace ends every other Orca of
the user); the X server, the D-Bus session and the accessibility bus are the
test's own. Ends with 'N passed, N failed'; exits 77 (a visible skip) when a
tool is missing.
"""

import functools
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import tty

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
import harness  # noqa: E402
from harness import OwnDesktop, check, finish, need, read_expected_form, skip, stop  # noqa: E402

TITLE = "Velmora V1.1"
# What the window must say (tests/expected_form.h, written out by hand).
FORM = read_expected_form()
READING = {entry["control"]: entry for entry in FORM["reading"]}
BOX_NAMES = [READING[box]["start"][0] for box in ("Text1", "Text2", "Text3")]
CALCULATE = READING["Command1"]["start"][0]
CASES = {(case["what"], case["separator"]): case for case in FORM["cases"]}
TIMEOUT = 20.0
wait_for = functools.partial(harness.wait_for, timeout=TIMEOUT)

need("Xvfb", "xdotool", "orca", "speech-dispatcher")

VELMORA = os.path.abspath(sys.argv[1])
if len(sys.argv) > 2:
    # The run's files, Orca's debug output among them, kept until the next run.
    HOME = os.path.abspath(sys.argv[2])
    shutil.rmtree(HOME, ignore_errors=True)
    os.makedirs(HOME)
else:
    HOME = tempfile.mkdtemp(prefix="velmora-orca-")
RUNTIME = os.path.join(HOME, "run")
os.makedirs(RUNTIME, mode=0o700)
SOCKET = os.path.join(RUNTIME, "speechd.sock")

# A home of the test's own: Orca's settings, speech-dispatcher's configuration
# and libao's null output are all read from it.
HOME_ENV = dict(HOME=HOME, XDG_CONFIG_HOME=os.path.join(HOME, "config"), XDG_DATA_HOME=os.path.join(HOME, "data"),
                XDG_CACHE_HOME=os.path.join(HOME, "cache"), XDG_RUNTIME_DIR=RUNTIME, GSETTINGS_BACKEND="memory")
# An X server at 96 dpi, a D-Bus session and an accessibility bus of the
# test's own, started in that home before the bindings connect to them.
DESKTOP = OwnDesktop("-screen", "0", "1280x1024x24", "-dpi", "96", "-noreset", **HOME_ENV)
try:
    import pyatspi
except ImportError:
    skip("python3-pyatspi is missing, or this is not /usr/bin/python3")
ENV = dict(os.environ, **HOME_ENV, SPEECHD_ADDRESS=f"unix_socket:{SOCKET}", LANG="en_US.UTF-8",
           LC_ALL="en_US.UTF-8", NO_AT_BRIDGE="0")
for name in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_ACCESSIBILITY", "WAYLAND_DISPLAY"):
    ENV.pop(name, None)
with open(os.path.join(HOME, ".libao"), "w") as libao:
    libao.write("default_driver=null\n")
SPEECHD_CONFIG = os.path.join(HOME, "speechd")
os.makedirs(os.path.join(SPEECHD_CONFIG, "modules"))
with open(os.path.join(SPEECHD_CONFIG, "speechd.conf"), "w") as conf:
    conf.write('AudioOutputMethod "libao"\n'
               'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
               'DefaultModule espeak-ng\n'
               'DefaultLanguage "en"\n')
open(os.path.join(SPEECHD_CONFIG, "modules", "espeak-ng.conf"), "w").close()

processes = []


def start(args, **kwargs):
    process = subprocess.Popen(args, env=kwargs.pop("env", ENV), stdout=subprocess.DEVNULL,
                               stderr=kwargs.pop("stderr", subprocess.DEVNULL), **kwargs)
    processes.append(process)
    return process


class OrcaLog:
    """Orca's debug output, line by line as it is written. Orca writes it
    through a buffer it never flushes, unless the file is a terminal: so the
    file is a pseudo-terminal, and the lines are read off its other end."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.lines = []
        self.lock = threading.Lock()
        self.record = open(os.path.join(HOME, "orca-debug.out"), "w")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.lock:
                for line in complete:
                    text = line.decode("utf-8", "replace").rstrip("\r")
                    self.lines.append(text)
                    self.record.write(text + "\n")

    def mark(self):
        with self.lock:
            return len(self.lines)

    def spoken(self, since=0):
        """What Orca said since the mark, utterance by utterance. An utterance
        of several lines goes on until its voice settings: "'{'established'..."."""
        with self.lock:
            text = "\n".join(self.lines[since:])
        return [" ".join(line.strip() for line in m.group(1).split("\n"))
                for m in re.finditer(r"SPEECH OUTPUT: '(.*?)' ?\{", text, re.DOTALL)]

    def utterances(self, since=0):
        """Everything Orca said since the mark, one-line utterances included
        (flat review's lines end in no voice settings of their own)."""
        with self.lock:
            text = "\n".join(self.lines[since:])
        return [m.group(1) for m in re.finditer(r"SPEECH OUTPUT: '(.*?)'", text)]

    def wait_said(self, text, since, timeout=TIMEOUT):
        """The first utterance since the mark that holds the text."""
        return wait_for(lambda: next((s for s in self.spoken(since) if text in s), None), timeout=timeout)


def find(root, role, name=None):
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None and child.getRole() == role and (name is None or child.name == name):
            return child
    return None


def main():
    speechd = start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", SPEECHD_CONFIG,
                     "--communication-method", "unix_socket", "--socket-path", SOCKET, "--log-dir", HOME])
    if not wait_for(lambda: os.path.exists(SOCKET)):
        check(False, f"speech-dispatcher listens (status {speechd.poll()})")
        return

    log = OrcaLog()
    orca = start(["orca", "--replace", f"--debug-file={log.path}"], stderr=open(os.path.join(HOME, "orca.err"), "w"))
    if not check(log.wait_said("Screen reader on", 0, 60) is not None, "Orca starts and speaks"):
        print(f"Orca's status: {orca.poll()}; its last lines:", *log.lines[-20:], sep="\n  ")
        return

    velmora = start([VELMORA], env=dict(ENV, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    desktop = pyatspi.Registry.getDesktop(0)

    def application():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == velmora.pid:
                return app
        return None

    app = wait_for(application)
    frame = app and wait_for(lambda: find(app, pyatspi.ROLE_FRAME, TITLE))
    if not check(frame is not None, "the window is in the accessibility tree"):
        return
    boxes = [wait_for(lambda: find(frame, pyatspi.ROLE_TEXT, name)) for name in BOX_NAMES]
    if not check(all(boxes), "the three boxes are there"):
        return

    def xdotool(*args):
        subprocess.run(["xdotool", *args], env=ENV, check=True)

    def click(accessible):
        e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", "--sync", str(e.x + e.width // 2), str(e.y + e.height // 2), "click", "1")

    # The window given the keyboard, as a window manager does when it shows
    # it: the focus is heard in the first box of the table.
    mark = log.mark()
    xdotool("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}$", "windowfocus", "--sync")
    first = READING[FORM["first_focus"]]["start"][0]
    said = log.wait_said(first, mark)
    check(said is not None and "text" in said, f"the focus starts in the box {first!r} ({said!r})")

    # Flat review, which Orca lays out by place: it starts at the line of the
    # focus, "Iam (mA)" and its box; line by line down it reads the column on
    # the right row by row, each row from the left, as the table's reading
    # order has the controls (an empty result is no text to read), and ends at
    # the attribution. The chart, taller than the column and its top above
    # it, is the window's top line.
    def review(*keys):
        mark = log.mark()
        xdotool("key", *keys)
        return wait_for(lambda: next((s for s in log.utterances(mark) if s.strip()), None), timeout=3)

    lines = [review("KP_Up")]
    while lines[-1] is not None and len(lines) <= len(FORM["reading"]):
        lines.append(review("KP_Page_Up"))
    lines.pop()
    names = [entry["start"][0] for entry in FORM["reading"] if entry["role"] != "picture" and entry["start"][0]]
    check(lines and lines[0].startswith(first), f"flat review starts at {first!r} ({lines[:1]})")
    check(" ".join(lines) == " ".join(names),
          f"flat review reads the controls line by line in the table's order ({lines})")
    chart = READING["Image1"]["start"][0]
    top = review("Insert+KP_Home")
    check(top == chart, f"the top line of flat review is the chart, {chart!r} ({top!r})")
    check(review("Insert+KP_Page_Up") == names[-1], f"and its end is {names[-1]!r}")
    xdotool("key", "KP_Subtract")
    click(boxes[2])

    # Each box is heard by its caption as the focus comes to it.
    mark = log.mark()
    click(boxes[0])
    said = log.wait_said(BOX_NAMES[0], mark)
    check(said is not None and "text" in said, f"the first box is heard by its caption ({said!r})")
    for name in BOX_NAMES[1:]:
        mark = log.mark()
        xdotool("key", "Tab")
        said = log.wait_said(name, mark)
        check(said is not None, f"Tab to the box heard as {said!r}")
    mark = log.mark()
    xdotool("key", "Tab")
    said = log.wait_said(CALCULATE, mark)
    check(said is not None, f"Tab to Calculate heard as {said!r}")

    def fill(iam, ua0, uamin):
        for box, text in zip(boxes, (iam, ua0, uamin)):
            box.queryEditableText().setTextContents(text)
        wait_for(lambda: [b.queryText().getText(0, -1) for b in boxes] == [iam, ua0, uamin])

    # Calculate by Space and by Return, on the focused button; the same
    # results again are heard again.
    cases = [
        (CASES[("success", ".")]["inputs"], "space", CASES[("success", ".")]["announcement"]),
        (("200", "300", "120"), "Return", "Raa (Ohm) 3600, Pout (W) 15.3, Pa (W) 10.1."),
        (("200", "300", "120"), "Return", "Raa (Ohm) 3600, Pout (W) 15.3, Pa (W) 10.1."),
    ]
    for inputs, key, results in cases:
        fill(*inputs)
        mark = log.mark()
        xdotool("key", key)
        said = log.wait_said(results, mark)
        check(said is not None, f"{key} on Calculate with {', '.join(inputs)}: heard {said!r}"
              + ("" if said else f"; Orca said only {log.spoken(mark)}"))

    # A failure: its message is heard, and OK closes it.
    failure = CASES[("Iam is 0", ".")]
    fill(*failure["inputs"])
    mark = log.mark()
    xdotool("key", "space")
    said = log.wait_said(failure["message"].split("\n")[0], mark)
    check(said is not None and " ".join(failure["message"].split()) in said,
          f"Iam = 0: the message is heard ({said!r})")
    check(not any("Raa (Ohm)" in s for s in log.spoken(mark)), "and no results with it")


if __name__ == "__main__":
    try:
        main()
    finally:
        for process in reversed(processes):
            stop(process, timeout=5)
        DESKTOP.close()
        print(f"Orca's debug output: {os.path.join(HOME, 'orca-debug.out')}")
    sys.exit(finish())

"""The real Orca for a test: a home, an X server (Xvfb), a D-Bus session and an
accessibility bus of the test's own, a speech-dispatcher whose espeak-ng sends
its sound to libao's null output, and Orca's words read from its debug output
("SPEECH OUTPUT: '...'"). Run it in a PID namespace of its own
(tests/e2e/run_orca.sh): Orca --replace ends every other Orca of the user.

    session = Session(home)          # skips (77) when a tool is missing
    log = session.start_orca()       # None when Orca did not start
    app = session.start([...], env=dict(session.env, ...))
    session.close()                  # or session.run(main): closes, and exits
"""

import functools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import tty

import harness
from harness import OwnDesktop, check, finish, need, skip, stop

TIMEOUT = harness.TIMEOUT
wait_for = functools.partial(harness.wait_for, timeout=TIMEOUT)


class OrcaLog:
    """Orca's debug output, line by line as it is written. Orca writes it
    through a buffer it never flushes, unless the file is a terminal: so the
    file is a pseudo-terminal, and the lines are read off its other end."""

    def __init__(self, record):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.lines = []
        self.lock = threading.Lock()
        self.record = open(record, "w")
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
        """The first utterance since the mark that holds the text; None after
        the timeout, having shown what Orca said instead."""
        said = wait_for(lambda: next((s for s in self.spoken(since) if text in s), None), timeout=timeout)
        if said is None:
            self.show_missed(f"Orca to say {text!r}", since)
        return said

    def wait_utterance(self, since, want=None, timeout=TIMEOUT):
        """The first non-empty utterance since the mark (or the first that is
        `want`), one-line utterances included; None after the timeout, having
        shown what Orca said instead."""
        said = wait_for(lambda: next((s for s in self.utterances(since)
                                      if s.strip() and (want is None or s.strip() == want)), None), timeout=timeout)
        if said is None:
            self.show_missed(f"Orca to say {want!r}" if want else "Orca to say anything", since)
        return said

    def show_missed(self, what, since, lines=15):
        """What a wait that timed out was waiting for, and what Orca said and
        wrote instead: for a failure on another machine to be read from the
        log alone."""
        with self.lock:
            tail = self.lines[-lines:]
        print(f"timeout waiting for {what}; Orca said instead {self.utterances(since)}; its last lines:",
              *tail, sep="\n    ", flush=True)


class Session:
    """A home, a desktop and speech of the test's own (HOME, if given, is
    emptied first and kept afterwards, Orca's debug output in it)."""

    def __init__(self, home=None):
        need("Xvfb", "xdotool", "orca", "speech-dispatcher")
        if home:
            self.home = os.path.abspath(home)
            shutil.rmtree(self.home, ignore_errors=True)
            os.makedirs(self.home)
        else:
            self.home = tempfile.mkdtemp(prefix="velmora-orca-")
        runtime = os.path.join(self.home, "run")
        os.makedirs(runtime, mode=0o700)
        self.socket = os.path.join(runtime, "speechd.sock")
        # Orca's settings, speech-dispatcher's configuration and libao's null
        # output are all read from the home.
        home_env = dict(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"), XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                        XDG_RUNTIME_DIR=runtime, GSETTINGS_BACKEND="memory")
        # An X server at 96 dpi, a D-Bus session and an accessibility bus,
        # started in that home before the bindings connect to them.
        self.desktop = OwnDesktop("-screen", "0", "1280x1024x24", "-dpi", "96", "-noreset", **home_env)
        try:
            import pyatspi  # noqa: F401
        except ImportError:
            skip("python3-pyatspi is missing, or this is not /usr/bin/python3")
        self.env = dict(os.environ, **home_env, SPEECHD_ADDRESS=f"unix_socket:{self.socket}", LANG="en_US.UTF-8",
                        LC_ALL="en_US.UTF-8", NO_AT_BRIDGE="0")
        for name in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_ACCESSIBILITY", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        with open(os.path.join(self.home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        self.speechd_config = os.path.join(self.home, "speechd")
        os.makedirs(os.path.join(self.speechd_config, "modules"))
        with open(os.path.join(self.speechd_config, "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "libao"\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                       'DefaultModule espeak-ng\n'
                       'DefaultLanguage "en"\n')
        open(os.path.join(self.speechd_config, "modules", "espeak-ng.conf"), "w").close()
        self.processes = []

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, env=kwargs.pop("env", self.env), stdout=kwargs.pop("stdout", subprocess.DEVNULL),
                                   stderr=kwargs.pop("stderr", subprocess.DEVNULL), **kwargs)
        self.processes.append(process)
        return process

    def start_orca(self):
        """speech-dispatcher, then Orca, once it has said it is on: its log,
        or None (told as a failed check)."""
        speechd = self.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir",
                              self.speechd_config, "--communication-method", "unix_socket", "--socket-path",
                              self.socket, "--log-dir", self.home])
        if not wait_for(lambda: os.path.exists(self.socket)):
            check(False, f"speech-dispatcher listens (status {speechd.poll()})")
            return None
        log = OrcaLog(os.path.join(self.home, "orca-debug.out"))
        orca = self.start(["orca", "--replace", f"--debug-file={log.path}"],
                          stderr=open(os.path.join(self.home, "orca.err"), "w"))
        if not check(log.wait_said("Screen reader on", 0, 60) is not None, "Orca starts and speaks"):
            print(f"Orca's status: {orca.poll()}; its last lines:", *log.lines[-20:], sep="\n  ")
            return None
        return log

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def focus_window(self, title):
        """Gives the keyboard to the visible window titled `title` (xdotool's
        pattern), as a window manager would; whether it could. Asked again
        until it is done: xdotool ends on an X error when a window it walks
        past is destroyed meanwhile (a message box that has just closed)."""
        def given():
            done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title, "windowfocus", "--sync"],
                                  env=self.env, capture_output=True, text=True, timeout=30)
            if done.returncode != 0:
                raise RuntimeError(f"xdotool status {done.returncode}: {done.stderr.strip()[-300:]}")
            return True
        return check(harness.wait_for(given, f"the keyboard given to the window {title}",
                                      errors=(RuntimeError, subprocess.TimeoutExpired)) is not None,
                     f"the window {title} is given the keyboard")

    def run(self, main):
        """Runs the test's `main` in the session, closes the session, and
        exits with what the checks found."""
        try:
            main()
        finally:
            self.close()
        sys.exit(finish())

    def close(self):
        for process in reversed(self.processes):
            stop(process, timeout=5)
        self.processes = []
        self.desktop.close()
        print(f"Orca's debug output: {os.path.join(self.home, 'orca-debug.out')}")


def find(root, role, name=None):
    """The first child of root in that role (and of that name)."""
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None and child.getRole() == role and (name is None or child.name == name):
            return child
    return None


def first_under(root, matches, depth=30):
    """The first accessible under root, depth first, that matches."""
    if depth < 0 or root is None:
        return None
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is None:
            continue
        if matches(child):
            return child
        found = first_under(child, matches, depth - 1)
        if found is not None:
            return found
    return None


def find_deep(root, role, name=None):
    """The first accessible under root, depth first, in that role (and of that name)."""
    return first_under(root, lambda child: child.getRole() == role and (name is None or child.name == name))


def focused_name(root):
    """The role and name of the focused accessible under root, for a failure's
    message; None when none is."""
    import pyatspi
    found = first_under(root, lambda child: child.getState().contains(pyatspi.STATE_FOCUSED))
    return None if found is None else f"{found.getRoleName()} {found.name!r}"


def click_heard(session, log, accessible, text, tries=5):
    """A click in the middle of the accessible, which must take the focus
    there (seen through AT-SPI), and what Orca says of it: the first utterance
    since the click that holds the text, and how it came ("on the click", or
    "(Where Am I asked too)"); (None, None) when the focus did not come, or Orca never
    said it.

    Orca 43 hears a click by the object under the pointer; when it handles the
    click after the focus has already moved there, as a busy machine has it,
    it takes its focus there silently and says nothing of the focus event that
    follows. The object is then asked for with Where Am I (the keypad's Enter),
    each time once Orca has answered the last, until the text is heard."""
    import pyatspi
    mark = log.mark()
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    session.xdotool("mousemove", "--sync", str(e.x + e.width // 2), str(e.y + e.height // 2), "click", "1")
    if not wait_for(lambda: accessible.getState().contains(pyatspi.STATE_FOCUSED), f"the click to focus {text!r}",
                    seen=lambda: f"the focus is on {focused_name(accessible.parent)}"):
        log.show_missed(f"the focus in {text!r} after a click", mark)
        return None, None

    def heard():
        return next((s for s in log.spoken(mark) if text in s), None)

    # Asked at once: the click's own words, where Orca has them, are not
    # awaited, since in the race above none come.
    first_ask = log.mark()
    for _ in range(tries):
        said = heard()
        if said is not None:
            break
        asked = log.mark()
        session.xdotool("key", "KP_Enter")
        log.wait_utterance(asked)
    said = heard()
    if said is None:
        log.show_missed(f"Orca to say {text!r} after a click", mark)
        return None, None
    before_asking = log.spoken(mark)[:len(log.spoken(mark)) - len(log.spoken(first_ask))]
    return said, "on the click" if any(text in s for s in before_asking) else "(Where Am I asked too)"

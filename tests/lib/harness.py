"""What the Python tests share: counted checks, a visible skip, waits on the
thing awaited, stopping what a test started, the hand-written expected layout,
and an X server, a D-Bus session and an accessibility bus of the test's own,
whatever the environment holds (a desktop's DISPLAY, or one set but empty).

    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
    from harness import check, skip, wait_for, finish
"""

import atexit
import json
import os
import pathlib
import select
import shutil
import subprocess
import sys
import tempfile
import time

# How long a test waits for a state it needs before it gives up on it: long
# enough to be reached only when something is really wrong, even on a
# machine whose every core is busy.
TIMEOUT = 60.0
SKIP = 77
# What every front end must show, say and look like, written out once by hand.
EXPECTED = pathlib.Path(__file__).resolve().parent.parent / "expected.json"

passed = 0
failed = 0


def check(condition, what):
    """Prints "ok: WHAT" or "FAIL: WHAT", counts it; returns the condition."""
    global passed, failed
    if condition:
        passed += 1
        print(f"ok: {what}", flush=True)
    else:
        failed += 1
        print(f"FAIL: {what}", flush=True)
    return condition


def finish():
    """Prints the closing line "N passed, N failed"; the exit status."""
    print()
    print(f"{passed} passed, {failed} failed", flush=True)
    return 1 if failed else 0


def skip(reason):
    """Ends the test as a visible skip (status 77)."""
    print(f"SKIP: {reason}")
    print("0 passed, 0 failed, 1 skipped", flush=True)
    sys.exit(SKIP)


def need(*tools):
    """Skips the test when one of the programs is not installed."""
    for tool in tools:
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (run tools/setup.sh)")


def wait_for(probe, what=None, timeout=TIMEOUT, errors=(Exception,), seen=None):
    """Polls probe until it gives a true value, and gives that; None after the
    timeout. An exception of errors counts as no value yet: a tree that
    changes while windows come and go. When told what was awaited, a timeout
    says so, with what was seen instead: seen() if given, else the probe's
    last value (or its last error)."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = probe()
        except errors as error:
            value = None
            last = f"{type(error).__name__}: {error}"
        else:
            last = value
        if value:
            return value
        if time.monotonic() > deadline:
            if what:
                if seen is not None:
                    try:
                        last = seen()
                    except Exception as error:  # noqa: BLE001 (only to be shown)
                        last = f"{type(error).__name__}: {error}"
                print(f"timeout after {timeout:.0f} s waiting for {what}; saw instead: {last!r}", flush=True)
            return None
        # A poll, not a wait for a time: the probe decides.
        time.sleep(0.05)


def stop(process, timeout=20):
    """Asks the process to end, then ends it if it has not within the timeout."""
    if process.poll() is None:
        process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def start_xvfb(*options, env=None):
    """An Xvfb with the options and its display name (":N"). The server picks
    the number (-displayfd) and writes it once it takes connections: only it
    can tell which are free, since a server in another root or container can
    hold a display's abstract socket with no file here to show it. Raises
    RuntimeError when it does not start."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", *options],
                            pass_fds=(write_end,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + TIMEOUT
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        stop(xvfb, timeout=5)
        raise RuntimeError("Xvfb did not start")
    return xvfb, f":{number.decode().strip()}"


class OwnDesktop:
    """An X server, a D-Bus session and an accessibility bus of the test's own,
    made this process's environment (DISPLAY, DBUS_SESSION_BUS_ADDRESS,
    XDG_RUNTIME_DIR; no WAYLAND_DISPLAY) before anything reads it: the
    caller's display and session, a desktop's included, are never touched,
    and the accessibility bus marks only this X server's root window. The
    services run in this environment, with the given variables over it.
    Skips when a tool is missing.

        desktop = OwnDesktop("-screen", "0", "1280x1024x24")
        ...
        desktop.close()
    """

    LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

    def __init__(self, *xvfb_options, **variables):
        need("Xvfb", "dbus-daemon")
        if not os.path.exists(self.LAUNCHER):
            skip("the accessibility bus (at-spi2-core) is not installed")
        try:
            from gi.repository import Gio, GLib
        except ImportError:
            skip("python3-gi is missing, or this is not /usr/bin/python3")
        self.processes = []
        atexit.register(self.close)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            os.environ.pop(name, None)
        self.runtime = tempfile.mkdtemp(prefix="velmora-runtime-")
        os.environ["XDG_RUNTIME_DIR"] = self.runtime
        env = dict(os.environ, **variables)
        xvfb, self.display = start_xvfb(*xvfb_options, env=env)
        self.processes.append(xvfb)
        env["DISPLAY"] = self.display
        # The session bus prints its address once it listens; services it
        # starts on demand get this environment.
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                               env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processes.append(bus)
        address = bus.stdout.readline().decode().strip()
        if not address:
            self.close()
            raise RuntimeError("dbus-daemon did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.update(DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=address)
        self.processes.append(subprocess.Popen([self.LAUNCHER, "--launch-immediately"], env=env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # Up once it answers for the accessibility bus on the session bus.
        session = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

        def bus_address():
            reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                      GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
            return reply.unpack()[0]

        found = wait_for(bus_address, "the accessibility bus")
        session.close_sync(None)
        if not found:
            self.close()
            raise RuntimeError("the accessibility bus did not start")

    def close(self):
        """Stops the services, once; also when the test exits early."""
        while self.processes:
            stop(self.processes.pop(), timeout=5)
        shutil.rmtree(self.runtime, ignore_errors=True)


def _expected(path):
    return json.loads(pathlib.Path(path).read_text(encoding="utf-8"))


def read_expected_layout(path=EXPECTED):
    """The hand-written places of tests/expected.json: {name: (at 96 dpi,
    at 120 dpi)}, each (left, top, width, height) in pixels; the client area
    at 96 dpi; the names of the 12-point captions."""
    layout = _expected(path)["layout"]
    places = {p["name"]: (tuple(p["at96"]), tuple(p["at120"])) for p in layout["places"]}
    return places, tuple(layout["client96"]), set(layout["twelvePoint"])


def read_expected_client(dpi, path=EXPECTED):
    """The client area at the dpi, from tests/expected.json."""
    return tuple(_expected(path)["layout"]["client%d" % dpi])


def read_expected_form(path=EXPECTED):
    """What every front end must show and say, from tests/expected.json:
    {"reading": [{control, role, start: (name, description), point: (...),
    comma: (...)}, ...] in reading order, "first_focus": "Text1", "cases":
    [{what, separator, inputs: (iam, ua0, uamin), results: (raa, pout, pa),
    announcement, message, focus}, ...], "mouse_copy_item": "Копировать",
    "copy_menu": [{words, point, comma}, ...] in the keyboard menu's order,
    "hosts": {"desktop": {enter_in_box, exit}, "page": {...}},
    "mouse_selectable": ["Label5", ...], "shared_link": {query, inputs, results}}."""
    form = _expected(path)["form"]

    def said(s):
        return (s["name"], s["description"])

    def inputs(c):
        return (c["iam"], c["ua0"], c["uamin"])

    def results(c):
        return (c["raa"], c["pout"], c["pa"])

    reading = [{"control": r["control"], "role": r["role"], "start": said(r["atStart"]),
                "point": said(r["afterPoint"]), "comma": said(r["afterComma"])} for r in form["readingOrder"]]
    cases = [{"what": c["what"], "separator": c["separator"], "inputs": inputs(c), "results": results(c),
              "announcement": c["announcement"], "message": c["message"], "focus": c["focusAfter"]}
             for c in form["cases"]]
    copy_menu = [{"words": i["words"], "point": i["point"], "comma": i["comma"]} for i in form["keyboardCopyMenu"]]
    hosts = {h["host"]: {"enter_in_box": h["enterInBox"], "exit": h["exit"]} for h in form["hostRules"]}
    link = form["sharedLink"]
    return {"reading": reading, "first_focus": form["firstFocus"], "cases": cases,
            "mouse_copy_item": form["mouseCopyItem"], "copy_menu": copy_menu, "hosts": hosts,
            "mouse_selectable": list(form["mouseSelectable"]),
            "shared_link": {"query": link["query"], "inputs": inputs(link), "results": results(link)}}

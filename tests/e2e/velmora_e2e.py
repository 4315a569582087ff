"""Velmora driven as a person and a screen reader would: a real X server
(Xvfb), real key and mouse events (xdotool), and the window read only through
the accessibility interface (AT-SPI).

    /usr/bin/python3 velmora_e2e.py path/to/Velmora

Runs at 96 and at 120 dpi, each on an X server of its own, in a D-Bus session
and with an accessibility bus of the test's own. Ends with 'N passed, N
failed'; exits 77 (a visible skip) when a tool is missing.
"""

import os
import pathlib
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
from harness import (TIMEOUT, OwnDesktop, check, finish, need, read_expected_client,  # noqa: E402
                     read_expected_layout, skip, start_xvfb, stop, wait_for)

TITLE = "Velmora V1.1"

# The controls a person reaches, by their names in tests/expected_layout.h,
# whose hand-written rectangles they are judged by.
PLACES = {
    ("push button", "Рассчитать"): "Command1",
    ("push button", "Выход"): "Command2",
    ("text", "Iam (mA)"): "Text1",
    ("text", "Ua0 (V)"): "Text2",
    ("text", "Uamin (V)"): "Text3",
    ("label", "Iam (mA)"): "Label1",
    ("label", "Uamin (V)"): "Label3",
    ("label", "Raa (Ohm)"): "Label4",
    ("label", "Pa (W)"): "Label10",
    ("label", "Velmora"): "Label8",
}
EXPECTED, _, _ = read_expected_layout()
CAPTIONS = ["Iam (mA)", "Ua0 (V)", "Uamin (V)", "Raa (Ohm)", "Pout (W)", "Pa (W)", "Velmora"]
RESULT_CAPTIONS = ("Raa (Ohm)", "Pout (W)", "Pa (W)")
# The chart as a screen reader has it (ui/form1_layout.h).
CHART_NAME = "График нагрузочной прямой"
CHART_DESCRIPTION_PART = "6П14П-ЕВ"

# Inputs, how Calculate is pressed, and the three results.
TABLE = [
    ("300", "400", "60", "mouse", ("4533.3", "43.3", "14.3")),
    ("200", "300", "120", "keyboard", ("3600", "15.3", "10.1")),
    ("100", "1000", "363", "mouse", ("25480", "27.1", "15.9")),
    ("100", "200", "250", "keyboard", ("-2000", "-2.1", "7.6")),
    ("3", "1000", "0", "mouse", ("1333333", "1.3", "0.3")),
    ("120", "309", "0", "keypad", ("10300", "15.7", "3.7")),
]

need("Xvfb", "xdotool", "xrdb", "xclip")
# One D-Bus session and accessibility bus for the whole run, on an X server of
# their own, before the bindings connect to them.
DESKTOP = OwnDesktop("-screen", "0", "640x480x24", "-noreset")

try:
    import pyatspi
    from Xlib import X, Xatom, display as xdisplay, protocol
except ImportError as error:
    skip(f"{error.name} is missing: install python3-pyatspi and python3-xlib, run with /usr/bin/python3")

VELMORA = os.path.abspath(sys.argv[1])

# Roles by AT-SPI's numbers: their names changed between releases ("push
# button" in at-spi2-core 2.46 is "button" in 2.56).
ROLES = {
    "push button": pyatspi.ROLE_PUSH_BUTTON,
    "text": pyatspi.ROLE_TEXT,
    "label": pyatspi.ROLE_LABEL,
    "frame": pyatspi.ROLE_FRAME,
    "alert": pyatspi.ROLE_ALERT,
    "dialog": pyatspi.ROLE_DIALOG,
    "image": pyatspi.ROLE_IMAGE,
}


def has_role(accessible, *roles):
    return accessible.getRole() in [ROLES[role] for role in roles]


class Session:
    """An X server at a dpi."""

    def __init__(self, dpi):
        self.dpi = dpi
        self.xvfb, self.name = start_xvfb("-screen", "0", "2400x1400x24", "-dpi", str(dpi), "-noreset")
        self.env = dict(os.environ, DISPLAY=self.name, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("QT_SCALE_FACTOR", None)
        self.x = wait_for(lambda: xdisplay.Display(self.name), f"X server {self.name}")
        subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {dpi}\n".encode(), env=self.env, check=True)
        self.copies = []

    def close(self):
        for copy in self.copies:
            if copy.process.poll() is None:
                copy.process.kill()
                copy.process.wait()
        self.x.close()
        stop(self.xvfb)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def start(self, **extra_env):
        copy = Copy(self, dict(self.env, **extra_env))
        self.copies.append(copy)
        return copy


class Copy:
    """One running Velmora, found on the X server and in the accessibility tree."""

    def __init__(self, session, env):
        self.session = session
        self.process = subprocess.Popen([VELMORA], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(self._x_window, "the X window of the new copy")
        self.app = wait_for(self._application, "the copy in the accessibility tree")
        self.frame = wait_for(self._window, "the window in the accessibility tree")

    def _x_window(self):
        x = self.session.x
        pid_atom = x.intern_atom("_NET_WM_PID")
        for window in x.screen().root.query_tree().children:
            pid = window.get_full_property(pid_atom, Xatom.CARDINAL)
            if pid and pid.value[0] == self.process.pid and window.get_wm_name() == TITLE:
                if window.get_attributes().map_state == X.IsViewable:
                    return window
        return None

    def _application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _window(self):
        """The application's child titled like the window, whatever its role: the role is checked on its own."""
        for i in range(self.app.childCount):
            child = self.app.getChildAtIndex(i)
            if child is not None and child.name == TITLE and not has_role(child, "alert", "dialog"):
                return child
        return None

    @staticmethod
    def _find_in(root, role, name=None):
        for i in range(root.childCount):
            child = root.getChildAtIndex(i)
            if has_role(child, role) and (name is None or child.name == name):
                return child
        return None

    def control(self, role, name):
        return self._find_in(self.frame, role, name)

    def controls(self):
        return [self.frame.getChildAtIndex(i) for i in range(self.frame.childCount)]

    def scale(self):
        """Device pixels per accessible pixel: Qt 6.4 reports device-independent ones."""
        extents = self.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return self.window.get_geometry().width / extents.width

    def device_rect(self, accessible):
        """The control's rectangle in device pixels, in the client area."""
        frame = self.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        s = self.scale()
        return ((e.x - frame.x) * s, (e.y - frame.y) * s, e.width * s, e.height * s)

    def click(self, accessible):
        x, y, w, h = self.device_rect(accessible)
        origin = self.window.translate_coords(self.session.x.screen().root, 0, 0)
        self.session.xdotool("mousemove", "--sync", str(int(-origin.x + x + w / 2)), str(int(-origin.y + y + h / 2)),
                             "click", "1")

    def result_labels(self):
        """The result labels by their captions: each is described by its caption."""
        return {label.description: label for label in self.controls()
                if has_role(label, "label") and label.description in RESULT_CAPTIONS}

    def results(self):
        """The three results as a screen reader reads them: the names of the result labels."""
        labels = self.result_labels()
        return tuple(labels[caption].name if caption in labels else None for caption in RESULT_CAPTIONS)

    def caption(self, text):
        """The label showing this text itself."""
        for label in self.controls():
            if has_role(label, "label") and label.name == text and not label.description:
                return label
        return None

    def box(self, caption):
        return self.control("text", caption)

    def type_into(self, caption, text):
        self.click(self.box(caption))
        self.session.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        if text:
            self.session.xdotool("type", "--delay", "5", text)

    def box_text(self, caption):
        return self.box(caption).queryText().getText(0, -1)

    def message_box(self):
        """A dialog of this copy's, other than the window itself."""
        for i in range(self.app.childCount):
            child = self.app.getChildAtIndex(i)
            if child is not None and has_role(child, "alert", "dialog") and child.name == TITLE:
                return child
        return None

    def close_window(self):
        """What the window's close button does: WM_DELETE_WINDOW."""
        x = self.session.x
        protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=self.window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event)
        x.flush()

    def exit_status(self):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return None


def texts_of(accessible):
    found = []
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        found.append(child.name)
        found.extend(texts_of(child))
    return found


def failed_calculate(session, copy, tag, inputs, results, says):
    """Calculate with these inputs: a message titled as the window that says
    `says`, the results `results` behind it as a screen reader reads them,
    and OK closes it."""
    for caption, text in zip(("Iam (mA)", "Ua0 (V)", "Uamin (V)"), inputs):
        copy.type_into(caption, text)
    copy.click(copy.control("push button", "Рассчитать"))
    box = wait_for(copy.message_box, "the message box")
    typed = " / ".join(text or "(empty)" for text in inputs)
    what = f"{tag} {typed}"
    if not check(box is not None, f"{what}: a message titled {TITLE}"):
        return
    texts = texts_of(box)
    check(any(says in t for t in texts), f"{what}: the message says '{says}' ({texts})")
    got = wait_for(lambda: copy.results() == results and copy.results(), "the results behind the message")
    check(got == results, f"{what}: the results read {results} (read {copy.results()})")
    ok_button = Copy._find_in(box, "push button")
    if ok_button is not None:
        copy.click(ok_button)
    else:
        session.xdotool("key", "Return")
    check(wait_for(lambda: copy.message_box() is None, "the message box to close") is not None,
          f"{what}: the message closes")


def run_at(dpi):
    session = Session(dpi)
    tag = f"[{dpi} dpi]"
    try:
        copy = session.start()
        if not check(copy.frame is not None, f"{tag} the window is in the accessibility tree, titled {TITLE}"):
            return
        check(has_role(copy.frame, "frame"), f"{tag} the window is announced as a frame (role {copy.frame.getRoleName()})")

        # Roles, texts and places.
        device_dpi = 96 * copy.scale()
        check(abs(device_dpi - dpi) < 1, f"{tag} device pixels follow the display's dpi ({device_dpi:.0f})")
        width = copy.window.get_geometry().width
        check(abs(width - read_expected_client(dpi)[2]) <= 1, f"{tag} client area {width} px wide")
        for (role, name), place in PLACES.items():
            control = copy.caption(name) if role == "label" else copy.control(role, name)
            if not check(control is not None, f"{tag} {role} '{name}' is there"):
                continue
            x, y, cw, ch = copy.device_rect(control)
            expected = EXPECTED[place][0 if dpi == 96 else 1]
            check(all(abs(a - b) <= 1 for a, b in zip((x, y, cw, ch), expected)),
                  f"{tag} {name} at {tuple(round(v) for v in (x, y, cw, ch))}, expected {tuple(round(v) for v in expected)}")
        labels = [c.name for c in copy.controls() if has_role(c, "label")]
        for caption in CAPTIONS:
            check(caption in labels, f"{tag} label '{caption}' is there")
        # Empty results are heard as nothing, not as their captions; each is
        # described by its caption.
        check(copy.results() == ("", "", ""), f"{tag} results empty at start (read {copy.results()})")
        chart = copy._find_in(copy.frame, "image")
        check(chart is not None and chart.name == CHART_NAME and CHART_DESCRIPTION_PART in chart.description,
              f"{tag} the chart is an image named '{chart and chart.name}', described '{chart and chart.description}'")
        for name in ("Рассчитать", "Выход"):
            button = copy.control("push button", name)
            relations = [r.getRelationType() for r in button.getRelationSet()]
            check(pyatspi.RELATION_CONTROLLER_FOR not in relations,
                  f"{tag} the button {name} controls nothing (relations {relations})")

        # The table, by mouse and by keyboard.
        for iam, ua0, uamin, way, expected in TABLE:
            copy.type_into("Iam (mA)", iam)
            if way == "mouse":
                copy.type_into("Ua0 (V)", ua0)
                copy.type_into("Uamin (V)", uamin)
                copy.click(copy.control("push button", "Рассчитать"))
            else:
                session.xdotool("key", "Tab")
                session.xdotool("key", "--clearmodifiers", "ctrl+a")
                session.xdotool("type", "--delay", "5", ua0)
                session.xdotool("key", "Tab")
                session.xdotool("key", "--clearmodifiers", "ctrl+a")
                session.xdotool("type", "--delay", "5", uamin)
                # Enter on the keypad presses the focused button as Space does.
                session.xdotool("key", "Tab", "KP_Enter" if way == "keypad" else "space")
            got = wait_for(lambda: copy.results() == expected and copy.results(), f"results of {iam}, {ua0}, {uamin}")
            check(got == expected, f"{tag} {iam}, {ua0}, {uamin} by {way} gives {expected} (read {copy.results()})")

        # Enter and Esc in a box press nothing.
        before = copy.results()
        copy.type_into("Iam (mA)", "999")
        for caption in ("Iam (mA)", "Ua0 (V)", "Uamin (V)"):
            copy.click(copy.box(caption))
            session.xdotool("key", "Return", "KP_Enter", "Escape")
        time.sleep(0.3)  # a computation, had one been started, would be done by now
        check(copy.results() == before and copy.process.poll() is None, f"{tag} Enter and Esc in the boxes compute nothing")

        # Iam = 0: the message, titled as the window and naming the Iam box;
        # the results of the Calculate before it are emptied; then the
        # program goes on.
        check(before == TABLE[-1][-1], f"{tag} the results of the last row stand before Iam = 0 ({before})")
        failed_calculate(session, copy, tag, ("0", TABLE[-1][1], TABLE[-1][2]), ("", "", ""),
                         "Ток Iam не может быть равен 0: на него делится расчёт Raa.\nВведите в поле «Iam (mA)»")
        copy.type_into("Iam (mA)", "300")
        copy.type_into("Ua0 (V)", "400")
        copy.type_into("Uamin (V)", "60")
        copy.click(copy.control("push button", "Рассчитать"))
        check(wait_for(lambda: copy.results() == ("4533.3", "43.3", "14.3"), "results after the message") is not None,
              f"{tag} Calculate works after the message")

        # Exit ends the process with status 0.
        copy.click(copy.control("push button", "Выход"))
        check(copy.exit_status() == 0, f"{tag} Exit ends the process with status 0")

        # Two copies side by side; the window's close ends each with status 0.
        first = session.start()
        second = session.start(LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
        # No window manager places the second window: put it beside the first.
        session.xdotool("windowmove", "--sync", str(second.window.id), "1200", "0")
        wait_for(lambda: second.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x > 0,
                 "the second window in its new place")
        first.type_into("Iam (mA)", "300")
        first.type_into("Ua0 (V)", "400")
        first.type_into("Uamin (V)", "60")
        first.click(first.control("push button", "Рассчитать"))
        wait_for(lambda: first.results()[0], "the first copy's results")
        check(first.results() == ("4533.3", "43.3", "14.3") and second.results() == ("", "", ""),
              f"{tag} two copies run side by side, independently")
        for caption, text in (("Iam (mA)", "300"), ("Ua0 (V)", "400"), ("Uamin (V)", "60")):
            second.type_into(caption, text)
        session.xdotool("key", "Tab", "space")
        got = wait_for(lambda: second.results()[0] and second.results(), "the second copy's results")
        check(got == ("4533,3", "43,3", "14,3"), f"{tag} under a Russian locale the results use a comma ({got})")
        # There a typed comma is the decimal point, and a point still is one.
        for iam, ua0, uamin, expected in (("12,5", "400", "60", ("108800", "1,8", "0,6")),
                                          ("300,5", "400,7", "60,1", ("4533,8", "43,5", "14,3")),
                                          ("12.5", "400", "60", ("108800", "1,8", "0,6"))):
            for caption, text in (("Iam (mA)", iam), ("Ua0 (V)", ua0), ("Uamin (V)", uamin)):
                second.type_into(caption, text)
            session.xdotool("key", "Tab", "space")
            got = wait_for(lambda: second.results() == expected and second.results(), f"results of {iam}")
            check(got == expected, f"{tag} under a Russian locale {iam}, {ua0}, {uamin} gives {expected} "
                                   f"(read {second.results()})")
        # A failure empties what it did not reach; a box with no number is told so.
        failed_calculate(session, second, f"{tag} ru_RU", ("120", "0", "50"), ("-1666,7", "-2,6", ""),
                         "Напряжение Ua0 не может быть равно 0")
        failed_calculate(session, second, f"{tag} ru_RU", ("abc", "300", "30"), ("", "", ""),
                         "В поле «Iam (mA)» нет числа, и ток Iam считается равным 0")
        failed_calculate(session, second, f"{tag} ru_RU", ("120", "", "50"), ("-1666,7", "-2,6", ""),
                         "В поле «Ua0 (V)» нет числа")
        # Qt's own texts in Russian too: the buttons' actions.
        actions = second.control("push button", "Рассчитать").queryAction()
        described = [actions.getDescription(i) for i in range(actions.nActions)]
        check(described and all(any("а" <= c.lower() <= "я" for c in d) for d in described),
              f"{tag} under a Russian locale the button's actions are described in Russian ({described})")
        actions = first.control("push button", "Рассчитать").queryAction()
        described = [actions.getDescription(i) for i in range(actions.nActions)]
        check("Triggers the action" in described, f"{tag} and under an English one in English ({described})")
        first.close_window()
        check(first.exit_status() == 0, f"{tag} closing the window ends the process with status 0")
        check(second.process.poll() is None, f"{tag} the other copy goes on")
        second.close_window()
        check(second.exit_status() == 0, f"{tag} and closes the same way")

        if dpi == 96:
            pasted(session, tag)
        long_results_copied(session, tag)
    finally:
        session.close()


def pasted(session, tag):
    """Several megabytes pasted into a box, then Calculate."""
    copy = session.start()
    text = "300" + "x" * (4 * 1024 * 1024)
    clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "1"], stdin=subprocess.PIPE, env=session.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    clip.stdin.write(text.encode())
    clip.stdin.close()
    clipboard = session.x.intern_atom("CLIPBOARD")
    wait_for(lambda: session.x.get_selection_owner(clipboard) != X.NONE, "xclip to own the clipboard")
    copy.click(copy.box("Iam (mA)"))
    session.xdotool("key", "--clearmodifiers", "ctrl+v")
    wait_for(lambda: copy.box("Iam (mA)").queryText().characterCount >= len(text), "the pasted text", timeout=60)
    copy.type_into("Ua0 (V)", "400")
    copy.type_into("Uamin (V)", "60")
    copy.click(copy.control("push button", "Рассчитать"))
    got = wait_for(lambda: copy.results()[0] and copy.results(), "results with the pasted box", timeout=60)
    check(got == ("4533.3", "43.3", "14.3") and copy.process.poll() is None,
          f"{tag} a 4 MB paste into a box, then Calculate: no crash, results {got}")
    clip.kill()
    copy.close_window()
    copy.exit_status()


def clipboard(session):
    """What the clipboard holds now, as xclip reads it."""
    got = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=session.env, capture_output=True, timeout=10)
    return got.stdout.decode("utf-8", "replace") if got.returncode == 0 else None


def long_results_copied(session, tag):
    """Results of 12 characters in labels that stay within the window (the Qt
    test measures the text in them), and each copied: selected by a drag of
    the mouse and Ctrl+C, or by Copy on its menu, the focus left alone."""
    copy = session.start()
    copy.type_into("Iam (mA)", "120000")
    copy.type_into("Ua0 (V)", "1000000")
    copy.type_into("Uamin (V)", "30")
    copy.click(copy.control("push button", "Рассчитать"))
    want = ("33332.3", "5.099847E+07", "1.213521E+07")
    got = wait_for(lambda: copy.results() == want and copy.results(), "the long results")
    check(got == want, f"{tag} 120000 / 1000000 / 30 gives {want} (read {got})")
    width = copy.window.get_geometry().width
    labels = copy.result_labels()
    for caption, value in zip(RESULT_CAPTIONS, want):
        label = labels.get(caption)
        if label is None:
            check(False, f"{tag} the result of {caption} is there")
            continue
        x, y, w, h = copy.device_rect(label)
        check(x + w <= width + 0.5, f"{tag} {caption} {value}: its label ends within the window ({x + w:.0f} <= {width})")

    origin = copy.window.translate_coords(session.x.screen().root, 0, 0)
    for caption, value in zip(RESULT_CAPTIONS, want):
        label = copy.result_labels()[caption]
        focused = [c.name for c in copy.controls() if c.getState().contains(pyatspi.STATE_FOCUSED)]
        x, y, w, h = copy.device_rect(label)
        row = str(int(-origin.y + y + h / 2))
        session.xdotool("mousemove", "--sync", str(int(-origin.x + x + 1)), row, "mousedown", "1")
        session.xdotool("mousemove", "--sync", str(int(-origin.x + x + w - 1)), row)
        session.xdotool("mouseup", "1")
        session.xdotool("key", "--clearmodifiers", "ctrl+c")
        copied = wait_for(lambda: clipboard(session) == value and value, f"{value} on the clipboard")
        check(copied == value, f"{tag} {caption}: a drag and Ctrl+C copy {value} (clipboard {clipboard(session)!r})")
        now = [c.name for c in copy.controls() if c.getState().contains(pyatspi.STATE_FOCUSED)]
        check(now == focused and caption not in now, f"{tag} {caption}: the focus stays where it was ({now})")

    # Copy on the menu of a result with nothing selected copies the whole result.
    copy.click(copy.box("Iam (mA)"))
    subprocess.run(["xclip", "-selection", "clipboard", "-loops", "1"], input=b"nothing yet", env=session.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
    label = copy.result_labels()["Pout (W)"]
    x, y, w, h = copy.device_rect(label)
    def shown_windows():
        return {w.id for w in session.x.screen().root.query_tree().children
                if w.get_attributes().map_state == X.IsViewable}
    before = shown_windows()
    session.xdotool("mousemove", "--sync", str(int(-origin.x + x + w / 2)), str(int(-origin.y + y + h / 2)), "click", "3")
    # Qt 6.4 shows the menu to no screen reader: it is seen as a new window on
    # the screen, and worked by its keys, its one item first.
    check(wait_for(lambda: shown_windows() - before, "the menu") is not None, f"{tag} a right click opens a menu")
    session.xdotool("key", "Down", "Return")
    copied = wait_for(lambda: clipboard(session) == want[1] and want[1], "the copied result")
    check(copied == want[1], f"{tag} Copy on a result's menu copies {want[1]} (clipboard {clipboard(session)!r})")
    copy.close_window()
    copy.exit_status()


if __name__ == "__main__":
    try:
        for dpi in (96, 120):
            run_at(dpi)
    finally:
        DESKTOP.close()
    sys.exit(finish())

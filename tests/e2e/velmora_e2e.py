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
                     read_expected_form, read_expected_layout, skip, start_xvfb, stop, wait_for)

TITLE = "Velmora V1.1"

# What the window must show and say and where each control must be
# (tests/expected.json), written out by hand.
FORM = read_expected_form()
EXPECTED, _, _ = read_expected_layout()
READING = {entry["control"]: entry for entry in FORM["reading"]}
# The input boxes and the results, as a screen reader names them at start.
BOX_CAPTIONS = tuple(READING[box]["start"][0] for box in ("Text1", "Text2", "Text3"))
RESULT_CAPTIONS = tuple(READING[result]["start"][1] for result in ("Label5", "Label7", "Label11"))
IAM, UA0, UAMIN = BOX_CAPTIONS
CALCULATE = READING["Command1"]["start"][0]
EXIT = READING["Command2"]["start"][0]
CASES = {(case["what"], case["separator"]): case for case in FORM["cases"]}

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
    from gi.repository import GLib
    from Xlib import X, Xatom, display as xdisplay, protocol
except ImportError as error:
    skip(f"{error.name} is missing: install python3-pyatspi and python3-xlib, run with /usr/bin/python3")
pyatspi.Registry.registerEventListener(lambda event: ANNOUNCEMENTS.append(str(event.any_data)),
                                       "object:announcement")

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
    # A child that did not answer in time (a program busy with a large paste
    # on a busy machine) is None: no control, for now.
    return accessible is not None and accessible.getRole() in [ROLES[role] for role in roles]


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
        """The control, waited for: a program busy with a large paste may not
        answer the accessibility tree at once."""
        return wait_for(lambda: self._find_in(self.frame, role, name), f"the {role} {name!r}",
                        seen=lambda: [c.name for c in self.controls()])

    def controls(self):
        return [c for c in (self.frame.getChildAtIndex(i) for i in range(self.frame.childCount)) if c is not None]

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
        # The place read again while the program is too busy to answer in
        # time (AT-SPI's "Did not receive a reply").
        x, y, w, h = wait_for(lambda: self.device_rect(accessible), "the place of the control to click")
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

    def activate(self):
        """Gives the window the keyboard, as a window manager does when it is
        shown or its dialog closes (this X server has none), without a click
        that would move the focus."""
        self.session.xdotool("windowfocus", "--sync", str(self.window.id))

    def wait_focus(self, kind, name):
        """Whether the control of that kind ("textBox", "button") and name
        has the focus, waited for; a timeout says where the focus is."""
        return wait_for(lambda: focused(self) == (kind, name), f"the focus in the {kind} {name!r}",
                        seen=lambda: focused(self)) is not None

    def type_into(self, caption, text):
        """A click into the box, and once it has the focus, its text replaced
        by typing."""
        self.click(self.box(caption))
        self.wait_focus("textBox", caption)
        self.session.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        if text:
            self.session.xdotool("type", "--delay", "5", "--", text)  # "--": a text may start with "-"
        wait_for(lambda: self.box_text(caption) == text, f"{text!r} typed into {caption!r}",
                 seen=lambda: self.box_text(caption))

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
        """What the window's close button does: WM_DELETE_WINDOW, sent and
        seen through by the X server (sync), again every few seconds while the
        process runs (a program still busy may not have read the first), for
        up to TIMEOUT."""
        x = self.session.x
        protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=self.window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        deadline = time.monotonic() + TIMEOUT
        while self.process.poll() is None and time.monotonic() < deadline:
            try:
                self.window.send_event(event)
                x.sync()
            except Exception as error:  # noqa: BLE001 (the window gone as the process ends)
                print(f"the close request: {error}", flush=True)
            try:
                # How long a request is given before it is sent again: the
                # process's end is what is awaited.
                self.process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                pass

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


def close_message(session, copy, box, what):
    """OK on the message box (Return where it has no button to be found), and
    the box closes."""
    ok_button = Copy._find_in(box, "push button")
    if ok_button is not None:
        copy.click(ok_button)
    else:
        session.xdotool("key", "Return")
    check(wait_for(lambda: copy.message_box() is None, "the message box to close") is not None,
          f"{what}: the message closes")


def failed_calculate(session, copy, tag, inputs, results, says):
    """Calculate with these inputs: a message titled as the window that says
    `says`, the results `results` behind it as a screen reader reads them,
    and OK closes it."""
    for caption, text in zip((IAM, UA0, UAMIN), inputs):
        copy.type_into(caption, text)
    copy.click(copy.control("push button", CALCULATE))
    box = wait_for(copy.message_box, "the message box")
    typed = " / ".join(text or "(empty)" for text in inputs)
    what = f"{tag} {typed}"
    if not check(box is not None, f"{what}: a message titled {TITLE}"):
        return
    texts = texts_of(box)
    check(any(says in t for t in texts), f"{what}: the message says '{says}' ({texts})")
    got = wait_for(lambda: copy.results() == results and copy.results(), "the results behind the message")
    check(got == results, f"{what}: the results read {results} (read {copy.results()})")
    close_message(session, copy, box, what)


# The table's roles as AT-SPI has them.
KINDS = {"button": ("push button",), "textBox": ("text",), "label": ("label",), "picture": ("image",)}


def read_form(copy):
    """The window's controls as a screen reader walks them: the role, name and
    description of each child of the window that is a control, in AT-SPI's
    order."""
    out = []
    for child in copy.controls():
        for kind, roles in KINDS.items():
            if has_role(child, *roles):
                out.append((kind, child.name, child.description))
    return out


def check_reading(copy, tag, stage, when):
    """The controls in the table's reading order, each with its role, name and
    description at this stage ("start", "point" or "comma")."""
    want = [(entry["role"], *entry[stage]) for entry in FORM["reading"]]
    got = wait_for(lambda: read_form(copy) == want and want, f"the controls {when}") or read_form(copy)
    found = set(got)
    for entry, said in zip(FORM["reading"], want):
        check(said in found, f"{tag} {when}: {entry['control']} is a {said[0]} named {said[1]!r}, "
                             f"described {said[2][:40]!r}")
    check([(role, name) for role, name, _ in got] == [(role, name) for role, name, _ in want],
          f"{tag} {when}: the reading order is the table's (read {[name or role for role, name, _ in got]})")


def focused(copy):
    """The role and name of the control that has the focus."""
    for child in copy.controls():
        if child.getState().contains(pyatspi.STATE_FOCUSED):
            return next((kind for kind, roles in KINDS.items() if has_role(child, *roles)), None), child.name
    return None


def named(control):
    """A control of the table as a screen reader finds it: its role and name at start."""
    return READING[control]["role"], READING[control]["start"][0]


# The texts of the announcement events (Qt 6.8 and later announce by an
# event, not by a notification object), in the order they come.
ANNOUNCEMENTS = []


def take_events():
    """Runs the handlers of the accessibility events that have come."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def forget_announcements():
    take_events()
    ANNOUNCEMENTS.clear()


def announced(copy):
    """What the window has said since forget_announcements: its notification's
    name while one is shown, else the last announcement event's text."""
    for child in copy.controls():
        if child.getRole() == pyatspi.ROLE_NOTIFICATION and child.getState().contains(pyatspi.STATE_SHOWING):
            return child.name
    take_events()
    return ANNOUNCEMENTS[-1] if ANNOUNCEMENTS else ""


def run_cases(session, copy, tag, separator):
    """Each case of the table for this decimal separator, by mouse: the
    results, what is announced, the message and the focus after it."""
    for case in FORM["cases"]:
        if case["separator"] != separator:
            continue
        what = f"{tag} {case['what']}, {' / '.join(case['inputs'])}"
        for caption, text in zip(BOX_CAPTIONS, case["inputs"]):
            copy.type_into(caption, text)
        forget_announcements()
        copy.click(copy.control("push button", CALCULATE))
        if not case["message"]:
            got = wait_for(lambda: copy.results() == case["results"] and copy.results(), f"the results of {what}")
            check(got == case["results"], f"{what}: the results read {case['results']} (read {copy.results()})")
            said = wait_for(lambda: announced(copy) == case["announcement"] and case["announcement"])
            check(said == case["announcement"],
                  f"{what}: announced {case['announcement']!r} (the notification says {announced(copy)!r})")
            continue
        box = wait_for(copy.message_box, "the message box")
        if not check(box is not None, f"{what}: a message titled {TITLE}"):
            continue
        texts = texts_of(box)
        check(case["message"] in texts, f"{what}: the message reads {case['message']!r} ({texts})")
        got = wait_for(lambda: copy.results() == case["results"] and copy.results(), "the results behind it")
        check(got == case["results"], f"{what}: the results read {case['results']} (read {copy.results()})")
        check(announced(copy) == "", f"{what}: nothing announced with it (the notification says {announced(copy)!r})")
        close_message(session, copy, box, what)
        copy.activate()
        want = named(case["focus"])
        got = wait_for(lambda: focused(copy) == want and want, "the focus after the message")
        check(got == want, f"{what}: the focus goes to {case['focus']} {want} (found {focused(copy)})")
        if READING[case["focus"]]["role"] == "textBox":
            # Its whole text selected, so that typing replaces it.
            text = copy.control("text", want[1]).queryText()
            whole = (0, text.characterCount)
            got = wait_for(lambda: selection(text) == whole and whole, "the box's text selected")
            check(got == whole, f"{what}: {case['focus']}'s text is selected whole (found {selection(text)})")
        if case["announcement"]:
            # The results it did set, heard once the message is closed.
            said = wait_for(lambda: announced(copy) == case["announcement"] and case["announcement"])
            check(said == case["announcement"],
                  f"{what}: then announced {case['announcement']!r} (the notification says {announced(copy)!r})")


def selection(text):
    """The first selection of an AT-SPI text, as (start, end); None without one."""
    if text.getNSelections() < 1:
        return None
    return tuple(text.getSelection(0))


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
        # Each control at its hand-written place, found by its role and name.
        for control in READING:
            role, name = named(control)
            found = [c for c in copy.controls() if has_role(c, *KINDS[role]) and c.name == name
                     and (READING[control]["start"][1] == "" or c.description == READING[control]["start"][1])]
            if not check(len(found) >= 1, f"{tag} {control}, a {role} named {name!r}, is there"):
                continue
            x, y, cw, ch = copy.device_rect(found[0])
            expected = EXPECTED[control][0 if dpi == 96 else 1]
            check(all(abs(a - b) <= 1 for a, b in zip((x, y, cw, ch), expected)),
                  f"{tag} {control} at {tuple(round(v) for v in (x, y, cw, ch))}, expected {tuple(round(v) for v in expected)}")
        # Roles, names and descriptions, in reading order; the first focus.
        check_reading(copy, tag, "start", "at start")
        copy.activate()
        want = named(FORM["first_focus"])
        got = wait_for(lambda: focused(copy) == want and want, "the first focus")
        check(got == want, f"{tag} the focus starts in {FORM['first_focus']} {want} (found {focused(copy)})")
        check(copy.results() == ("", "", ""), f"{tag} results empty at start (read {copy.results()})")
        for name in (CALCULATE, EXIT):
            button = copy.control("push button", name)
            relations = [r.getRelationType() for r in button.getRelationSet()]
            check(pyatspi.RELATION_CONTROLLER_FOR not in relations,
                  f"{tag} the button {name} controls nothing (relations {relations})")

        # The table, by mouse and by keyboard.
        for iam, ua0, uamin, way, expected in TABLE:
            copy.type_into(IAM, iam)
            if way == "mouse":
                copy.type_into(UA0, ua0)
                copy.type_into(UAMIN, uamin)
                copy.click(copy.control("push button", CALCULATE))
            else:
                # Each key once the focus is where the last one put it.
                for caption, text in ((UA0, ua0), (UAMIN, uamin)):
                    session.xdotool("key", "Tab")
                    copy.wait_focus("textBox", caption)
                    session.xdotool("key", "--clearmodifiers", "ctrl+a")
                    session.xdotool("type", "--delay", "5", text)
                session.xdotool("key", "Tab")
                copy.wait_focus("button", CALCULATE)
                # Enter on the keypad presses the focused button as Space does.
                session.xdotool("key", "KP_Enter" if way == "keypad" else "space")
            got = wait_for(lambda: copy.results() == expected and copy.results(), f"results of {iam}, {ua0}, {uamin}")
            check(got == expected, f"{tag} {iam}, {ua0}, {uamin} by {way} gives {expected} (read {copy.results()})")

        # Enter and Esc in a box press nothing, as the table's desktop rule says.
        desktop = FORM["hosts"]["desktop"]
        before = copy.results()
        copy.type_into(IAM, "999")
        for caption in (IAM, UA0, UAMIN):
            copy.click(copy.box(caption))
            copy.wait_focus("textBox", caption)
            session.xdotool("key", "Return", "KP_Enter", "Escape")
        # The window handles its input in order: once a click after the keys
        # has moved the focus, the keys have been handled, and a computation
        # they started would have set the results.
        copy.click(copy.box(IAM))
        copy.wait_focus("textBox", IAM)
        check(desktop["enter_in_box"] == "" and copy.results() == before and copy.process.poll() is None,
              f"{tag} Enter and Esc in the boxes compute nothing")

        # Iam = 0: the message, titled as the window and naming the Iam box;
        # the results of the Calculate before it are emptied; then the
        # program goes on.
        check(before == TABLE[-1][-1], f"{tag} the results of the last row stand before Iam = 0 ({before})")
        failed_calculate(session, copy, tag, ("0", TABLE[-1][1], TABLE[-1][2]), ("", "", ""),
                         CASES[("Iam is 0", ".")]["message"])
        # The table's cases: results, announcements, messages and the focus after them.
        run_cases(session, copy, tag, ".")
        success = CASES[("success", ".")]
        for caption, text in zip(BOX_CAPTIONS, success["inputs"]):
            copy.type_into(caption, text)
        copy.click(copy.control("push button", CALCULATE))
        check(wait_for(lambda: copy.results() == success["results"], "results after the message") is not None,
              f"{tag} Calculate works after the message")
        check_reading(copy, tag, "point", "after Calculate of 300 / 400 / 60")

        # Exit ends the process with status 0, as the table's desktop rule says.
        copy.click(copy.control("push button", EXIT))
        check(desktop["exit"] == "ends" and copy.exit_status() == 0, f"{tag} Exit ends the process with status 0")

        # Two copies side by side; the window's close ends each with status 0.
        first = session.start()
        second = session.start(LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
        # No window manager places the second window: put it beside the first.
        session.xdotool("windowmove", "--sync", str(second.window.id), "1200", "0")
        wait_for(lambda: second.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x > 0,
                 "the second window in its new place")
        first.type_into(IAM, "300")
        first.type_into(UA0, "400")
        first.type_into(UAMIN, "60")
        first.click(first.control("push button", CALCULATE))
        wait_for(lambda: first.results()[0], "the first copy's results")
        check(first.results() == ("4533.3", "43.3", "14.3") and second.results() == ("", "", ""),
              f"{tag} two copies run side by side, independently")
        for caption, text in ((IAM, "300"), (UA0, "400"), (UAMIN, "60")):
            second.type_into(caption, text)
        session.xdotool("key", "Tab")
        second.wait_focus("button", CALCULATE)
        session.xdotool("key", "space")
        got = wait_for(lambda: second.results()[0] and second.results(), "the second copy's results")
        check(got == ("4533,3", "43,3", "14,3"), f"{tag} under a Russian locale the results use a comma ({got})")
        # There a typed comma is the decimal point, and a point still is one.
        for iam, ua0, uamin, expected in (("12,5", "400", "60", ("108800", "1,8", "0,6")),
                                          ("300,5", "400,7", "60,1", ("4533,8", "43,5", "14,3")),
                                          ("12.5", "400", "60", ("108800", "1,8", "0,6"))):
            for caption, text in ((IAM, iam), (UA0, ua0), (UAMIN, uamin)):
                second.type_into(caption, text)
            session.xdotool("key", "Tab")
            second.wait_focus("button", CALCULATE)
            session.xdotool("key", "space")
            got = wait_for(lambda: second.results() == expected and second.results(), f"results of {iam}")
            check(got == expected, f"{tag} under a Russian locale {iam}, {ua0}, {uamin} gives {expected} "
                                   f"(read {second.results()})")
        # A failure empties what it did not reach; a box with no number is told so.
        failed_calculate(session, second, f"{tag} ru_RU", ("120", "0", "50"), ("-1666,7", "-2,6", ""),
                         CASES[("Ua0 is 0", ",")]["message"])
        failed_calculate(session, second, f"{tag} ru_RU", ("abc", "300", "30"), ("", "", ""),
                         CASES[("Iam holds no number", ".")]["message"])
        failed_calculate(session, second, f"{tag} ru_RU", ("120", "", "50"), ("-1666,7", "-2,6", ""),
                         CASES[("Ua0 holds no number", ".")]["message"])
        run_cases(session, second, f"{tag} ru_RU", ",")
        for caption, text in zip(BOX_CAPTIONS, ("300", "400", "60")):
            second.type_into(caption, text)
        second.click(second.control("push button", CALCULATE))
        wait_for(lambda: second.results()[0] == "4533,3", "the results under a Russian locale")
        check_reading(second, f"{tag} ru_RU", "comma", "under a Russian locale after Calculate of 300 / 400 / 60")
        # Qt's own texts in Russian too: the buttons' actions.
        actions = second.control("push button", CALCULATE).queryAction()
        described = [actions.getDescription(i) for i in range(actions.nActions)]
        check(described and all(any("а" <= c.lower() <= "я" for c in d) for d in described),
              f"{tag} under a Russian locale the button's actions are described in Russian ({described})")
        actions = first.control("push button", CALCULATE).queryAction()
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
    iam = copy.box(IAM)
    copy.click(iam)
    copy.wait_focus("textBox", IAM)
    session.xdotool("key", "--clearmodifiers", "ctrl+v")
    # Megabytes through the clipboard, the box and the accessibility bus take
    # their time on a busy machine: these waits are given five times as long.
    wait_for(lambda: iam.queryText().characterCount >= len(text), "the pasted text", timeout=5 * TIMEOUT,
             seen=lambda: f"{iam.queryText().characterCount} characters")
    wait_for(lambda: copy.device_rect(copy._find_in(copy.frame, "text", UA0)), "the window to answer again",
             timeout=5 * TIMEOUT)
    copy.type_into(UA0, "400")
    copy.type_into(UAMIN, "60")
    copy.click(copy.control("push button", CALCULATE))
    got = wait_for(lambda: copy.results()[0] and copy.results(), "results with the pasted box", timeout=5 * TIMEOUT)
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
    copy.type_into(IAM, "120000")
    copy.type_into(UA0, "1000000")
    copy.type_into(UAMIN, "30")
    copy.click(copy.control("push button", CALCULATE))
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
    copy.click(copy.box(IAM))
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

    # A double-click selects the whole result, its exponent's "E+" and all,
    # and offers it as the primary selection.
    label = copy.result_labels()["Pa (W)"]
    x, y, w, h = copy.device_rect(label)
    session.xdotool("mousemove", "--sync", str(int(-origin.x + x + w * 3 / 4)), str(int(-origin.y + y + h / 2)),
                    "click", "--repeat", "2", "--delay", "80", "1")
    primary = lambda: subprocess.run(["xclip", "-o", "-selection", "primary"], env=session.env, capture_output=True,
                                     timeout=10).stdout.decode("utf-8", "replace")
    got = wait_for(lambda: primary() == want[2] and want[2], "the double-clicked result")
    check(got == want[2], f"{tag} a double-click on {want[2]} selects all of it (primary selection {primary()!r})")

    # The menu key and Shift+F10 in a box open the copy menu; its last item
    # copies all three as one line, the focus left in the box.
    line = FORM["copy_menu"][-1]
    whole = "; ".join(f"{c} {v}" for c, v in zip(RESULT_CAPTIONS, want))
    for keys in ("Menu", "shift+F10"):
        copy.click(copy.box(UA0))
        subprocess.run(["xclip", "-selection", "clipboard", "-loops", "1"], input=b"nothing yet", env=session.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        before = shown_windows()
        session.xdotool("key", keys)
        check(wait_for(lambda: shown_windows() - before, "the keyboard's menu") is not None,
              f"{tag} {keys} in a box opens a menu")
        session.xdotool("key", *["Down"] * len(FORM["copy_menu"]), "Return")
        copied = wait_for(lambda: clipboard(session) == whole and whole, "all three copied")
        check(copied == whole, f"{tag} {keys}, {line['words']!r}: the clipboard holds {clipboard(session)!r}")
        now = [c.name for c in copy.controls() if c.getState().contains(pyatspi.STATE_FOCUSED)]
        check(now == [UA0], f"{tag} {keys}: the focus stays in {UA0} ({now})")
    copy.close_window()
    copy.exit_status()


if __name__ == "__main__":
    try:
        for dpi in (96, 120):
            run_at(dpi)
    finally:
        DESKTOP.close()
    sys.exit(finish())

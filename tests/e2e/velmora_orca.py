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

import os
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
from harness import check, read_expected_form  # noqa: E402
from screen_reader import Session, click_heard, find, focused_name, wait_for  # noqa: E402

TITLE = "Velmora V1.1"
# What the window must say (tests/expected.json, written out by hand).
FORM = read_expected_form()
READING = {entry["control"]: entry for entry in FORM["reading"]}
BOX_NAMES = [READING[box]["start"][0] for box in ("Text1", "Text2", "Text3")]
CALCULATE = READING["Command1"]["start"][0]
CASES = {(case["what"], case["separator"]): case for case in FORM["cases"]}

VELMORA = os.path.abspath(sys.argv[1])
# The run's files, Orca's debug output among them, kept until the next run
# where a folder is given.
SESSION = Session(sys.argv[2] if len(sys.argv) > 2 else None)
import pyatspi  # noqa: E402  (the session has checked that it loads)


def main():
    log = SESSION.start_orca()
    if log is None:
        return

    velmora = SESSION.start([VELMORA], env=dict(SESSION.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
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

    xdotool = SESSION.xdotool

    # The window given the keyboard, as a window manager does when it shows
    # it: the focus is heard in the first box of the table.
    mark = log.mark()
    SESSION.focus_window(f"^{TITLE}$")
    first = READING[FORM["first_focus"]]["start"][0]
    said = log.wait_said(first, mark)
    check(said is not None and "text" in said, f"the focus starts in the box {first!r} ({said!r})")

    # Flat review, which Orca lays out by place: it starts at the line of the
    # focus, "Iam (mA)" and its box; line by line down it reads the column on
    # the right row by row, each row from the left, as the table's reading
    # order has the controls, and ends at the attribution. An empty result is
    # no text to read; a later Orca reads it by its description instead. The
    # chart, taller than the column and its top above it, is the window's top
    # line.
    def review(*keys):
        """The line read after the keys (each key pressed once Orca has read
        the line of the one before)."""
        mark = log.mark()
        xdotool("key", *keys)
        return log.wait_utterance(mark)

    def review_to(want, *keys):
        """The line `want` read after the keys (a key's own name, which a
        later Orca echoes, let pass), or the first thing said."""
        mark = log.mark()
        xdotool("key", *keys)
        said = log.wait_utterance(mark, want)
        return said if said is not None else next(iter(log.utterances(mark)), None)

    controls = [entry for entry in FORM["reading"] if entry["role"] != "picture"]
    names = [entry["start"][0] for entry in controls if entry["start"][0]]
    # Line by line down until the last line, the attribution, is read (or
    # more lines than the window has controls).
    lines = [review("KP_Up")]
    while lines[-1] is not None and lines[-1].strip() != names[-1] and len(lines) < len(FORM["reading"]):
        lines.append(review("KP_Page_Up"))
    lines = [line for line in lines if line is not None]
    named_or_described = [entry["start"][0] or entry["start"][1] for entry in controls]
    check(lines and lines[0].startswith(first), f"flat review starts at {first!r} ({lines[:1]})")
    check(" ".join(lines) in (" ".join(names), " ".join(named_or_described)),
          f"flat review reads the controls line by line in the table's order ({lines})")
    chart = READING["Image1"]["start"][0]
    top = review_to(chart, "Insert+KP_Home")
    check(top == chart, f"the top line of flat review is the chart, {chart!r} ({top!r})")
    end = review_to(names[-1], "Insert+KP_Page_Up")
    check(end == names[-1], f"and its end is {names[-1]!r} ({end!r})")
    # Out of flat review, and into the last box by a click.
    mark = log.mark()
    xdotool("key", "KP_Subtract")
    check(log.wait_said("Leaving flat review", mark) is not None, "Orca leaves flat review")
    said, how = click_heard(SESSION, log, boxes[2], BOX_NAMES[2])
    check(said is not None and "text" in said,
          f"a click in the last box takes Orca there, heard by its caption {how} ({said!r})")

    # Each box is heard by its caption as the keyboard's focus comes to it.
    # (A second click so soon can reach Orca before the focus does; Orca then
    # takes the focus to the box as it handles the click, silently.)
    mark = log.mark()
    xdotool("key", "shift+Tab", "shift+Tab")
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
        wait_for(lambda: [b.queryText().getText(0, -1) for b in boxes] == [iam, ua0, uamin], "the boxes filled",
                 seen=lambda: [b.queryText().getText(0, -1) for b in boxes])

    # Calculate by Space and by Return, on the focused button; the same
    # results again are heard again.
    cases = [
        (CASES[("success", ".")]["inputs"], "space", CASES[("success", ".")]["announcement"]),
        (("200", "300", "120"), "Return", "Raa (Ohm) 3600, Pout (W) 15.3, Pa (W) 10.1."),
        (("200", "300", "120"), "Return", "Raa (Ohm) 3600, Pout (W) 15.3, Pa (W) 10.1."),
    ]
    calculate = find(frame, pyatspi.ROLE_PUSH_BUTTON, CALCULATE)

    def on_calculate():
        """The focus on Calculate before a key presses it."""
        return check(calculate is not None and wait_for(lambda: calculate.getState().contains(pyatspi.STATE_FOCUSED),
                                                        "the focus on Calculate", seen=lambda: focused_name(frame)),
                     f"the focus is on Calculate ({focused_name(frame)!r})")

    for inputs, key, results in cases:
        fill(*inputs)
        if not on_calculate():
            return
        mark = log.mark()
        xdotool("key", key)
        said = log.wait_said(results, mark)
        check(said is not None, f"{key} on Calculate with {', '.join(inputs)}: heard {said!r}"
              + ("" if said else f"; Orca said only {log.spoken(mark)}"))

    # A failure: its message is heard, and OK closes it.
    failure = CASES[("Iam is 0", ".")]
    fill(*failure["inputs"])
    if not on_calculate():
        return
    mark = log.mark()
    xdotool("key", "space")
    said = log.wait_said(failure["message"].split("\n")[0], mark)
    check(said is not None and " ".join(failure["message"].split()) in said,
          f"Iam = 0: the message is heard ({said!r})")
    check(not any("Raa (Ohm)" in s for s in log.spoken(mark)), "and no results with it")
    # Return closes it: the focus is heard back in Iam's box, and nothing of
    # results, since the calculation set none (judged below, once the next
    # Calculate has given Orca the time to say anything it had queued).
    closed = log.mark()
    xdotool("key", "Return")
    # With no window manager here, the window is given the keyboard back as
    # one would give it; its box's text is heard selected.
    SESSION.focus_window(f"^{TITLE}$")
    said = log.wait_said("selected", closed)
    check(said is not None, f"Iam = 0: once the message is closed Iam's text is heard selected ({said!r})")

    # A failure after two results: the message alone while it is up, the two
    # results heard once it is closed.
    partial = CASES[("Ua0 is 0", ".")]
    fill(*partial["inputs"])
    mark = log.mark()
    xdotool("key", "Tab", "Tab", "Tab")
    log.wait_said(CALCULATE, mark)
    check(not any("Raa (Ohm)" in s for s in log.spoken(closed)),
          f"Iam = 0: no results heard after the message (Orca said {log.spoken(closed)})")
    mark = log.mark()
    xdotool("key", "space")
    said = log.wait_said(partial["message"].split("\n")[0], mark)
    check(said is not None and " ".join(partial["message"].split()) in said,
          f"Ua0 = 0: the message is heard ({said!r})")
    check(not any(partial["announcement"] in s for s in log.spoken(mark)), "and not the results with it")
    mark = log.mark()
    xdotool("key", "Return")
    SESSION.focus_window(f"^{TITLE}$")
    said = log.wait_said(partial["announcement"], mark)
    check(said is not None, f"Ua0 = 0: once the message is closed {partial['announcement']!r} is heard"
          + ("" if said else f"; Orca said only {log.spoken(mark)}"))


if __name__ == "__main__":
    SESSION.run(main)

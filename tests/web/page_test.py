"""The page end to end in a real browser, by real input: every control's
place, caption and font, focus and Tab, Calculate by mouse, Space and Enter,
Enter and Esc in a box, Exit, both failure messages in their dialog, the live
announcement, the decimal separator of the browser's language, a phone's
viewport; in Chromium also the faces drawn, the accessibility tree, a 1.25
scale and the page offline after its first load from a local server.
    page_test.py chromium|firefox BUILD_DIR EXPECTED_LAYOUT_H
Exits 0 when every check passed, 77 when a browser or driver is missing."""

import functools
import http.server
import pathlib
import re
import sys
import threading
import urllib.request

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browsers  # noqa: E402
from browsers import ENTER, ESCAPE, SHIFT, SPACE, TAB  # noqa: E402
from harness import read_expected_layout  # noqa: E402

# Written out by hand: what the window shows and says.
TITLE = "Velmora V1.1"
CAPTIONS = {"Command2": "Выход", "Command1": "Рассчитать", "Label10": "Pa (W)", "Label9": "Push-Pull",
            "Label8": "Velmora", "Label6": "Pout (W)", "Label4": "Raa (Ohm)", "Label3": "Uamin (V)",
            "Label2": "Ua0 (V)", "Label1": "Iam (mA)"}
BOX_NAMES = {"Text1": "Iam (mA)", "Text2": "Ua0 (V)", "Text3": "Uamin (V)"}
RESULT_DESCRIPTIONS = {"Label5": "Raa (Ohm)", "Label7": "Pout (W)", "Label11": "Pa (W)"}
IAM_ZERO = ("Ток Iam не может быть равен 0: на него делится расчёт Raa.\n"
            "Введите в поле «Iam (mA)» число, отличное от нуля.")
UA0_ZERO = ("Напряжение Ua0 не может быть равно 0: на него делится расчёт Pa.\n"
            "Введите в поле «Ua0 (V)» число, отличное от нуля.")
TYPICAL = ("300", "400", "60")
TYPICAL_SHOWN = ("4533.3", "43.3", "14.3")
SEPARATORS = {"en-GB": ".", "ru-RU": ",", "de-DE": ","}


class Checks:
    def __init__(self, browser_name):
        self.prefix = browser_name
        self.passed = 0
        self.failed = []

    def __call__(self, name, ok, detail=""):
        name = "%s: %s" % (self.prefix, name)
        if ok:
            self.passed += 1
            print("ok: " + name)
        else:
            self.failed.append(name)
            print("FAIL: %s\n      %s" % (name, detail))
        return ok

    def equal(self, name, got, want):
        return self(name, got == want, "got %r, want %r" % (got, want))


class Server:
    """The build folder over HTTP on the loopback, until stopped."""

    def __init__(self, root):
        handler = functools.partial(Quiet, directory=str(root))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def shown(values, separator):
    return [v.replace(".", separator) for v in values]


def state(b):
    """Every control's caption or text, the focus, the dialog."""
    return b.js("""
        const texts = {};
        for (const e of document.querySelectorAll('main > :not(img)'))
            texts[e.id] = e.localName === 'input' ? e.value : e.textContent;
        const d = document.getElementById('message');
        return {texts, focus: document.activeElement ? document.activeElement.id : null, dialog: d.open,
                title: document.getElementById('message-title').textContent,
                message: document.getElementById('message-text').textContent,
                inForm: document.querySelector('main').contains(document.activeElement),
                inDialog: d.contains(document.activeElement)};""")


def results(b):
    return [state(b)["texts"][n] for n in ("Label5", "Label7", "Label11")]


def start_state():
    return {name: CAPTIONS.get(name, "") for name in
            ["Command2", "Command1", "Text3", "Text2", "Text1", "Label11", "Label10", "Label9", "Label8",
             "Label7", "Label6", "Label5", "Label4", "Label3", "Label2", "Label1"]}


def load(b, url):
    b.open(url)
    return b.wait("return document.documentElement.dataset.ready !== undefined;")


def type_inputs(b, values):
    for box, value in zip(("Text1", "Text2", "Text3"), values):
        b.type_into(box, value)


def rects(b):
    return b.js("""
        const main = document.querySelector('main').getBoundingClientRect();
        const out = {};
        for (const e of document.querySelectorAll('main > *')) {
            const r = e.getBoundingClientRect();
            out[e.id] = [r.left - main.left, r.top - main.top, r.width, r.height];
        }
        out.main = [main.left, main.top, main.width, main.height];
        return out;""")


def close_to(got, want, tolerance):
    return all(abs(g - w) <= tolerance for g, w in zip(got, want))


def key_paths(b, check, url, layout, separator):
    places, client, twelve = layout
    check("loads and starts", load(b, url))
    check.equal("title", b.js("return document.title;"), TITLE)

    at = rects(b)
    for name, (at96, _) in places.items():
        check.equal("%s at its rectangle" % name, [round(v, 3) for v in at[name]], list(at96))
    check.equal("the form is the client area", [round(v, 3) for v in at["main"][2:]], list(client[2:]))
    check.equal("captions and texts at start", state(b)["texts"], start_state())
    fonts = b.js("""const out = {};
        for (const e of document.querySelectorAll('main > :not(img)')) {
            const s = getComputedStyle(e); out[e.id] = [s.fontSize, s.fontWeight, s.fontStyle];
        }
        return out;""")
    for name, font in sorted(fonts.items()):
        check.equal("%s in bold at %s pt" % (name, "12" if name in twelve else "9.75"), font,
                    ["16px" if name in twelve else "13px", "700", "normal"])

    check.equal("focus starts in Text1", b.wait(
        "return document.activeElement.id === 'Text1' && 'Text1';", timeout=5), "Text1")
    visited = []
    for _ in range(4):
        b.keys([TAB])
        visited.append(state(b)["focus"])
    check.equal("Tab visits the boxes, then the buttons", visited, ["Text2", "Text3", "Command1", "Command2"])
    b.keys([TAB])
    check("Tab after Exit leaves the form", not state(b)["inForm"], state(b))
    b.new_page(url)
    b.wait("return document.documentElement.dataset.ready !== undefined;")
    b.js("document.getElementById('Text2').focus();")
    b.keys([TAB], modifier=SHIFT)
    check.equal("Shift+Tab goes back", state(b)["focus"], "Text1")

    want = shown(TYPICAL_SHOWN, separator)
    type_inputs(b, TYPICAL)
    b.click("Command1")
    check.equal("Calculate by mouse", results(b), want)
    check.equal("results announced", b.wait(
        "const t = document.getElementById('announce').textContent; return t || null;"),
        "Raa (Ohm) %s; Pout (W) %s; Pa (W) %s" % tuple(want))
    b.js("""window.said = [];
        new MutationObserver(() => said.push(document.getElementById('announce').textContent))
            .observe(document.getElementById('announce'), {childList: true, characterData: true, subtree: true});""")
    b.click("Command1")
    check.equal("the same results announced again", b.wait(
        "return said.length >= 2 ? said.slice(-2) : null;"), ["", "Raa (Ohm) %s; Pout (W) %s; Pa (W) %s" % tuple(want)])

    b.click("Command2")
    after = state(b)
    check.equal("Exit by mouse gives the start state", after["texts"], start_state())
    check.equal("after Exit the focus is in Text1", after["focus"], "Text1")

    type_inputs(b, TYPICAL)
    b.keys([TAB])
    check.equal("Tab from Text3 reaches Calculate", state(b)["focus"], "Command1")
    b.keys([SPACE])
    check.equal("Calculate by Space", results(b), want)
    b.keys([TAB, ENTER])
    check.equal("Exit by Enter", state(b)["texts"], start_state())
    type_inputs(b, TYPICAL)
    b.keys([TAB, ENTER])
    check.equal("Calculate by Enter", results(b), want)

    b.click("Command2")
    type_inputs(b, TYPICAL)
    b.keys([ENTER, ESCAPE])
    now = state(b)
    check("Enter and Esc in a box do nothing",
          now["texts"]["Label5"] == "" and not now["dialog"] and now["focus"] == "Text3"
          and now["texts"]["Text3"] == "60", now)

    type_inputs(b, ("0", "400", "60"))
    b.click("Command1")
    now = state(b)
    check("Iam = 0: a modal message", now["dialog"] and b.js(
        "return document.getElementById('message').matches(':modal');"), now)
    check.equal("Iam = 0: its title and text", [now["title"], now["message"]], [TITLE, IAM_ZERO])
    check("Iam = 0: the message takes the focus", now["inDialog"], now)
    check.equal("Iam = 0: no result is set", results(b), ["", "", ""])
    b.keys([ENTER])
    now = state(b)
    check("Enter closes the message and the focus comes back", not now["dialog"] and now["focus"] == "Command1", now)

    type_inputs(b, TYPICAL)
    b.click("Command1")
    type_inputs(b, ("100", "0", "50"))
    b.click("Command1")
    now = state(b)
    check.equal("Ua0 = 0: its message", [now["dialog"], now["message"]], [True, UA0_ZERO])
    check.equal("Ua0 = 0: the results before it set, the last kept", results(b),
                shown(("-2000", "-2.1", "14.3"), separator))
    b.keys([ESCAPE])
    now = state(b)
    check("Esc closes the message and the focus comes back", not now["dialog"] and now["focus"] == "Command1", now)


def phone(b, check, url, layout, width, height, set_viewport, press):
    places, client, _ = layout
    set_viewport(width, height)
    load(b, url)
    scale = width / client[2]
    at = rects(b)
    check("phone: the form scales to the width", close_to(at["main"][2:], [width, client[3] * scale], 0.5), at["main"])
    check("phone: nothing to scroll sideways",
          b.js("return document.scrollingElement.scrollWidth;") <= width)
    misplaced = [name for name, (at96, _) in places.items()
                 if not close_to(at[name], [v * scale for v in at96], 0.5)]
    check.equal("phone: every control where the form has it, scaled", misplaced, [])
    type_inputs(b, TYPICAL)
    b.js("window.pointers = []; document.getElementById('Command1')"
         ".addEventListener('pointerdown', e => pointers.push(e.pointerType));")
    press("Command1")
    check.equal("phone: Calculate by a tap", [b.js("return pointers;"), results(b)], [["touch"], list(TYPICAL_SHOWN)])


def chromium_only(check, url, server_url, layout):
    places = layout[0]
    b = browsers.Chromium()
    try:
        load(b, url)
        b.cdp("DOM.enable")
        b.cdp("CSS.enable")
        b.js("document.getElementById('Text1').value = '300';"
             "document.getElementById('Label5').textContent = '4533.3';"
             "return document.body.offsetHeight;")  # laid out, so that the faces are chosen
        # A box's text is in the browser's own shadow tree, under the input.
        nodes = {}

        def walk(node):
            attributes = node.get("attributes", [])
            if "id" in attributes:
                nodes[attributes[attributes.index("id") + 1]] = node
            for child in node.get("children", []) + node.get("shadowRoots", []):
                walk(child)
        walk(b.cdp("DOM.getDocument", depth=-1, pierce=True)["root"])
        for name in ("Command1", "Text1", "Label1", "Label5"):
            node = nodes[name]
            if node["localName"] == "input":
                node = node["shadowRoots"][0]["children"][0]
            faces = [f["familyName"] for f in b.cdp("CSS.getPlatformFontsForNode", nodeId=node["nodeId"])["fonts"]]
            check.equal("%s drawn in Liberation Sans" % name, faces, ["Liberation Sans"])
        load(b, url)

        def tree():
            nodes = b.cdp("Accessibility.getFullAXTree")["nodes"]
            out = []
            for n in nodes:
                if n.get("ignored"):
                    continue
                props = {p["name"]: p["value"].get("value") for p in n.get("properties", [])}
                out.append((n.get("role", {}).get("value"), n.get("name", {}).get("value", ""),
                            n.get("description", {}).get("value", ""), props))
            return out

        nodes = tree()
        for box, caption in BOX_NAMES.items():
            check("accessibility: a text box named %r" % caption, any(
                role == "textbox" and name == caption for role, name, _, _ in nodes))
        for button in ("Рассчитать", "Выход"):
            check("accessibility: a button named %r" % button, any(
                role == "button" and name == button for role, name, _, _ in nodes))
        for result, caption in RESULT_DESCRIPTIONS.items():
            check("accessibility: a result described by %r" % caption, any(
                role == "status" and desc == caption for role, _, desc, _ in nodes))
        check("accessibility: the chart is an image with a text", any(
            role in ("image", "img") and len(name) > 10 for role, name, _, _ in nodes))
        check("accessibility: the form is the main region, named by the title", any(
            role == "main" and name == TITLE for role, name, _, _ in nodes))
        check("accessibility: a polite live region", any(
            props.get("live") == "polite" and role not in ("status",) for role, _, _, props in nodes), nodes)
        type_inputs(b, ("0", "1", "1"))
        b.click("Command1")
        check("accessibility: the message is a modal dialog named by the title, described by its text", any(
            role == "dialog" and name == TITLE and desc == IAM_ZERO.replace("\n", " ") and props.get("modal") for role, name, desc, props
            in tree()))
        check.equal("no console errors from a file", b.console_errors(), [])
    finally:
        b.close()

    b = browsers.Chromium(scale=1.25)
    try:
        load(b, url)
        check.equal("1.25: the device's pixel ratio", b.js("return devicePixelRatio;"), 1.25)
        at = rects(b)
        wrong = []
        for name, (at96, at120) in places.items():
            left, top, width, height = at[name]
            # Device edges at 1.25, halves up: what the same rectangle is at 120 dpi.
            edges = [int(v * 1.25 + 0.5) for v in (left, top, left + width, top + height)]
            device = [edges[0], edges[1], edges[2] - edges[0], edges[3] - edges[1]]
            if [round(v, 3) for v in at[name]] != list(at96) or device != list(at120):
                wrong.append((name, at[name], device))
        check.equal("1.25: CSS rectangles as at 96 dpi, device pixels as at 120 dpi", wrong, [])
        type_inputs(b, TYPICAL)
        b.click("Command1")
        check.equal("1.25: Calculate", results(b), list(TYPICAL_SHOWN))
    finally:
        b.close()

    b = browsers.Chromium()
    try:
        b.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

        def viewport(width, height):
            b.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=3, mobile=True)
        phone(b, check, url, layout, 360, 740, viewport, b.touch)
    finally:
        b.close()

    for language in ("ru-RU", "de-DE"):
        b = browsers.Chromium(language=language)
        try:
            load(b, url)
            type_inputs(b, TYPICAL)
            b.click("Command1")
            check.equal("%s: the separator of the language" % language, results(b),
                        shown(TYPICAL_SHOWN, SEPARATORS[language]))
        finally:
            b.close()

    offline(browsers.Chromium(), check, server_url, manifest=True)


def offline(b, check, server, manifest):
    try:
        url = server.url + "index.html"
        load(b, url)
        controlled = b.wait("""return navigator.serviceWorker.ready.then(() => {
                if (!navigator.serviceWorker.controller) location.reload();
                return !!navigator.serviceWorker.controller; });""", timeout=20)
        if not controlled:
            load(b, url)
            controlled = b.wait("return !!navigator.serviceWorker.controller;", timeout=20)
        check("served: a service worker controls the page", controlled)
        if manifest:
            got = b.cdp("Page.getAppManifest")
            check.equal("served: the manifest parses", got.get("errors"), [])
            check("served: the manifest names the program and has the icon",
                  '"name": "Velmora"' in got.get("data", "") and "image/x-icon" in got.get("data", ""))
            # Browsers offer to install a page only with an icon of 144 px or more.
            check("served: the manifest has the icon at 256 px, for installing",
                  '"sizes": "256x256", "type": "image/png"' in got.get("data", ""))
            check.equal("no console errors when served", b.console_errors(), [])
        server.stop()
        try:
            urllib.request.urlopen(server.url, timeout=5)
            check("offline: the server is gone", False)
        except OSError:
            pass
        check("offline: the page loads again", load(b, url))
        type_inputs(b, TYPICAL)
        b.click("Command1")
        check.equal("offline: Calculate", results(b), list(TYPICAL_SHOWN))
    finally:
        b.close()


def main():
    which, build, expected = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
    page = build / "index.html"
    if not page.exists():
        print("no page at %s: build the web preset first" % page)
        return 1
    layout = read_expected_layout(expected)
    url = page.resolve().as_uri()
    check = Checks(which)
    server = Server(build)
    try:
        if which == "chromium":
            b = browsers.Chromium(language="en-GB")
            try:
                key_paths(b, check, url, layout, ".")
            finally:
                b.close()
            chromium_only(check, url, server, layout)
        else:
            b = browsers.Firefox(language="en-GB")
            try:
                key_paths(b, check, url, layout, ".")
                phone(b, check, url, layout, 360, 740, b.viewport, b.touch)
            finally:
                b.close()
            b = browsers.Firefox(language="ru-RU")
            try:
                load(b, url)
                type_inputs(b, TYPICAL)
                b.click("Command1")
                check.equal("ru-RU: the separator of the language", results(b), shown(TYPICAL_SHOWN, ","))
            finally:
                b.close()
            offline(browsers.Firefox(), check, server, manifest=False)
    except Exception as error:  # a browser that failed under the test is a failure, told plainly
        check("ran to the end", False, repr(error))
    print("%s: %d passed, %d failed" % (which, check.passed, len(check.failed)))
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())

"""The page end to end in a real browser, by real input: every control's
place, caption and font, focus and Tab, Calculate by mouse, Space and Enter,
Enter in a box, Esc in a box, Exit, the failure messages in their dialog with the
results they empty, the live announcement, the decimal separator of the
browser's language in the results and in typed numbers, a phone's viewport,
the page's Content-Security-Policy (its own scripts by their hashes, and
nothing injected runs); in Chromium also the faces drawn, the accessibility
tree, a 1.25 scale and the page offline after its first load from a local
server.
    page_test.py chromium|firefox BUILD_DIR EXPECTED_JSON
Exits 0 when every check passed, 77 when a browser or driver is missing."""

import base64
import functools
import hashlib
import json
import html.parser
import http.server
import pathlib
import re
import sys
import threading
import urllib.request

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browsers  # noqa: E402
from browsers import DOWN, END, ENTER, ESCAPE, HOME, SHIFT, SPACE, TAB, UP  # noqa: E402
from harness import read_expected_form, read_expected_layout  # noqa: E402

# What the window shows and says, from the one table every front end is
# checked against (tests/expected.json).
FORM = read_expected_form()
TITLE = "Velmora V1.1"
# A caption's text is what the table names it by at start.
CAPTIONS = {r["control"]: r["start"][0] for r in FORM["reading"] if r["role"] in ("label", "button") and r["start"][0]}


def case(what, separator="."):
    return next(c for c in FORM["cases"] if c["what"] == what and c["separator"] == separator)


IAM_ZERO = case("Iam is 0")["message"]
UA0_ZERO = case("Ua0 is 0")["message"]
IAM_NO_NUMBER = case("Iam holds no number")["message"]
UA0_NO_NUMBER = case("Ua0 holds no number")["message"]
TYPICAL = case("success")["inputs"]
TYPICAL_SHOWN = case("success")["results"]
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

    check.equal("the first focus is the table's", b.wait(
        "return document.activeElement.id === arguments[0] && arguments[0];", FORM["first_focus"]),
        FORM["first_focus"])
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
    said = case("success", separator)["announcement"]
    check.equal("results announced", b.wait(
        "const t = document.getElementById('announce').textContent; return t || null;"), said)
    b.js("""window.said = [];
        new MutationObserver(() => said.push(document.getElementById('announce').textContent))
            .observe(document.getElementById('announce'), {childList: true, characterData: true, subtree: true});""")
    b.click("Command1")
    check.equal("the same results announced again", b.wait(
        "return said.length >= 2 ? said.slice(-2) : null;"), ["", said])

    b.click("Command2")
    after = state(b)
    check.equal("Exit by mouse gives the start state, as the table's page rule says",
                [FORM["hosts"]["page"]["exit"], after["texts"]], ["starts over", start_state()])
    check.equal("after Exit the focus is where it starts", after["focus"], FORM["first_focus"])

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
    check("Enter in a box presses what the table's page rule says, Esc does nothing",
          FORM["hosts"]["page"]["enter_in_box"] == "Command1" and now["texts"]["Label5"] == want[0]
          and not now["dialog"] and now["focus"] == "Text3"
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
    b.wait("return document.activeElement && document.activeElement.id === arguments[0];", case('Iam is 0')["focus"])
    now = state(b)
    check("Enter closes the message, the focus in the box it names",
          not now["dialog"] and now["focus"] == case("Iam is 0")["focus"], now)

    type_inputs(b, TYPICAL)
    b.click("Command1")
    check("the results are announced before the failure", b.wait(
        "return document.getElementById('announce').textContent.startsWith('Raa');"))
    type_inputs(b, ("100", "0", "50"))
    b.click("Command1")
    now = state(b)
    check.equal("Ua0 = 0: its message", [now["dialog"], now["message"]], [True, UA0_ZERO])
    check.equal("Ua0 = 0: the results before it set, the last emptied", results(b),
                shown(("-2000", "-2.1", ""), separator))
    check.equal("Ua0 = 0: what was announced is taken back", b.js(
        "return document.getElementById('announce').textContent;"), "")
    b.keys([ESCAPE])
    b.wait("return document.activeElement && document.activeElement.id === arguments[0];", case('Ua0 is 0')["focus"])
    now = state(b)
    check("Esc closes the message, the focus in the box it names",
          not now["dialog"] and now["focus"] == case("Ua0 is 0")["focus"], now)

    # A box with no number at all is told as such; nothing of the last results stays.
    for typed in ("", "abc", "-", "."):
        type_inputs(b, TYPICAL)
        b.click("Command1")
        failure(b, check, "Iam %r: no number, every result emptied" % typed, (typed, "300", "30"), IAM_NO_NUMBER,
                ["", "", ""])
    failure(b, check, "Ua0 'V': no number, Pa emptied", ("100", "V", "50"), UA0_NO_NUMBER,
            shown(("-2000", "-2.1", ""), separator))
    if separator == ".":
        # Under a point a comma ends the number.
        type_inputs(b, ("12,5", "400", "60"))
        b.click("Command1")
        check.equal("12,5 reads as 12 where the separator is a point", results(b), ["113333.3", "1.7", "0.6"])


# The table's roles as the browsers' accessibility trees have them: a caption
# is a box's label, a plain text, or a result's status.
CHROMIUM_ROLES = {"button": {"button"}, "textBox": {"textbox"}, "picture": {"image", "img"},
                  "label": {"LabelText", "generic", "status"}}
FIREFOX_ROLES = {"button": "button", "textBox": "textbox", "picture": "image", "label": "status"}


def chromium_reading(b):
    """The form's controls as Chromium's accessibility tree has them, in its
    order: [(control, role, name, description)]. A caption with no name of its
    own (a box's label, a plain text) is read by the text inside it."""
    ids = {}

    def walk(node):
        attributes = node.get("attributes", [])
        if "id" in attributes:
            ids[node["backendNodeId"]] = attributes[attributes.index("id") + 1]
        for child in node.get("children", []) + node.get("shadowRoots", []):
            walk(child)
    walk(b.cdp("DOM.getDocument", depth=-1, pierce=True)["root"])
    nodes = b.cdp("Accessibility.getFullAXTree")["nodes"]
    by_id = {n["nodeId"]: n for n in nodes}
    controls = {r["control"] for r in FORM["reading"]}

    def value(node, key):
        return node.get(key, {}).get("value", "")

    def text_in(node):
        return "".join(value(c, "name") if value(c, "role") == "StaticText" else text_in(c)
                       for c in (by_id[i] for i in node.get("childIds", []) if i in by_id))
    out = []

    def visit(node):
        control = ids.get(node.get("backendDOMNodeId"))
        if control in controls and not node.get("ignored"):
            role = value(node, "role")
            name = value(node, "name") or (text_in(node) if role in ("LabelText", "generic") else "")
            out.append((control, role, name, value(node, "description")))
            return
        for i in node.get("childIds", []):
            if i in by_id:
                visit(by_id[i])
    visit(next(n for n in nodes if "parentId" not in n))
    return out


def firefox_reading(b):
    """The form's controls as Firefox's accessibility tree finds them (by
    role, and by name), in the page's order: [(control, role, name, None)].
    A plain text is generic there, named by nothing: it is found by its role
    and read by its text."""
    main = b.command("browsingContext.locateNodes", context=b.context,
                     locator={"type": "css", "value": "main"})["nodes"]

    def located(value):
        found = b.command("browsingContext.locateNodes", context=b.context, startNodes=main,
                          locator={"type": "accessibility", "value": value})["nodes"]
        return [n["value"]["attributes"]["id"] for n in found if "id" in n["value"].get("attributes", {})]
    roles, names = {}, {}
    for role in ("button", "textbox", "image", "status", "generic"):
        for control in located({"role": role}):
            roles[control] = role
    for r in FORM["reading"]:
        for stage in ("start", "point", "comma"):
            name = r[stage][0]
            if name and name not in names:
                names[name] = located({"name": name})
    order = b.js("""const ids = arguments[0].split(' ');
        return [...document.querySelectorAll('main *')].map(e => e.id).filter(i => ids.includes(i));""",
                 " ".join(set(roles) | {c for found in names.values() for c in found}))
    out = []
    for control in order:
        role = roles.get(control, "")
        name = next((n for n, found in names.items() if control in found), "")
        if role == "generic":
            name = b.js("return document.getElementById(arguments[0]).textContent;", control)
        out.append((control, role, name, None))
    return out


def check_reading(check, got, stage, tag, names_only=False):
    """The controls' order, roles, names and descriptions against the table,
    at `stage` ("start", "point", "comma")."""
    check.equal("%s: the reading order" % tag, [g[0] for g in got], [r["control"] for r in FORM["reading"]])
    read = {g[0]: g[1:] for g in got}
    for r in FORM["reading"]:
        role, name, description = read.get(r["control"], (None, None, None))
        if names_only:
            ok = name == r[stage][0] and (role == FIREFOX_ROLES[r["role"]] or r["role"] == "label")
        else:
            ok = role in CHROMIUM_ROLES[r["role"]] and (name, description) == r[stage]
        check("%s: %s a %s named %r%s" % (tag, r["control"], r["role"], r[stage][0],
                                          "" if names_only else ", described %r" % r[stage][1]), ok,
              "got %r" % ((role, name, description),))


def run_cases(b, check, separator, tag):
    """The table's cases under the separator, each calculated by Space on
    Calculate: the results, what is announced, the message and where the
    focus is once it is closed by Enter."""
    for c in FORM["cases"]:
        if c["separator"] != separator:
            continue
        name = "%s: %s (%s)" % (tag, c["what"], " / ".join(c["inputs"]))
        type_inputs(b, c["inputs"])
        b.js("document.getElementById(document.querySelector('main').dataset.calculate).focus();")
        b.keys([SPACE])
        now = state(b)
        check.equal(name + ": results and message", [results(b), now["dialog"], now["message"] if now["dialog"] else ""],
                    [list(c["results"]), bool(c["message"]), c["message"]])
        if c["announcement"] and not c["message"]:
            check.equal(name + ": announced", b.wait(
                "const t = document.getElementById('announce').textContent; return t === arguments[0] ? t : null;",
                c["announcement"]), c["announcement"])
        else:
            check.equal(name + ": nothing announced", b.js("return document.getElementById('announce').textContent;"), "")
        if c["message"]:
            # Each line of the message on one line of the dialog: a line it
            # wrapped would leave the end of a sentence alone.
            check.equal(name + ": the message's lines shown whole", b.js("""
                const range = document.createRange();
                range.selectNodeContents(document.getElementById('message-text'));
                return new Set(Array.from(range.getClientRects(), r => Math.round(r.top))).size;"""),
                c["message"].count("\n") + 1)
            b.keys([ENTER])
        # The focus is put once the dialog has gone; after a success it stays.
        want = c["focus"] or "Command1"
        check.equal(name + ": the focus after it", b.wait(
            "const f = document.activeElement && document.activeElement.id; return f === arguments[0] ? f : null;",
            want) or state(b)["focus"], want)
        if c["message"] and c["focus"] in ("Text1", "Text2", "Text3"):
            # Its whole text selected, so that typing replaces it.
            typed = len(c["inputs"][int(c["focus"][-1]) - 1])
            check.equal(name + ": the box's text selected", b.js(
                "const e = document.activeElement; return [e.selectionStart, e.selectionEnd, e.value.length];"),
                [0, typed, typed])
        if c["message"] and c["announcement"]:
            # The results the calculation did set, said once the message is closed.
            check.equal(name + ": then announced", b.wait(
                "const t = document.getElementById('announce').textContent; return t === arguments[0] ? t : null;",
                c["announcement"]), c["announcement"])


def failure(b, check, name, inputs, message, want):
    """Calculate with these inputs: the message and the results behind it;
    Enter closes it."""
    type_inputs(b, inputs)
    b.click("Command1")
    now = state(b)
    check.equal(name, [now["dialog"], now["message"], results(b)], [True, message, want])
    b.keys([ENTER])


def comma_language(b, check, url, language):
    """A browser language with a decimal comma: the comma typed in a box is a
    point too, and a failure empties what it did not reach."""
    load(b, url)
    for inputs, want in ((("12,5", "400", "60"), ["108800", "1,8", "0,6"]),
                         (("300,5", "400,7", "60,1"), ["4533,8", "43,5", "14,3"]),
                         (("12.5", "400", "60"), ["108800", "1,8", "0,6"])):
        type_inputs(b, inputs)
        b.click("Command1")
        check.equal("%s: %s gives the results of its commas as points" % (language, " / ".join(inputs)),
                    results(b), want)
    type_inputs(b, ("120", "300", "30"))
    b.click("Command1")
    check.equal("%s: 120 / 300 / 30" % language, results(b), ["9000", "13,8", "4"])
    failure(b, check, "%s: 120 / 0 / 50: its message, Raa and Pout shown, Pa emptied" % language,
            ("120", "0", "50"), UA0_ZERO, ["-1666,7", "-2,6", ""])
    failure(b, check, "%s: 0 / 300 / 30: its message, every result emptied" % language,
            ("0", "300", "30"), IAM_ZERO, ["", "", ""])
    failure(b, check, "%s: a comma alone holds no number" % language, (",", "300", "30"), IAM_NO_NUMBER,
            ["", "", ""])


class PageScripts(html.parser.HTMLParser):
    """The page's policy and the texts of its script elements, as a browser
    reads them."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.policy = None
        self.scripts = []
        self.within = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "meta" and (attrs.get("http-equiv") or "").lower() == "content-security-policy":
            self.policy = attrs.get("content")
        if tag == "script":
            self.within = []
            self.scripts.append((attrs.get("type"), self.within))

    def handle_data(self, data):
        if self.within is not None:
            self.within.append(data)

    def handle_endtag(self, tag):
        if tag == "script":
            self.within = None


# What a page with an injection flaw would be made to run, each marking
# window.ran if it did; how the policy names what it refuses.
INJECTIONS = [
    ("an inline script added to the page", "script-src", """
        const s = document.createElement('script');
        s.textContent = 'window.ran = "inline script";';
        document.body.append(s);"""),
    ("an inline event handler", "script-src", """
        const d = document.createElement('div');
        d.innerHTML = '<img src="data:," onerror="window.ran = &quot;event handler&quot;">';
        document.body.append(d);"""),
    ("a script from a data URL", "script-src", """
        const s = document.createElement('script');
        s.src = 'data:text/javascript,window.ran%3D%22data%20URL%22';
        s.onload = () => { window.loaded = s.src; };
        document.body.append(s);"""),
]
# eval and new Function cannot be tried so: the driver's own scripts run
# outside the page's policy. That the policy has no 'unsafe-eval' (nor
# 'unsafe-inline') is read from it instead.


def content_policy(b, check, page, url, server):
    """The policy admits the page's two scripts by their hashes, WebAssembly,
    and nothing else that runs; under it the page works, and nothing a flaw
    could inject runs: each is refused and reported."""
    parsed = PageScripts()
    parsed.feed(page.read_text(encoding="utf-8"))
    policy = parsed.policy or ""
    directives = {d.split()[0]: d.split()[1:] for d in policy.split(";") if d.strip()}
    check.equal("policy: nothing by default", directives.get("default-src"), ["'none'"])
    # The page's own script, and the program's, which it runs from the text
    # of its data block.
    texts = ["".join(text) for kind, text in parsed.scripts if kind in (None, "application/x-velmora")]
    hashes = ["'sha256-%s'" % base64.b64encode(hashlib.sha256(t.encode("utf-8")).digest()).decode() for t in texts]
    check.equal("policy: scripts only by the hashes of the page's two, and WebAssembly",
                sorted(directives.get("script-src", [])), sorted(hashes + ["'wasm-unsafe-eval'"]))
    for directive, sources in sorted(directives.items()):
        check("policy: %s takes nothing from a server elsewhere" % directive,
              not any(re.match(r"(https?:|\*|ws)", source) for source in sources), sources)

    try:
        check("policy: the page loads and starts under it", load(b, url))
        check.equal("policy: the chart and the icon, from data URLs, are shown",
                    b.js("return document.querySelector('main img').naturalWidth;"), 675)
        type_inputs(b, TYPICAL)
        b.click("Command1")
        check.equal("policy: Calculate", results(b), list(TYPICAL_SHOWN))
        b.js("""window.violations = [];
            document.addEventListener('securitypolicyviolation',
                e => violations.push(e.effectiveDirective + ' ' + e.blockedURI));""")
        for name, directive, injection in INJECTIONS + [
                ("a script from a server", "script-src", """
                    const s = document.createElement('script');
                    s.src = arguments[0];
                    s.onload = () => { window.loaded = s.src; };
                    document.body.append(s);""")]:
            b.js("window.ran = window.loaded = undefined; violations.length = 0;" + injection,
                 server.url + "sw.js")
            reported = b.wait("return violations.length ? violations : null;")
            ran = b.js("return window.ran || window.loaded || null;")
            check("policy: %s does not run, and is reported" % name,
                  ran is None and bool(reported) and all(v.startswith(directive) for v in reported),
                  "ran: %r, reported: %r" % (ran, reported))
        check.equal("policy: the page still calculates after them", results(b), list(TYPICAL_SHOWN))
    finally:
        b.close()


def phone(b, check, url, layout, width, height, set_viewport, press):
    """A touch screen narrower than the form: one column, the same controls in
    the same order, every target at least 44x44 CSS px, text at least 16 px,
    nothing to scroll sideways; a tap calculates."""
    set_viewport(width, height)
    load(b, url)
    tag = "phone %dx%d" % (width, height)
    looks = b.js("""const out = {};
        for (const e of document.querySelectorAll('main > *')) {
            const r = e.getBoundingClientRect();
            out[e.id] = {w: r.width, h: r.height, font: parseFloat(getComputedStyle(e).fontSize),
                         target: e.matches('input, button')};
        }
        return out;""")
    check.equal("%s: the same controls, in the reading order" % tag,
                b.js("return [...document.querySelectorAll('main > *')].map(e => e.id);"),
                [r["control"] for r in FORM["reading"]])
    small = {n: l for n, l in looks.items() if l["target"] and (l["w"] < 44 or l["h"] < 44)}
    check.equal("%s: every target at least 44x44 CSS px" % tag, small, {})
    check.equal("%s: every text at least 16 px" % tag,
                {n: l["font"] for n, l in looks.items() if n != "Image1" and l["font"] < 16}, {})
    check("%s: the chart nearly the width of the screen" % tag, looks["Image1"]["w"] >= 0.9 * width, looks["Image1"])
    check("%s: nothing to scroll sideways" % tag, b.js("return document.scrollingElement.scrollWidth;") <= width)
    type_inputs(b, TYPICAL)
    b.js("window.pointers = []; document.getElementById('Command1')"
         ".addEventListener('pointerdown', e => pointers.push(e.pointerType));")
    b.js("document.getElementById('Command1').scrollIntoView({block: 'center'});")
    press("Command1")
    check.equal("%s: Calculate by a tap" % tag, [b.js("return pointers;"), results(b)], [["touch"], list(TYPICAL_SHOWN)])


def web_ways(b, check, url, tag):
    """What a page of the web does beside the form: a number keyboard, a link
    that shares a calculation both ways, Enter in a box."""
    check.equal("%s: the boxes ask for a number keyboard, nothing completed or corrected" % tag, b.js(
        """return [...document.querySelectorAll('main input')].map(e => [e.inputMode, e.autocomplete,
                   e.getAttribute('autocorrect'), e.spellcheck]);"""), [["decimal", "off", "off", False]] * 3)
    # A link shared by an earlier build: its names are the form's own.
    link = FORM["shared_link"]
    load(b, url + link["query"])
    check.equal("%s: a link shared before fills the boxes and calculates" % tag, b.wait(
        "const r = ['Label5', 'Label7', 'Label11'].map(n => document.getElementById(n).textContent);"
        "return r[0] ? [['Text1', 'Text2', 'Text3'].map(n => document.getElementById(n).value), r] : null;"),
        [list(link["inputs"]), list(link["results"])])
    load(b, url + "?Iam=%3Cimg%20src%3Dx%20onerror%3Dwindow.ran%3D1%3E&Ua0=300&Uamin=30")
    check.equal("%s: a hostile link reaches the box only as text" % tag, b.wait(
        "return document.getElementById('message').open && [document.getElementById('Text1').value,"
        " !!window.ran, document.querySelectorAll('main img').length];"),
        ["<img src=x onerror=window.ran=1>", False, 1])
    b.keys([ENTER])
    # A pasted text without a number goes into the address as it was, each
    # character carried through the program's answer: quotes, a backslash,
    # Cyrillic, control characters (a box keeps all but line breaks).
    load(b, url)
    pasted = 'a"b\\c\\u «Ток» \t\x01\x1f\x7f'
    b.js("document.getElementById('Text1').value = arguments[0];", pasted)
    b.click("Command1")
    check.equal("%s: a pasted text goes into the address unchanged" % tag, b.wait(
        "return document.getElementById('message').open && new URLSearchParams(location.search).get('Iam');"),
        pasted)
    b.keys([ENTER])
    load(b, url)
    type_inputs(b, TYPICAL)
    b.keys([ENTER])
    check.equal("%s: Enter in a box calculates" % tag, results(b), list(TYPICAL_SHOWN))
    check.equal("%s: the address then says what is shown" % tag,
                b.js("return location.search;"), "?Iam=300&Ua0=400&Uamin=60")
    b.keys([ESCAPE])
    check.equal("%s: Esc in a box does nothing" % tag, [state(b)["focus"], state(b)["dialog"]], ["Text3", False])
    b.click("Command2")
    check.equal("%s: Exit takes the calculation out of the address" % tag, b.js("return location.search;"), "")


def screenshot(b):
    return base64.b64decode(b.cdp("Page.captureScreenshot", format="png")["data"])


def devices(check, url, places, shots):
    """Chromium as phones, zoomed, in dark and light themes and printed, and
    the manifest's fields."""
    b = browsers.Chromium()
    try:
        b.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        for width, height in ((360, 640), (390, 844)):
            phone(b, check, url, None, width, height, lambda w, h: b.cdp(
                "Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=3, mobile=True), b.touch)
        b.cdp("Emulation.setTouchEmulationEnabled", enabled=False)
        # Zoom as the browser does it: the same window, fewer and larger CSS pixels.
        for zoom in (2, 4):
            b.cdp("Emulation.setDeviceMetricsOverride", width=1024 // zoom, height=768 // zoom,
                  deviceScaleFactor=zoom, mobile=False)
            load(b, url)
            sizes = b.js("return [...document.querySelectorAll('main > :not(img)')]"
                         ".map(e => parseFloat(getComputedStyle(e).fontSize));")
            check("zoom %d00%%: text grows with it (at least %d device px)" % (zoom, 13 * zoom),
                  min(sizes) * zoom >= 13 * zoom, sizes)
        b.cdp("Emulation.setDeviceMetricsOverride", width=320, height=640, deviceScaleFactor=1, mobile=False)
        load(b, url)
        check("320 px: the page reflows, nothing to scroll sideways",
              b.js("return document.scrollingElement.scrollWidth;") <= 320)
        b.cdp("Emulation.clearDeviceMetricsOverride")
        load(b, url)
        at = rects(b)
        check.equal("at the form's width the controls are at their rectangles",
                    [n for n, (at96, _) in places.items() if [round(v, 3) for v in at[n]] != list(at96)], [])
        chart = {}
        for theme in ("light", "dark"):
            b.cdp("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": theme}])
            load(b, url)
            (shots / ("page-%s.png" % theme)).write_bytes(screenshot(b))
            chart[theme] = label_pixels(b, "Image1")
            check("%s theme: the page's colours follow it" % theme, b.js(
                "const c = getComputedStyle(document.body).backgroundColor.match(/\\d+/g).map(Number);"
                "return (c[0] + c[1] + c[2] < 384) === (arguments[0] === 'dark');", theme))
            # A button is seen as one where its face or its edge differs from the form.
            form = pixel_at(b, "return [m.right - 2, m.bottom - 2];")
            for button in ("Command1", "Command2"):
                face = pixel_at(b, "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                                   "return [r.left + 4, r.top + 3];", button)
                edge = pixel_at(b, "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                                   "return [r.left, r.top + r.height / 2];", button)
                check("%s theme: %s stands out from the form" % (theme, button), face != form or edge != form)
        check("dark theme: the chart is drawn as in the light one", chart["dark"] == chart["light"])
        b.cdp("Emulation.setEmulatedMedia", media="print", features=[])
        shown_in_print = b.js("""const seen = e => getComputedStyle(e).display !== 'none';
            return [...document.querySelectorAll('main > *')].filter(seen).map(e => e.id);""")
        check.equal("print: the inputs, the results and the chart, not the buttons", shown_in_print,
                    [r["control"] for r in FORM["reading"] if r["role"] != "button"])
    finally:
        b.close()


def manifest_fields(b, check, server):
    got = json.loads(b.cdp("Page.getAppManifest").get("data") or "{}")
    check.equal("served: the manifest's id and colours",
                [got.get("id"), got.get("theme_color"), got.get("background_color")], ["./", "#f0f0f0", "#f0f0f0"])
    check("served: the manifest has a maskable icon",
          any(i.get("purpose") == "maskable" and i.get("type") == "image/png" for i in got.get("icons", [])))


def chromium_only(check, page, url, server_url, layout):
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
        check_reading(check, chromium_reading(b), "start", "Chromium at start")
        check("accessibility: the form is the main region, named by the title", any(
            role == "main" and name == TITLE for role, name, _, _ in nodes))
        check("accessibility: a polite live region", any(
            props.get("live") == "polite" and role not in ("status",) for role, _, _, props in nodes), nodes)
        type_inputs(b, ("0", "1", "1"))
        b.click("Command1")
        check("accessibility: the message is a modal dialog named by the title, described by its text", any(
            role == "alertdialog" and name == TITLE and desc == IAM_ZERO.replace("\n", " ") and props.get("modal") for role, name, desc, props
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
        web_ways(b, check, url, "Chromium")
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
            if language == "ru-RU":
                check_reading(check, chromium_reading(b), "comma", "Chromium, ru-RU, after Calculate")
                copy_menu_comma(b, check)
                run_cases(b, check, ",", "Chromium, ru-RU")
                comma_language(b, check, url, language)
        finally:
            b.close()

    devices(check, url, places, page.parent)
    content_policy(browsers.Chromium(), check, page, url, server_url)
    offline(browsers.Chromium(), check, server_url, manifest=True)


def offline(b, check, server, manifest):
    try:
        url = server.url + "index.html"
        load(b, url)
        controlled = b.wait("""return navigator.serviceWorker.ready.then(() => {
                if (!navigator.serviceWorker.controller) location.reload();
                return !!navigator.serviceWorker.controller; });""")
        if not controlled:
            load(b, url)
            controlled = b.wait("return !!navigator.serviceWorker.controller;")
        check("served: a service worker controls the page", controlled)
        if manifest:
            got = b.cdp("Page.getAppManifest")
            check.equal("served: the manifest parses", got.get("errors"), [])
            check("served: the manifest names the program and has the icon",
                  '"name": "Velmora"' in got.get("data", "") and "image/x-icon" in got.get("data", ""))
            # Browsers offer to install a page only with an icon of 144 px or more.
            check("served: the manifest has the icon at 256 px, for installing",
                  '"sizes": "256x256", "type": "image/png"' in got.get("data", ""))
            manifest_fields(b, check, server)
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


LONG = ("120000", "1000000", "30")
LONG_SHOWN = ("33332.3", "5.099847E+07", "1.213521E+07")
LONGEST = ("-1e7", "1e8", "3")
LONGEST_SHOWN = ("-40000", "-4.25E+11", "-1.011238E+11")
CONTROL = "\ue009"


def result_looks(b):
    """Each result label's rectangle, font size, padding and whether its text
    is whole: nothing to scroll, and the text's own box inside the label's and
    the form's."""
    return b.js("""
        const main = document.querySelector('main').getBoundingClientRect();
        const out = {};
        for (const name of ['Label5', 'Label7', 'Label11']) {
            const e = document.getElementById(name), s = getComputedStyle(e);
            const r = e.getBoundingClientRect();
            const range = document.createRange();
            range.selectNodeContents(e);
            const t = range.getBoundingClientRect();
            const inside = e.textContent === '' || (t.left >= r.left - 0.5 && t.right <= r.right + 0.5
                && t.right <= main.right + 0.5 && t.top >= r.top - 0.5);
            out[name] = {rect: [r.left - main.left, r.top - main.top, r.width, r.height], font: s.fontSize,
                         padding: s.paddingTop, whole: e.scrollWidth <= e.clientWidth && inside,
                         text: e.textContent};
        }
        return out;""")


def pixel_at(b, where, *args):
    """The one pixel Chromium draws at the point the script gives (with `m`,
    the form's rectangle), as PNG bytes."""
    x, y = b.js("const m = document.querySelector('main').getBoundingClientRect();" + where, *args)
    return b.cdp("Page.captureScreenshot", format="png",
                 clip={"x": x, "y": y, "width": 1, "height": 1, "scale": 1})["data"]


def label_pixels(b, name):
    """The label as Chromium draws it, as PNG bytes."""
    x, y, w, h = b.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                      "return [r.left, r.top, r.width, r.height];", name)
    return b.cdp("Page.captureScreenshot", format="png",
                  clip={"x": x, "y": y, "width": w, "height": h, "scale": 1})["data"]


def drag_over(b, name):
    """A real drag of the mouse from the label's left edge past its text."""
    x0, y, x1 = b.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                     "return [Math.round(r.left + 1), Math.round(r.top + r.height / 2), Math.round(r.right - 1)];",
                     name)
    if b.name == "chromium":
        b.cdp("Input.dispatchMouseEvent", type="mousePressed", x=x0, y=y, button="left", clickCount=1)
        b.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=x1, y=y, button="left", buttons=1)
        b.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=x1, y=y, button="left", clickCount=1)
    else:
        b.command("input.performActions", context=b.context, actions=[{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": x0, "y": y}, {"type": "pointerDown", "button": 0},
                        {"type": "pointerMove", "x": x1, "y": y, "duration": 100},
                        {"type": "pointerUp", "button": 0}]}])


def results_whole_and_copied(b, check, url):
    """Long results shown whole, a normal one after them as at first, and each
    result selected by mouse and copied by the browser's own Ctrl+C."""
    load(b, url)
    type_inputs(b, TYPICAL)
    b.click("Command1")
    normal = result_looks(b)
    pixels = {name: label_pixels(b, name) for name in normal} if b.name == "chromium" else {}
    for values, want in ((LONG, LONG_SHOWN), (LONGEST, LONGEST_SHOWN)):
        type_inputs(b, values)
        b.click("Command1")
        looks = result_looks(b)
        check.equal("%s: the results" % "/".join(values), [looks[n]["text"] for n in looks], list(want))
        for name, look in looks.items():
            check("%s: %s %s shown whole" % ("/".join(values), name, look["text"]), look["whole"], look)
            check("%s: %s keeps its left edge, top and height" % ("/".join(values), name),
                  close_to([look["rect"][0], look["rect"][1], look["rect"][3]],
                           [normal[name]["rect"][0], normal[name]["rect"][1], normal[name]["rect"][3]], 0.01), look)
    check("12 characters and more take a smaller font",
          looks["Label11"]["font"] != normal["Label11"]["font"], looks["Label11"])
    type_inputs(b, TYPICAL)
    b.click("Command1")
    check.equal("a normal result after long ones looks as at first", result_looks(b), normal)
    check.equal("a normal result keeps the markup's font", [normal[n]["font"] for n in normal], ["13px"] * 3)
    if pixels:
        check("a normal result after long ones draws the same pixels",
              all(label_pixels(b, name) == pixels[name] for name in pixels), "")

    # Selected by mouse, copied by the browser's own Ctrl+C; the focus stays.
    type_inputs(b, LONG)
    b.click("Command1")
    b.js("""window.copied = [];
        document.addEventListener('copy', e => copied.push([getSelection().toString(), e.defaultPrevented]));""")
    # The mouse selects the table's results and the boxes, nothing else of the form.
    check.equal("the mouse selects only the table's results and the boxes", b.js(
        "return [...document.querySelectorAll('main > *')].filter(e => {"
        " const s = getComputedStyle(e); return (s.userSelect || s.webkitUserSelect) !== 'none'; })"
        ".map(e => e.id);"), [c["control"] for c in FORM["reading"]
                              if c["control"] in FORM["mouse_selectable"] or c["role"] == "textBox"])
    for name, want in zip(("Label5", "Label7", "Label11"), LONG_SHOWN):
        drag_over(b, name)
        check.equal("%s: a drag over it selects its text" % name, b.js("return getSelection().toString();"), want)
        # A press on text the keyboard cannot reach leaves the focus on the
        # page itself, as on any caption: never on the result.
        check("%s: it does not take the focus and stays out of Tab's way" % name,
              state(b)["focus"] != name and b.js("return document.getElementById(arguments[0]).tabIndex;", name) < 0,
              state(b)["focus"])
        b.keys(["c"], modifier=CONTROL)
        check.equal("%s: Ctrl+C copies it" % name, b.wait("return copied.length ? copied.pop() : null;"),
                    [want, False])


MENU_WORDS = [item["words"] for item in FORM["copy_menu"]]
# Where the keyboard can be in the form: each stop of the tab order, and the
# page itself, where a press on a result leaves the focus.
TAB_STOPS = ("Text1", "Text2", "Text3", "Command1", "Command2")


def menu_ways(b):
    """The keys that open the copy menu, as far as the browser's driver has
    them: Firefox's WebDriver keys have no menu key."""
    ways = [("Shift+F10", b.shift_f10)]
    if hasattr(b, "menu_key"):
        ways.insert(0, ("the menu key", b.menu_key))
    return ways


def listen_for_copies(b):
    """Each copy from now on, as [the text it puts on the clipboard, whether
    the page put it there], once the page has handled it."""
    b.js("""if (!window.copied)
            document.addEventListener('copy', e => copied.push([e.clipboardData.getData('text/plain'), e.defaultPrevented]));
        window.copied = [];""")


def opened_menu(b, way):
    """The copy menu opened by `way`: [role, words, disabled] of each item,
    once the focus is on its first; None if it did not open so."""
    way()
    return b.wait("""const m = document.querySelector('[role=menu]');
        return m && document.activeElement === m.firstElementChild && m.getAttribute('id') === 'copy-menu' &&
            [...m.children].map(e => [e.getAttribute('role'), e.textContent, e.getAttribute('aria-disabled') === 'true']);""")


def focus_at(b, place):
    if place:
        b.js("document.getElementById(arguments[0]).focus();", place)
    else:
        b.click("Label5")


def focus_back(b, place):
    """Where the focus is once the menu has gone, waited for until it is at
    `place` (the page itself for None)."""
    return b.wait("""const f = document.activeElement, want = arguments[0];
        return !document.querySelector('[role=menu]') && (want ? f && f.id === want : f === document.body)
            && (want || 'the page');""", place or "") or state(b)["focus"]


def page_at_rest(b):
    """What the page is while no menu is open: the form's markup, the page's
    elements and where Tab goes from Iam."""
    return b.js("""return [document.querySelector('main').outerHTML,
        [...document.body.querySelectorAll('*')].map(e => e.localName + '#' + e.id),
        [...document.querySelectorAll('[tabindex]')].map(e => e.id + ' ' + e.tabIndex)];""")


def copy_menu(b, check, url):
    """The keyboard's copy menu: opened by each key from every tab stop and
    from the page itself, it holds the form's items, each copying the form's
    text, and gives the focus back; Esc and Tab close it, copying nothing;
    what a failure did not show cannot be chosen; a click on an item copies
    it; the page at rest and its tab order are as before."""
    load(b, url)
    rest = page_at_rest(b)
    way = menu_ways(b)[-1][1]
    check.equal("copy menu: before any result, its items there, none to be chosen", opened_menu(b, way),
                [["menuitem", words, True] for words in MENU_WORDS])
    listen_for_copies(b)
    b.keys([ENTER, END, ENTER, ESCAPE])
    check.equal("copy menu: before any result, Enter copies nothing; Esc gives the focus back",
                [focus_back(b, FORM["first_focus"]), b.js("return copied;")], [FORM["first_focus"], []])
    check.equal("copy menu: the page at rest as before it opened", page_at_rest(b), rest)

    type_inputs(b, TYPICAL)
    b.click("Command1")
    rest = page_at_rest(b)
    listen_for_copies(b)
    want = [[item["point"], True] for item in FORM["copy_menu"]]
    for place in TAB_STOPS + (None,):
        for how, way in menu_ways(b):
            got, focus = [], []
            for item in range(len(MENU_WORDS)):
                focus_at(b, place)
                if opened_menu(b, way) != [["menuitem", words, False] for words in MENU_WORDS]:
                    got.append(state(b))
                    break
                if item == 0:
                    # Below the focused control, or the first result for the page.
                    check.equal("copy menu from %s, by %s: below %s" % (place or "the page", how, place or "Label5"),
                                b.js("""const r = document.getElementById(arguments[0]).getBoundingClientRect();
                                    const m = document.getElementById('copy-menu').getBoundingClientRect();
                                    return [Math.round(m.left - r.left), Math.round(m.top - r.bottom)];""",
                                     place or "Label5"), [0, 0])
                b.keys([DOWN] * item + [ENTER])
                got.append(b.wait("return copied.length ? copied.pop() : null;"))
                focus.append(focus_back(b, place))
            check.equal("copy menu from %s, by %s: each item copies the form's text" % (place or "the page", how),
                        got, want)
            check.equal("copy menu from %s, by %s: then the focus is back" % (place or "the page", how),
                        focus, [place or "the page"] * len(want))

    # Esc or Tab closes it, copying nothing, the box as it was.
    for key in (ESCAPE, TAB):
        b.js("const e = document.getElementById('Text2'); e.focus(); e.setSelectionRange(1, 2);")
        opened_menu(b, way)
        b.keys([DOWN, key])
        back = focus_back(b, "Text2")
        check.equal("copy menu: %s closes it, copies nothing, the box's text and selection kept"
                    % ("Esc" if key == ESCAPE else "Tab"),
                    [back, b.js("const e = document.getElementById('Text2');"
                                "return [e.value, e.selectionStart, e.selectionEnd, copied];")],
                    ["Text2", [TYPICAL[1], 1, 2, []]])
    opened_menu(b, way)
    b.click("copy-menu-2")
    check.equal("copy menu: a click on an item copies it", [b.wait("return copied.length ? copied.pop() : null;"),
                                                           focus_back(b, "Text2")], [want[1], "Text2"])
    check.equal("copy menu: the page at rest as before, the results out of Tab's way", page_at_rest(b), rest)
    b.js("document.getElementById('Text1').focus();")
    visited = []
    for _ in range(4):
        b.keys([TAB])
        visited.append(state(b)["focus"])
    check.equal("copy menu: Tab after it visits the boxes, then the buttons", visited, list(TAB_STOPS[1:]))

    # A failure's message is modal: the keys open nothing over it. After it
    # only what is shown can be chosen, and "all" copies that.
    type_inputs(b, ("120", "0", "50"))
    b.click("Command1")
    b.wait("return document.getElementById('message').open;")
    way()
    b.keys([ENTER])
    focus_back(b, "Text2")
    check("copy menu: the keys open nothing over a message", b.js(
        "return !document.querySelector('[role=menu]') && !copied.length;"), state(b))
    check.equal("copy menu: after 120 / 0 / 50, Pa's item not to be chosen", opened_menu(b, way),
                [["menuitem", words, words == MENU_WORDS[2]] for words in MENU_WORDS])
    b.keys([DOWN, DOWN, ENTER])
    check.equal("copy menu: Enter on it copies nothing and leaves the menu open", b.js(
        "return [document.activeElement.id, copied];"), ["copy-menu-3", []])
    b.keys([DOWN, ENTER])
    check.equal("copy menu: after 120 / 0 / 50, all copies what is shown",
                b.wait("return copied.length ? copied.pop() : null;"), ["Raa (Ohm) -1666.7; Pout (W) -2.6", True])


def copy_menu_comma(b, check):
    """Under a decimal comma each item copies the form's text with it; each
    reached from the first by Up, round from the first to the last."""
    listen_for_copies(b)
    got = []
    for item in range(len(MENU_WORDS)):
        b.js("document.getElementById('Text1').focus();")
        opened_menu(b, menu_ways(b)[0][1])
        b.keys([DOWN, HOME] + [UP] * (len(MENU_WORDS) - item) + [ENTER])
        got.append(b.wait("return copied.length ? copied.pop() : null;"))
    check.equal("copy menu under a comma: each item copies the form's text", got,
                [[item["comma"], True] for item in FORM["copy_menu"]])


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
                load(b, url)
                type_inputs(b, TYPICAL)
                b.click("Command1")
                check_reading(check, chromium_reading(b), "point", "Chromium after Calculate")
                run_cases(b, check, ".", "Chromium")
                results_whole_and_copied(b, check, url)
                copy_menu(b, check, url)
            finally:
                b.close()
            chromium_only(check, page, url, server, layout)
        else:
            b = browsers.Firefox(language="en-GB")
            try:
                key_paths(b, check, url, layout, ".")
                load(b, url)
                check_reading(check, firefox_reading(b), "start", "Firefox at start", names_only=True)
                type_inputs(b, TYPICAL)
                b.click("Command1")
                check_reading(check, firefox_reading(b), "point", "Firefox after Calculate", names_only=True)
                run_cases(b, check, ".", "Firefox")
                results_whole_and_copied(b, check, url)
                copy_menu(b, check, url)
                phone(b, check, url, layout, 360, 740, b.viewport, b.touch)
                b.viewport(1024, 768)
                load(b, url)
                web_ways(b, check, url, "Firefox")
            finally:
                b.close()
            b = browsers.Firefox(language="ru-RU")
            try:
                load(b, url)
                type_inputs(b, TYPICAL)
                b.click("Command1")
                check.equal("ru-RU: the separator of the language", results(b), shown(TYPICAL_SHOWN, ","))
                copy_menu_comma(b, check)
                check_reading(check, firefox_reading(b), "comma", "Firefox, ru-RU, after Calculate", names_only=True)
                run_cases(b, check, ",", "Firefox, ru-RU")
                comma_language(b, check, url, "ru-RU")
            finally:
                b.close()
            content_policy(browsers.Firefox(), check, page, url, server)
            offline(browsers.Firefox(), check, server, manifest=False)
    except Exception as error:  # a browser that failed under the test is a failure, told plainly
        check("ran to the end", False, repr(error))
    print("%s: %d passed, %d failed" % (which, check.passed, len(check.failed)))
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())

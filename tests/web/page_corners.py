"""The page where the web's corners meet it, in a real browser: a new build
served over an old one reaches the next load or the one after, offline too;
the failure's dialog in the captions' faces, its text and button sized for a
finger on a narrow screen; the buttons that stay at the bottom of a tall
narrow view never over a focused box or a result, and short views where
they stand in the column; the desktop form printed on one page, portrait and
landscape (Chromium's print to PDF); a shared link that means the same in
every language; every part of the form reachable in a window about the
form's width with a vertical scroll bar; the page's heading, description,
strict script and manifest; a tablet's coarse pointer; and axe-core's rules
in each state (the keyboard's copy menu open among them) at desktop and
phone sizes, light and dark.
    page_corners.py chromium|firefox BUILD_DIR AXE_JS
Exits 0 when every check passed, 77 when a browser or driver is missing."""

import json
import os
import pathlib
import re
import shutil
import struct
import sys
import tempfile
import time
import base64
import urllib.request

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browsers  # noqa: E402
from browsers import DOWN, ENTER, TAB  # noqa: E402
from page_test import (TITLE, TYPICAL, TYPICAL_SHOWN, Checks, Server,  # noqa: E402
                       load, opened_menu, results, shown, type_inputs)

BOXES = ("Text1", "Text2", "Text3")
RESULTS = ("Label5", "Label7", "Label11")
# Raa at its longest, "-4.978271E+10", which reaches the form's right edge.
LONG_RAA = ("-0.001", "12445.6775", "0")


def awaited(b, expression, timeout=60):
    """What a promise the page's script makes resolves to, waited for."""
    b.js("window.velmoraGot = undefined; Promise.resolve(%s).then("
         "v => { window.velmoraGot = JSON.stringify(v === undefined ? null : v); },"
         "e => { window.velmoraGot = JSON.stringify({error: String(e)}); });" % expression)
    got = b.wait("return window.velmoraGot || null;", timeout=timeout)
    return json.loads(got) if got else {"error": "no answer in %d s" % timeout}


def controlled(b, url):
    """The page loaded and controlled by its service worker."""
    load(b, url)
    if awaited(b, "navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)") is not True:
        load(b, url)
    return b.wait("return !!navigator.serviceWorker.controller;", timeout=60)


def build_b(folder):
    """Build B: the page marked as B, and a worker whose cache is named anew,
    as a new build's are; written now, newer than build A."""
    page = (folder / "index.html").read_text(encoding="utf-8")
    (folder / "index.html").write_text(page.replace("<head>", '<head>\n<meta name="velmora-build" content="B">', 1),
                                       encoding="utf-8")
    worker = (folder / "sw.js").read_text(encoding="utf-8")
    name = re.search(r"const cacheName = '([^']+)'", worker).group(1)
    (folder / "sw.js").write_text(worker.replace(name, name + "b"), encoding="utf-8")
    return name + "b"


def update(make, check, build):
    """Build A served and loaded, then build B served by a server that sends
    Last-Modified and no Cache-Control (as python3 -m http.server does): the
    next load, or the one after once B's worker has its cache, shows B, and
    so does a load offline."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="velmora-update-"))
    for name in ("index.html", "manifest.webmanifest", "sw.js"):
        shutil.copy(build / name, folder / name)
        # Build A is ten days old: the browser's HTTP cache takes it as fresh
        # for a day, as it would a page on a real server.
        old = time.time() - 10 * 86400
        os.utime(folder / name, (old, old))
    server = Server(folder)
    b = make()
    is_b = "return !!document.querySelector('meta[name=velmora-build]');"
    try:
        url = server.url + "index.html"
        check("update: build A is controlled by its worker", controlled(b, url))
        check("update: build A is shown", b.js(is_b) is False)
        cache = build_b(folder)
        load(b, url)
        loads = 1
        if not b.js(is_b):
            keys = None
            for _ in range(60):
                keys = awaited(b, "caches.keys()")
                if keys == [cache]:
                    break
                awaited(b, "navigator.serviceWorker.getRegistration().then(r => r && r.update())")
            check.equal("update: build B's worker replaces build A's cache", keys, [cache])
            load(b, url)
            loads = 2
        check("update: build B is shown by the next load or the one after (%d)" % loads, b.js(is_b))
        server.stop()
        try:
            urllib.request.urlopen(server.url, timeout=5)
            check("update: the server is gone", False)
        except OSError:
            pass
        check("update offline: the page loads", load(b, url))
        check("update offline: build B is shown", b.js(is_b))
        type_inputs(b, TYPICAL)
        press(b, "Command1")
        check.equal("update offline: Calculate", results(b), list(TYPICAL_SHOWN))
    finally:
        b.close()
        shutil.rmtree(folder, ignore_errors=True)


def open_failure(b):
    type_inputs(b, ("0", "1", "1"))
    press(b, "Command1")
    return b.wait("return document.getElementById('message').open;")


def dialog_looks(b):
    return b.js("""const face = e => getComputedStyle(e).fontFamily;
        const d = document.getElementById('message'), button = d.querySelector('button');
        const r = button.getBoundingClientRect();
        return {main: face(document.querySelector('main')), dialog: face(d), button: face(button),
                text: parseFloat(getComputedStyle(document.getElementById('message-text')).fontSize),
                title: parseFloat(getComputedStyle(document.getElementById('message-title')).fontSize),
                buttonText: parseFloat(getComputedStyle(button).fontSize), size: [r.width, r.height]};""")


def dialog(b, check, url, set_viewport):
    """The failure's dialog: the captions' faces, at the form's small size on
    the desktop; text of 16 px and more and OK of 44x44 px and more on a
    phone."""
    set_viewport(1024, 768)
    load(b, url)
    check("dialog: opens on a failure", open_failure(b))
    looks = dialog_looks(b)
    check("dialog: its text and OK in the captions' faces",
          looks["dialog"] == looks["main"] == looks["button"] and "Liberation Sans" in looks["main"], looks)
    check.equal("dialog, desktop: its text at the form's 13 px", [looks["text"], looks["buttonText"]], [13, 13])
    if b.name == "chromium":
        b.cdp("DOM.enable")
        b.cdp("CSS.enable")
        root = b.cdp("DOM.getDocument", depth=-1)["root"]
        for selector in ("#message-text", "#message button"):
            node = b.cdp("DOM.querySelector", nodeId=root["nodeId"], selector=selector)["nodeId"]
            faces = [f["familyName"] for f in b.cdp("CSS.getPlatformFontsForNode", nodeId=node)["fonts"]]
            check.equal("dialog: %s drawn in Liberation Sans" % selector, faces, ["Liberation Sans"])
    b.keys([ENTER])
    set_viewport(360, 740)
    load(b, url)
    check("dialog, phone: opens on a failure", open_failure(b))
    looks = dialog_looks(b)
    check("dialog, phone: text of at least 16 px",
          min(looks["text"], looks["title"], looks["buttonText"]) >= 16, looks)
    check("dialog, phone: OK at least 44x44 px", min(looks["size"]) >= 44, looks)
    check("dialog, phone: in the captions' faces", looks["dialog"] == looks["main"] == looks["button"], looks)
    b.keys([ENTER])


COVERED = """const view = document.documentElement.clientHeight, wide = document.documentElement.clientWidth;
    const bars = [...document.querySelectorAll('main > button')].map(e => e.getBoundingClientRect());
    const out = {};
    for (const id of arguments[0].split(' ')) {
        const r = document.getElementById(id).getBoundingClientRect();
        const under = bars.filter(b => b.top < r.bottom - 0.5 && b.bottom > r.top + 0.5
                                       && b.left < r.right - 0.5 && b.right > r.left + 0.5).length;
        const outside = r.top < -0.5 || r.bottom > view + 0.5 || r.left < -0.5 || r.right > wide + 0.5;
        if (under || outside) out[id] = {top: r.top, bottom: r.bottom, view, under: !!under};
    }
    return out;"""


def covered(b, ids):
    """Which of the controls are out of view or under a button, once any
    scrolling has come to rest (a browser may glide there): {} for none."""
    ids = " ".join(ids)
    if b.wait("return Object.keys((function () { %s }).apply(null, arguments)).length === 0;" % COVERED, ids):
        return {}
    return b.js(COVERED, ids)


def settled(b):
    """Two frames drawn: what the browser does after a key (Firefox scrolls
    a box's caret into view a frame later) is done."""
    awaited(b, "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))")


def press(b, control):
    """A click on the control, scrolled into view first as a user would,
    once the page is still."""
    settled(b)
    b.js("document.getElementById(arguments[0]).scrollIntoView({block: 'nearest'});", control)
    settled(b)
    b.click(control)


def short_views(b, check, url, set_viewport, sizes):
    """At each view, the boxes reached by Tab are never under the buttons or
    out of view, and after Enter in the last box, after Calculate pressed and
    after a shared link, every result is in view and none under them."""
    for width, height, zoom in sizes:
        tag = "%dx%d%s" % (width, height, " (%d00%% zoom)" % zoom if zoom > 1 else "")
        set_viewport(width, height, zoom)
        load(b, url)
        type_inputs(b, TYPICAL)
        b.js("document.getElementById('Text1').focus(); scrollTo(0, 0);")
        hidden = {}
        for box in BOXES[1:]:
            b.keys([TAB])
            hidden.update(covered(b, [box]))
        check.equal("%s: a box reached by Tab is in view, not under the buttons" % tag, hidden, {})
        b.keys([ENTER])
        b.wait("return document.getElementById('Label5').textContent !== '';")
        check.equal("%s: after Enter in Uamin every result in view, none under the buttons" % tag,
                    covered(b, RESULTS), {})
        press(b, "Command2")
        type_inputs(b, TYPICAL)
        press(b, "Command1")
        check.equal("%s: after Calculate every result in view, none under the buttons" % tag,
                    [results(b), covered(b, RESULTS)], [list(TYPICAL_SHOWN), {}])
        load(b, url + "?Iam=120&Ua0=300&Uamin=30")
        b.wait("return document.getElementById('Label5').textContent !== '';")
        check.equal("%s: after a shared link every result in view, none under the buttons" % tag,
                    covered(b, RESULTS), {})


def pdf_pages(data):
    return len(re.findall(rb"/Type\s*/Page(?![s\w])", data))


def printed(b, check, url):
    """Printed from Chromium to PDF, A4 and Letter, portrait and landscape:
    one page. Laid out as for paper as wide as A4 or Letter's printable
    area: the desktop form, scaled to fit that width; landscape, at its
    size."""
    load(b, url)
    type_inputs(b, TYPICAL)
    b.click("Command1")
    for paper, (w, h) in (("A4", (8.27, 11.69)), ("Letter", (8.5, 11))):
        for landscape in (False, True):
            data = base64.b64decode(b.cdp("Page.printToPDF", paperWidth=w, paperHeight=h, landscape=landscape,
                                          printBackground=True)["data"])
            check.equal("print: %s %s on one page" % (paper, "landscape" if landscape else "portrait"),
                        pdf_pages(data), 1)
    desktop = b.js("""const m = document.querySelector('main').getBoundingClientRect(), out = {};
        for (const e of document.querySelectorAll('main > *')) {
            const r = e.getBoundingClientRect();
            out[e.id] = [(r.left - m.left) / m.width, (r.top - m.top) / m.height];
        }
        return out;""")
    # The printable width of A4 and Letter at the page's 10 mm margins, in CSS px.
    for paper, width, height in (("A4 portrait", 718, 1047), ("Letter portrait", 740, 980),
                                 ("A4 landscape", 1047, 718)):
        b.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)
        b.cdp("Emulation.setEmulatedMedia", media="print", features=[])
        looks = b.js("""const m = document.querySelector('main').getBoundingClientRect(), out = {};
            for (const e of document.querySelectorAll('main > *')) {
                const r = e.getBoundingClientRect();
                out[e.id] = [(r.left - m.left) / m.width, (r.top - m.top) / m.height];
            }
            return {width: m.width, right: m.right, bottom: m.bottom, places: out,
                    buttons: [...document.querySelectorAll('main > button')].filter(
                        e => getComputedStyle(e).display !== 'none').length};""")
        moved = [n for n, at in looks["places"].items() if n in desktop and n not in ("Command1", "Command2")
                 and not all(abs(a - d) < 0.002 for a, d in zip(at, desktop[n]))]
        check.equal("print, %s: the desktop form, each control in its place" % paper, moved, [])
        want = min(width, 742)
        check("print, %s: the form as wide as the paper or itself, within 2%%, not wider" % paper,
              0.97 * want <= looks["width"] <= want + 0.5 and looks["right"] <= width + 0.5
              and looks["bottom"] <= height, looks)
        check.equal("print, %s: no buttons" % paper, looks["buttons"], 0)
        b.cdp("Emulation.setEmulatedMedia", media="", features=[])
    b.cdp("Emulation.clearDeviceMetricsOverride")


def links(make, check, url):
    """A link made under a comma (ru-RU) opened under a point (en-GB), and
    one made under a point opened under a comma: the numbers read are
    written with a point, a box without a number as typed, and the
    recipient sees the same results."""
    made = {}
    for language, typed in (("ru-RU", ("12,5", "300", "abc")), ("en-GB", ("12,5", "300,7", "30"))):
        b = make(language)
        try:
            load(b, url)
            type_inputs(b, typed)
            b.keys([ENTER])
            b.wait("return document.getElementById('Label5').textContent !== '';")
            made[language] = (b.js("return location.search;"), results(b))
        finally:
            b.close()
    check.equal("link made under ru-RU: its numbers with a point, the text as typed",
                made["ru-RU"][0], "?Iam=12.5&Ua0=300&Uamin=abc")
    check.equal("link made under en-GB: the numbers it read", made["en-GB"][0], "?Iam=12&Ua0=300&Uamin=30")
    for maker, opener, separator in (("ru-RU", "en-GB", "."), ("en-GB", "ru-RU", ",")):
        b = make(opener)
        try:
            load(b, url + made[maker][0])
            got = b.wait("const r = ['Label5', 'Label7', 'Label11'].map(n => document.getElementById(n).textContent);"
                         "return r[0] ? r : null;")
            check.equal("link made under %s, opened under %s: the same results" % (maker, opener),
                        got, [v.replace(",", ".").replace(".", separator) for v in made[maker][1]])
        finally:
            b.close()


def reachable(b, check, url, set_viewport):
    """Windows about the form's width and shorter than it, with a vertical
    scroll bar: every control, a long result's whole text too, can be
    scrolled to and is not cut."""
    for width in (735, 741, 742, 745, 750, 757, 758, 765):
        set_viewport(width, 500, 1)
        load(b, url)
        type_inputs(b, LONG_RAA)
        press(b, "Command1")
        b.wait("return document.getElementById('Label5').textContent !== '';")
        got = b.js("""const out = {}, html = document.documentElement;
            out.bar = innerWidth - html.clientWidth;
            const text = e => {
                const range = document.createRange();
                range.selectNodeContents(e);
                return e.localName === 'output' && e.textContent ? range.getBoundingClientRect() : e.getBoundingClientRect();
            };
            for (const e of document.querySelectorAll('main > *')) {
                // Scrolled to as a user can: the window's scroll bars alone
                // (a script could scroll a box that cuts its content; no one else can).
                const a = e.getBoundingClientRect(), at = text(e);
                // Below the buttons' bar where they stay at the view's bottom.
                const bar = e.localName === 'button' ? 0 : parseFloat(getComputedStyle(html).scrollPaddingBottom) || 0;
                const farRight = Math.max(a.right, at.right) + scrollX, farBottom = a.bottom + bar + scrollY;
                scrollTo(Math.max(0, Math.min(a.left + scrollX, farRight - html.clientWidth)),
                         Math.max(0, Math.min(a.top + scrollY, farBottom - html.clientHeight)));
                const r = e.getBoundingClientRect(), t = text(e);
                const right = Math.max(r.right, t.right);
                // One taller than the view (the chart) is seen a part at a time.
                const tall = r.height > html.clientHeight;
                const cut = right > html.clientWidth + 0.5 || r.left < -0.5 || (!tall && r.bottom > html.clientHeight + 0.5)
                    || (r.width >= 2 && !e.contains(document.elementFromPoint(Math.min(right, html.clientWidth) - 1,
                                                                               r.top + r.height / 2)));
                if (cut) out[e.id] = [r.left, r.right, t.right, r.top, r.bottom, html.clientWidth];
            }
            return out;""")
        check("%dx500: a vertical scroll bar takes room" % width, got.pop("bar") > 0)
        check.equal("%dx500: every control and a long result's text can be scrolled to, none cut" % width, got, {})


def heading_and_manifest(b, check, url, build):
    load(b, url)
    check.equal("one heading of level one, the window's title",
                b.js("return [...document.querySelectorAll('h1')].map(e => e.textContent);"), [TITLE])
    check("a description for search engines",
          len(b.js("return document.querySelector('meta[name=description]').content;") or "") > 40)
    script = next(s for s in re.findall(r"<script>(.*?)</script>", (build / "index.html").read_text(encoding="utf-8"),
                                         re.S))
    code = [line for line in script.splitlines() if line.strip() and not line.strip().startswith("//")]
    check.equal("the page's script starts with its 'use strict' directive", code[0].strip(), "'use strict';")
    manifest = json.loads((build / "manifest.webmanifest").read_text(encoding="utf-8"))
    check.equal("manifest: the language of its name and description", manifest.get("lang"), "en")
    icons = {i["sizes"]: i for i in manifest["icons"] if i["type"] == "image/png"}
    png = base64.b64decode(icons.get("192x192", {}).get("src", ",").split(",", 1)[1])
    check.equal("manifest: an icon of 192 px, a PNG of that size",
                list(struct.unpack(">II", png[16:24])) if png[:8] == b"\x89PNG\r\n\x1a\n" else None, [192, 192])


def tablet(b, check, url):
    """A tablet's 768 px with a finger: the touch-sized layout; the same width
    with a mouse: the desktop form."""
    for touch, want in ((True, True), (False, False)):
        b.cdp("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)
        b.cdp("Emulation.setDeviceMetricsOverride", width=768, height=1024, deviceScaleFactor=2, mobile=touch)
        load(b, url)
        boxes = b.js("return [...document.querySelectorAll('main > input, main > button')]"
                     ".map(e => e.getBoundingClientRect().height);")
        check.equal("768 px, %s: %s" % ("touch" if touch else "mouse",
                                        "every target 44 px high or more" if want else "the desktop's targets"),
                    min(boxes) >= 44, want)
    b.cdp("Emulation.setTouchEmulationEnabled", enabled=False)
    b.cdp("Emulation.clearDeviceMetricsOverride")


def axe_states(b, check, url, axe, tag, set_viewport):
    """axe-core's rules on the page at start, after Calculate, with the
    keyboard's copy menu open, its second item focused, and with the
    failure's dialog open, at desktop and phone sizes: no violation."""
    for width, height in ((1024, 768), (360, 740)):
        set_viewport(width, height)
        for state in ("start", "after Calculate", "the copy menu open", "the dialog open"):
            load(b, url)
            if state in ("after Calculate", "the copy menu open"):
                type_inputs(b, TYPICAL)
                press(b, "Command1")
            if state == "the copy menu open":
                check("axe, %s, %dx%d: the copy menu opens" % (tag, width, height), opened_menu(b, b.shift_f10))
                b.keys([DOWN])
            elif state == "the dialog open":
                open_failure(b)
            if not b.js("return typeof axe;") == "object":
                b.js(axe + "\n;return null;")
            got = awaited(b, "axe.run(document, {resultTypes: ['violations']}).then(r => r.violations.map("
                             "v => [v.id, v.nodes.map(n => n.target.join(' '))]))", timeout=120)
            check.equal("axe, %s, %dx%d, %s: no violation" % (tag, width, height, state), got, [])


def main():
    which, build, axe_path = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    page = build / "index.html"
    if not page.exists():
        print("no page at %s: build the web preset first" % page)
        return 1
    url = page.resolve().as_uri()
    check = Checks(which)
    if not axe_path.exists():
        # Set-up installs it from the npm registry; where that cannot be
        # reached the accessibility rules are a visible skip, the rest runs.
        print("SKIPPED: axe-core is not installed (bash tools/setup.sh puts it in tests/web/node_modules): %s"
              % axe_path)
        axe = None
    else:
        axe = axe_path.read_text(encoding="utf-8")
    try:
        if which == "chromium":
            def make(language="en-GB"):
                return browsers.Chromium(language=language)
            b = make()
            try:
                def emulate(width, height, zoom=1):
                    b.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=zoom if zoom > 1 else 3, mobile=zoom == 1 and width < 742)
                dialog(b, check, url, emulate)
                short_views(b, check, url, emulate, ((640, 360, 1), (320, 200, 4), (360, 300, 1), (360, 640, 1)))
                b.cdp("Emulation.clearDeviceMetricsOverride")
                reachable(b, check, url, lambda w, h, z: b.cdp(
                    "Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=1, mobile=False))
                b.cdp("Emulation.clearDeviceMetricsOverride")
                printed(b, check, url)
                heading_and_manifest(b, check, url, build)
                tablet(b, check, url)
                if axe:
                    for theme in ("light", "dark"):
                        b.cdp("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": theme}])
                        axe_states(b, check, url, axe, "Chromium, " + theme, lambda w, h: b.cdp(
                            "Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=1,
                            mobile=w < 742))
            finally:
                b.close()
        else:
            def make(language="en-GB", prefs=None):
                return browsers.Firefox(language=language, prefs=prefs)
            # Classic scroll bars, which take room from the page.
            b = make(prefs={"widget.gtk.overlay-scrollbars.enabled": False})
            try:
                def sized(width, height, zoom=1):
                    b.viewport(width, height)
                dialog(b, check, url, sized)
                short_views(b, check, url, sized, ((640, 360, 1), (320, 200, 1), (360, 300, 1), (360, 640, 1)))
                reachable(b, check, url, sized)
                b.viewport(1024, 768)
                heading_and_manifest(b, check, url, build)
            finally:
                b.close()
            if axe:
                for theme, override in (("light", 1), ("dark", 0)):
                    b = make(prefs={"layout.css.prefers-color-scheme.content-override": override})
                    try:
                        axe_states(b, check, url, axe, "Firefox, " + theme, b.viewport)
                    finally:
                        b.close()
        links(make, check, url)
        update(make, check, build)
    except Exception as error:  # a browser that failed under the test is a failure, told plainly
        check("ran to the end", False, repr(error))
    print("%s: %d passed, %d failed%s" % (which, check.passed, len(check.failed),
                                          "" if axe else ", axe-core's rules skipped"))
    return 1 if check.failed else (0 if axe else 77)


if __name__ == "__main__":
    sys.exit(main())

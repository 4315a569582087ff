#!/usr/bin/env python3
"""Makes the page: the form's markup and its failure dialog's title, button
and icon, written by the markup program from the window's description, the
page's script, the program's script as text and its WebAssembly as a data
URL put into the HTML, the chart and the icon as data URLs, and the page's
Content-Security-Policy, which admits these scripts by their hashes and
nothing from elsewhere; beside it the manifest and the service worker,
which names its cache after what it serves.

    make_page.py SOURCE_DIR PROGRAM_JS ASSETS_DIR OUT_DIR NODE MARKUP_JS NOTICES_JSON

PROGRAM_JS has its WebAssembly beside it (the same name, .wasm). NOTICES_JSON,
the copyright and the licences of what the page carries, goes into an inert
JSON data block at the page's end, which no script reads at start-up.
"""
import base64
import gzip
import hashlib
import pathlib
import re
import subprocess
import sys


def data_url(path, mime):
    return "data:%s;base64,%s" % (mime, base64.b64encode(path.read_bytes()).decode("ascii"))


def source_hash(text):
    """A CSP hash source: the SHA-256 of the element's text as the browser
    reads it, UTF-8."""
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def raw_text(text, what):
    """Text that a <script> element holds as it is: it cannot end the element
    early or start a comment, and has no carriage return, which the browser
    would read as a newline and hash differently."""
    lower = text.lower()
    if "</script" in lower or "<!--" in lower or "\r" in text:
        sys.exit("make_page: %s cannot stand as it is inside a <script> element" % what)
    return text


def policy(scripts, style):
    """The page's policy: nothing but what it carries. Its two scripts by
    their hashes and WebAssembly compiled from them ('wasm-unsafe-eval', which
    admits no eval of script); its style element by its hash and the places
    and fonts in the form's style attributes; the chart and icon as data
    URLs, and the WebAssembly read from one (connect-src); served, its own
    manifest and service worker. No frame, object, form target or base URL."""
    directives = [
        "default-src 'none'",
        "script-src %s 'wasm-unsafe-eval'" % " ".join(source_hash(s) for s in scripts),
        "style-src %s" % source_hash(style),
        "style-src-attr 'unsafe-inline'",
        "img-src data:",
        "connect-src data:",
        "manifest-src 'self'",
        "worker-src 'self'",
        "base-uri 'none'",
        "form-action 'none'",
    ]
    return "; ".join(directives)


def main():
    source, program, assets, out = (pathlib.Path(a) for a in sys.argv[1:5])
    node, markup_program = sys.argv[5:7]
    # "<" escaped, so that no "</script" ends the block early.
    notices = pathlib.Path(sys.argv[7]).read_text(encoding="utf-8").strip().replace("<", "\\u003c")
    script = raw_text((source / "page.js").read_text(encoding="utf-8").strip(), "the page's script")
    program_script = raw_text(program.read_text(encoding="utf-8"), "the program's script")
    title, message_title, message_button, message_icon, form = subprocess.run(
        [node, markup_program], check=True, capture_output=True, encoding="utf-8").stdout.split("\n", 4)
    if not form.rstrip().endswith("</main>"):
        sys.exit("make_page: the form's markup is cut short")
    form = form.replace("@VELMORA_CHART@", data_url(assets / "chart.gif", "image/gif"))
    icon = data_url(assets / "velmora.ico", "image/x-icon")
    # The dialog's text in the captions' faces, as the form's markup lists them.
    faces = re.search(r'<main [^>]*font-family:([^;"]+)', form).group(1).replace("&quot;", '"')
    page = (source / "index.html").read_text(encoding="utf-8")
    page = (page.replace("@VELMORA_ICON@", icon).replace("@VELMORA_TITLE@", title)
            .replace("@VELMORA_MESSAGE_TITLE@", message_title)
            .replace("@VELMORA_MESSAGE_BUTTON@", message_button)
            .replace("@VELMORA_MESSAGE_ICON@", message_icon)
            .replace("@VELMORA_FACES@", faces)
            .replace("@VELMORA_FORM@", form.strip())
            # gzipped: the page is read the sooner for it, and the browser unpacks it
            .replace("@VELMORA_WASM@", "data:application/gzip;base64," + base64.b64encode(
                gzip.compress(program.with_suffix(".wasm").read_bytes(), 9, mtime=0)).decode("ascii"))
            .replace("@VELMORA_PAGE_SCRIPT@", script)
            .replace("@VELMORA_PROGRAM@", program_script)
            .replace("@VELMORA_NOTICES@", notices))
    style = re.search(r"<style>(.*?)</style>", page, re.S)
    if style is None or page.count("<style") != 1 or page.count("<script>") != 1:
        sys.exit("make_page: the page needs one <style> and one inline <script> for its policy")
    page = page.replace("@VELMORA_POLICY@", policy((script, program_script), style.group(1)))
    manifest = (source / "manifest.webmanifest").read_text(encoding="utf-8").replace("@VELMORA_ICON@", icon)
    # The icon at the sizes the browsers install a page by (at least 144 px).
    for size in (48, 256):
        manifest = manifest.replace("@VELMORA_ICON_%d@" % size,
                                    data_url(assets / ("velmora-%d.png" % size), "image/png"))
    version = hashlib.sha256((page + manifest).encode("utf-8")).hexdigest()[:16]
    worker = (source / "sw.js").read_text(encoding="utf-8").replace("@VELMORA_VERSION@", version)
    for name, text in (("index.html", page), ("manifest.webmanifest", manifest), ("sw.js", worker)):
        if "@VELMORA_" in text:
            sys.exit("make_page: %s keeps a placeholder" % name)
        (out / name).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()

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
import html
import pathlib
import re
import struct
import subprocess
import sys
import zlib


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


def narrow_layout(form):
    """What the narrow layout takes from the form's markup: the width below
    which it holds, the form's own less a hair, and the order of the labels
    that caption nothing, the attribution, put last, after the chart."""
    width = float(re.search(r'<main [^>]*style="width:([0-9.]+)px', form).group(1))
    described = set(re.findall(r'aria-describedby="([^"]+)"', form))
    loose = [i for i in re.findall(r'<span id="([^"]+)"', form) if i not in described]
    order = "%s { order: 3; }" % ", ".join("#" + i for i in loose) if loose else ""
    return "%g" % (width - 0.02), order


def print_fit(form):
    """Paper narrower than the form takes it scaled down to the paper's width:
    a rule for each step of 2 %, down to 40 %, each holding where the step
    above it no longer fits. The width a print medium query reads is that of
    the page's printable area. CSS cannot divide the two widths itself."""
    width = float(re.search(r'<main [^>]*style="width:([0-9.]+)px', form).group(1))
    rules = []
    for percent in range(98, 38, -2):
        rules.append("@media print and (max-width: %.2fpx) { main { zoom: %d%%; } }"
                     % (width * (percent + 2) / 100 - 0.02, percent))
    return "\n".join(rules)


def png_rgba(path):
    """The pixels of an 8-bit RGBA PNG, not interlaced: (width, height, rows
    of bytes)."""
    data = path.read_bytes()
    at, packed, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        sys.exit("make_page: %s is not an 8-bit RGBA PNG" % path)
    raw, stride, rows = zlib.decompress(packed), width * 4, []
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def maskable_icon(path, background):
    """The icon for a launcher that crops it to any shape: the icon whole in
    the middle of a square twice its size, on the manifest's background,
    opaque. Its corners reach 0.71 of the square's half, inside the circle of
    0.8 that every mask keeps. An RGB PNG."""
    width, height, rows = png_rgba(path)
    size = 2 * max(width, height)
    plate = bytes(int(background[i:i + 2], 16) for i in (1, 3, 5))
    out = [bytearray(plate * size) for _ in range(size)]
    left, top = (size - width) // 2, (size - height) // 2
    for y, row in enumerate(rows):
        line = out[top + y]
        for x in range(width):
            r, g, b, a = row[4 * x:4 * x + 4]
            for i, v in enumerate((r, g, b)):
                line[3 * (left + x) + i] = (v * a + plate[i] * (255 - a) + 127) // 255
    return size, png_data_url(size, size, 2, out)


def png_data_url(width, height, colour, rows):
    """Rows of 8-bit pixels (colour type 2, RGB, or 6, RGBA) as a PNG data URL."""
    raw = b"".join(b"\0" + bytes(line) for line in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    return "data:image/png;base64," + base64.b64encode(png).decode("ascii")


def scaled_icon(path, size):
    """The icon scaled down to `size` pixels square, each pixel the average of
    the part of the larger one it covers, weighted by its opacity: an RGBA
    PNG data URL. For a launcher that asks for a size the icon is not drawn
    at (192 px)."""
    width, height, rows = png_rgba(path)
    sx, sy = width / size, height / size
    out = []
    for y in range(size):
        line = bytearray()
        top, bottom = y * sy, (y + 1) * sy
        for x in range(size):
            left, right = x * sx, (x + 1) * sx
            total, sums = 0.0, [0.0, 0.0, 0.0, 0.0]
            for v in range(int(top), min(height, int(bottom) + 1)):
                dy = min(bottom, v + 1) - max(top, v)
                for u in range(int(left), min(width, int(right) + 1)):
                    w = dy * (min(right, u + 1) - max(left, u))
                    if w <= 0:
                        continue
                    r, g, b, a = rows[v][4 * u:4 * u + 4]
                    total += w
                    sums[0] += w * r * a
                    sums[1] += w * g * a
                    sums[2] += w * b * a
                    sums[3] += w * a
            alpha = sums[3] / total
            line += bytes(int(c / sums[3] + 0.5) if sums[3] else 0 for c in sums[:3])
            line.append(int(alpha + 0.5))
        out.append(line)
    return png_data_url(size, size, 6, out)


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
    # The dialog's text in the captions' faces, as the form's markup lists
    # them: read from the style attribute once its references are undone,
    # since the quotes around a face are written "&quot;", whose ";" would
    # end the declaration early.
    style_attribute = html.unescape(re.search(r'<main [^>]*style="([^"]*)"', form).group(1))
    faces = re.search(r"font-family:([^;]+)", style_attribute).group(1).strip()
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
    narrow, order = narrow_layout(form)
    page = (page.replace("@VELMORA_NARROW@", narrow).replace("@VELMORA_NARROW_ORDER@", order)
            .replace("@VELMORA_PRINT_FIT@", print_fit(form)))
    style = re.search(r"<style>(.*?)</style>", page, re.S)
    if style is None or page.count("<style") != 1 or page.count("<script>") != 1:
        sys.exit("make_page: the page needs one <style> and one inline <script> for its policy")
    page = page.replace("@VELMORA_POLICY@", policy((script, program_script), style.group(1)))
    manifest = (source / "manifest.webmanifest").read_text(encoding="utf-8").replace("@VELMORA_ICON@", icon)
    # The icon at the sizes the browsers install a page by (at least 144 px).
    for size in (48, 256):
        manifest = manifest.replace("@VELMORA_ICON_%d@" % size,
                                    data_url(assets / ("velmora-%d.png" % size), "image/png"))
    manifest = manifest.replace("@VELMORA_ICON_192@", scaled_icon(assets / "velmora-256.png", 192))
    background = re.search(r'"background_color": "(#[0-9a-f]{6})"', manifest).group(1)
    size, maskable = maskable_icon(assets / "velmora-256.png", background)
    manifest = manifest.replace("@VELMORA_MASKABLE@", maskable).replace("@VELMORA_MASKABLE_SIZE@", "%dx%d" % (size, size))
    version = hashlib.sha256((page + manifest).encode("utf-8")).hexdigest()[:16]
    worker = (source / "sw.js").read_text(encoding="utf-8").replace("@VELMORA_VERSION@", version)
    for name, text in (("index.html", page), ("manifest.webmanifest", manifest), ("sw.js", worker)):
        if "@VELMORA_" in text:
            sys.exit("make_page: %s keeps a placeholder" % name)
        (out / name).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()

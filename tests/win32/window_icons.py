"""The icons Wine gives the X desktop for Velmora's window, against the .ico.

    window_icons.py LABEL VELMORA.ICO DPI NET_WM_ICON.txt

NET_WM_ICON.txt is `xprop -notype 32c _NET_WM_ICON` of the window: each
image's width, height and ARGB pixels, which a taskbar and a window manager's
title bar show. At each dpi there must be the two sizes Windows draws a
window's icons at (SM_CXSMICON and SM_CXICON: 16 and 32 pixels at 96 dpi, in
proportion above), each pixel for pixel the .ico's 32-bit image of that size:
drawn at the size, not a smaller one scaled up. Prints "ok:"/"FAIL:" lines.
"""

import struct
import sys

# dpi: (small, big)
SIZES = {96: (16, 32), 120: (20, 40), 144: (24, 48), 192: (32, 64)}


def ico_images(data):
    """{size: [ARGB...]} of the .ico's 32-bit bitmaps, top row first."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1, "not an icon file"
    images = {}
    for i in range(count):
        width, _, _, _, _, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if bits != 32 or data[offset:offset + 4] != b"\x28\0\0\0":
            continue
        size = width or 256
        rows = []
        for y in range(size):
            at = offset + 40 + 4 * size * y
            rows.append([struct.unpack_from("<I", data, at + 4 * x)[0] for x in range(size)])
        images[size] = [p for row in reversed(rows) for p in row]  # stored bottom-up
    return images


def property_images(text):
    """[(width, height, [ARGB...])] of an xprop _NET_WM_ICON line."""
    if "=" not in text:
        return []
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
    images = []
    while len(values) >= 2:
        width, height = values[0], values[1]
        images.append((width, height, values[2:2 + width * height]))
        values = values[2 + width * height:]
    return images


def same(a, b):
    """Pixels that differ, transparent ones alike whatever their colour."""
    return sum(1 for p, q in zip(a, b) if p != q and (p >> 24 != 0 or q >> 24 != 0)) + abs(len(a) - len(b))


def main():
    label, ico, dpi, shown = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    expected = ico_images(open(ico, "rb").read())
    with open(shown, encoding="utf-8") as f:
        images = property_images(f.read())
    failed = 0
    listed = ", ".join("%dx%d" % (w, h) for w, h, _ in images) or "none"
    for name, size in zip(("small icon (the title bar's)", "big icon (the taskbar's)"), SIZES[dpi]):
        found = [pixels for w, h, pixels in images if (w, h) == (size, size)]
        if not found or size not in expected:
            ok, detail = False, "the window's icons are %s; the .ico's 32-bit images %s" % (
                listed, ", ".join(str(s) for s in sorted(expected)))
        else:
            differ = same(found[0], expected[size])
            ok, detail = differ == 0, "%d of its %d pixels differ" % (differ, size * size)
        print("%s: [%s] the window's %s is the .ico's %d px image in 32 bits: %s" % (
            "ok" if ok else "FAIL", label, name, size, detail))
        failed += 0 if ok else 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

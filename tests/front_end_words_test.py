#!/usr/bin/env python3
"""The front ends write no word of the form's and decide no policy of it:
every text a user reads or hears, and every rule of what the form does, is
ui/'s (form1_layout.h, form1.h), and a front end only carries it out. This
reads the sources of ui/qt, ui/win32 and ui/web that go into the programs
and fails on

- a text literal that reads as words for people: Cyrillic letters, two words
  parted by a blank, a capitalised word, or a menu's "&" before a letter;
- a number handed to a timer (setTimeout, SetTimer, QTimer, Sleep, a chrono
  duration): how long anything waits is the form's;

unless it stands in ALLOWED below, each with the reason it is no word of the
form's. Comments are passed over. The build's own scripts (make_page.py,
CMakeLists.txt) never reach a user and are not read.

    front_end_words_test.py [REPO_ROOT]
Exits 0 when nothing is found, 1 naming each find."""
import pathlib
import re
import sys

FRONT_ENDS = ("ui/qt", "ui/win32", "ui/web")
SOURCES = (".cpp", ".h", ".js", ".html", ".webmanifest", ".rc")

# (file, the literal exactly, why it is no word of the form's).
ALLOWED = [
    ("ui/qt/main.cpp", "Velmora needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.\\n",
     "a diagnostic on standard error before Qt starts, naming the environment, tested by no_display_test"),
    ("ui/qt/platform_start.cpp", "Could not find the Qt platform plugin",
     "Qt's own message, matched to tell a missing platform plugin"),
    ("ui/qt/platform_start.cpp", "Could not load the Qt platform plugin",
     "Qt's own message, matched to tell a missing platform plugin"),
    ("ui/qt/platform_start.cpp", "the Wayland display \\\"wayland-0\\\" (the default: WAYLAND_DISPLAY is not set)",
     "the start-up diagnostic on standard error, naming Qt's platforms and the environment"),
    ("ui/qt/platform_start.cpp", "the Wayland display ",
     "the start-up diagnostic on standard error, naming Qt's platforms and the environment"),
    ("ui/qt/platform_start.cpp", "an X display (DISPLAY is not set)",
     "the start-up diagnostic on standard error, naming Qt's platforms and the environment"),
    ("ui/qt/platform_start.cpp", "the X display ",
     "the start-up diagnostic on standard error, naming Qt's platforms and the environment"),
    ("ui/qt/platform_start.cpp", "Velmora cannot open ",
     "the start-up diagnostic on standard error, naming Qt's platforms and the environment"),
    ("ui/qt/platform_start.cpp", "its window with Qt's platform ",
     "the start-up diagnostic on standard error, naming Qt's platforms and the environment"),
    ("ui/qt/platform_start.cpp", ": Qt's Wayland plugin is not installed (Debian package qt6-wayland)",
     "the start-up diagnostic on standard error, naming Qt's platforms and the environment"),
    ("ui/qt/main.cpp", "Velmora", "the application's name to Qt and the desktop, as its desktop entry names it"),
    ("ui/qt/main.cpp", "org.velmora.Velmora", "the desktop entry's file name, which no one reads"),
    ("ui/win32/form1.cpp", "Button", "the window class of a message box's buttons, matched to move them"),
    ("ui/web/index.html", "Content-Security-Policy", "the name of the HTTP header a <meta> element stands for"),
    ("ui/web/index.html", "width=device-width, initial-scale=1", "the viewport's settings, in CSS's words"),
    ("ui/web/page.js", "use strict", "JavaScript's directive"),
    ("ui/web/page.js", "Enter", "the key's name in the browser's keyboard events, not a word shown"),
    ("ui/web/page.js", "Escape", "the key's name in the browser's keyboard events: the copy menu closes on it, "
     "as a desktop's menus do"),
    ("ui/web/page.js", "Tab", "the key's name in the browser's keyboard events: the copy menu closes on it, "
     "as a desktop's menus do"),
    ("ui/web/bindings.cpp", "velmora: a handler was called before velmora_start\\n",
     "a programming error on the browser's console, never shown"),
    ("ui/web/index.html", "Velmora: расчёт выходного каскада двухтактного лампового усилителя. По току Iam и "
     "напряжениям Ua0 и Uamin он даёт сопротивление нагрузки Raa, выходную мощность Pout и мощность, "
     "рассеиваемую анодами, Pa.",
     "the page's description to search engines, as packaging/'s metainfo describes the desktop program"),
    ("ui/web/manifest.webmanifest", "Velmora", "the installed page's name, as packaging/'s desktop entry's"),
    ("ui/web/manifest.webmanifest", "Push-pull output stage calculator",
     "the installed page's summary, as packaging/'s desktop entry's"),
]

CYRILLIC = re.compile(r"[\u0400-\u04FF]")
WORDS = re.compile(r"[A-Za-z]{2,}[,.:;!?']?\s+[A-Za-z(]")
CAPITALISED = re.compile(r"(?<![A-Za-z_])[A-Z][a-z]{2,}(?![A-Za-z_0-9])")
ACCELERATOR = re.compile(r"&[A-Za-z](?![A-Za-z]*;)")
# Markup a front end writes: its tags and attributes are no words.
TAG = re.compile(r"</?[A-Za-z][^>]*>?")
TIMER = re.compile(r"\b(setTimeout|setInterval|SetTimer|singleShot|QTimer|Sleep|sleep_for|msleep)\b.*"
                   r"[(,]\s*[1-9][0-9]*\s*[),]|\b[1-9][0-9]*(ms|s)\b")


def without_comments(text, suffix):
    """The source with its comments blanked (lines kept), literals left alone."""
    if suffix in (".html",):
        text = re.sub(r"<!--.*?-->", lambda m: re.sub(r"[^\n]", " ", m[0]), text, flags=re.S)
    out, i, n = [], 0, len(text)
    quote = None
    while i < n:
        c = text[i]
        if quote:
            out.append(c)
            if c == "\\" and i + 1 < n:
                out.append(text[i + 1])
                i += 2
                continue
            if c == quote:
                quote = None
            i += 1
            continue
        if suffix in (".cpp", ".h", ".js", ".rc") and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if suffix in (".cpp", ".h", ".js", ".rc", ".html") and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        if c in "\"'`" and not (suffix in (".cpp", ".h") and c == "'" and i > 0 and text[i - 1].isalnum()):
            if suffix not in (".html", ".webmanifest") or c == '"':
                quote = c
        out.append(c)
        i += 1
    return "".join(out)


def literals(code, suffix):
    """(line, text) of each literal: quoted strings, and in HTML the text
    between tags as well."""
    quotes = "\"'`" if suffix == ".js" else "\"'" if suffix in (".cpp", ".h") else "\""
    for m in re.finditer(r"([%s])((?:[^\\\n]|\\.)*?)\1" % re.escape(quotes), code, re.S):
        if suffix in (".cpp", ".h") and m[1] == "'":
            continue  # a character
        yield code.count("\n", 0, m.start()) + 1, m[2]
    if suffix == ".html":
        body = re.sub(r"<(style|script)\b.*?</\1>", lambda m: re.sub(r"[^\n]", " ", m[0]), code, flags=re.S)
        for m in re.finditer(r">([^<]+)<", body):
            if m[1].strip() and "@VELMORA_" not in m[1]:
                yield body.count("\n", 0, m.start()) + 1, m[1].strip()


def worded(text):
    text = TAG.sub(" ", text)
    return bool(CYRILLIC.search(text) or WORDS.search(text) or CAPITALISED.search(text)
                or ACCELERATOR.search(text))


def finds(root):
    allowed = {(f, t) for f, t, _ in ALLOWED}
    used = set()
    found = []
    for folder in FRONT_ENDS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            name = path.relative_to(root).as_posix()
            code = without_comments(path.read_text(encoding="utf-8"), path.suffix)
            for line, text in literals(code, path.suffix):
                if not worded(text):
                    continue
                if (name, text) in allowed:
                    used.add((name, text))
                    continue
                found.append("%s:%d: words for people: %r" % (name, line, text))
            if path.suffix in (".cpp", ".h", ".js"):
                for number, row in enumerate(code.splitlines(), 1):
                    if TIMER.search(row):
                        found.append("%s:%d: a time of its own: %s" % (name, number, row.strip()))
    # An entry nothing needs is dropped, so the list stays what it says.
    found += ["allowed but not found: %s %r" % entry for entry in sorted(allowed - used)]
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    # The check itself: each kind of find is caught, in a source as the front ends write them.
    probes = {
        ".cpp": ('QAction *a = menu->addAction(tr("&Copy"));\nreturn QStringLiteral("Sans Serif");\n'
                 'SetWindowTextW(w, L"Копировать"); // "Words" in a comment pass\n', 3),
        ".js": ("setTimeout(() => { a.textContent = said; }, 50);\nsetTimeout(scroll);\n"
                "const n = 'Iam';\nconst m = `Enter a number`;\n", 3),
    }
    for suffix, (source, want) in probes.items():
        code = without_comments(source, suffix)
        got = sum(worded(t) for _, t in literals(code, suffix)) + sum(bool(TIMER.search(r)) for r in
                                                                      code.splitlines())
        if got != want:
            print("front_end_words_test: the check finds %d of %d in its own %s probe" % (got, want, suffix))
            return 1
    found = finds(root)
    for line in found:
        print(line)
    if found:
        print("front_end_words_test: move each into ui/ (form1_layout.h or form1.h), or say in ALLOWED why "
              "it is no word or rule of the form's")
        return 1
    print("front_end_words_test: no word or time of the form's in %s" % ", ".join(FRONT_ENDS))
    return 0


if __name__ == "__main__":
    sys.exit(main())

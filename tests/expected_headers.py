"""Writes the C++ tests' view of tests/expected.json: tests/expected_form.h
and tests/expected_layout.h, in the folder given, for the build.

    expected_headers.py EXPECTED_JSON OUT_DIR

Each table of the file's "form" and "layout" becomes a constant of the same
name in velmora::expected, of the type tests/expected_types.h declares for
it; an object's members are written as designated initializers, so that a
member misspelt or out of order fails to compile. The headers depend on the
file alone, in its own order: the same file gives the same bytes.
"""

import json
import pathlib
import sys

# Each table's C++ type: the element type of a list of objects, the type of
# an object or of a list of numbers; a text, or a list of texts, needs none.
TYPES = {
    "form": {
        "readingOrder": "Reading",
        "firstFocus": None,
        "cases": "Case",
        "mouseCopyItem": None,
        "keyboardCopyMenu": "CopyItem",
        "hostRules": "HostRule",
        "mouseSelectable": None,
        "sharedLink": "SharedLink",
    },
    "layout": {
        "places": "Place",
        "client96": "Rect",
        "client120": "Rect",
        "client144": "Rect",
        "client192": "Rect",
        "placesAt144": "PlaceAt",
        "tabOrder": None,
        "twelvePoint": None,
        "faceWithoutMsSansSerif": None,
    },
}
# Members whose text names an enumerator: "role": "label" is Role::label.
ENUMS = {"role": "Role"}


class Invalid(Exception):
    pass


def literal(text):
    """A C++ string literal of the text, its UTF-8 as it stands; a control
    character as three octal digits, which no digit after it can extend."""
    out = []
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif ord(c) < 0x20 or ord(c) == 0x7F:
            out.append("\\%03o" % ord(c))
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def value(member, v, where):
    if isinstance(v, bool):
        raise Invalid(f"{where}: true or false has no place here")
    if isinstance(v, int):
        return str(v)
    if isinstance(v, str):
        if member in ENUMS:
            if not v.isidentifier():
                raise Invalid(f"{where}: {v!r} is no {ENUMS[member]}")
            return f"{ENUMS[member]}::{v}"
        return literal(v)
    if isinstance(v, list):
        return "{" + ", ".join(value(None, e, f"{where}[{i}]") for i, e in enumerate(v)) + "}"
    if isinstance(v, dict):
        return "{" + ", ".join(f".{k} = {value(k, e, f'{where}.{k}')}" for k, e in v.items()) + "}"
    raise Invalid(f"{where}: {v!r} has no place here")


def shape(v):
    """The members of an object and of the objects in it, by name and in
    order: every element of a table has the same."""
    if isinstance(v, dict):
        return tuple((k, shape(e)) for k, e in v.items())
    return None


def table(name, cpp_type, v):
    if isinstance(v, str):
        return [f"inline constexpr std::string_view {name} = {literal(v)};"]
    if isinstance(v, dict):
        return [f"inline constexpr {cpp_type} {name}{value(None, v, name)};"]
    if not isinstance(v, list) or not v:
        raise Invalid(f"{name}: a text, an object or a list that is not empty")
    if all(isinstance(e, int) and not isinstance(e, bool) for e in v):
        return [f"inline constexpr {cpp_type} {name}{value(None, v, name)};"]
    if all(isinstance(e, str) for e in v):
        return [f"inline constexpr std::array<std::string_view, {len(v)}> {name}{value(None, v, name)};"]
    if not all(isinstance(e, dict) for e in v):
        raise Invalid(f"{name}: a list of texts, of numbers or of objects")
    for i, e in enumerate(v):
        if shape(e) != shape(v[0]):
            raise Invalid(f"{name}[{i}]: not the members of {name}[0], in its order")
    lines = [f"inline constexpr std::array<{cpp_type}, {len(v)}> {name}{{{{"]
    lines += [f"    {value(None, e, f'{name}[{i}]')}," for i, e in enumerate(v)]
    return lines + ["}};"]


def header(section, tables):
    if list(tables) != list(TYPES[section]):
        raise Invalid(f'"{section}" holds {list(tables)}, not {list(TYPES[section])}')
    lines = [
        "// Written by tests/expected_headers.py from tests/expected.json: change",
        "// that file, not this one.",
        "#pragma once",
        "",
        '#include "tests/expected_types.h"',
        "",
        "#include <array>",
        "#include <string_view>",
        "",
        "namespace velmora::expected {",
        "",
    ]
    for name, v in tables.items():
        lines += table(name, TYPES[section][name], v)
    lines += ["", "} // namespace velmora::expected", ""]
    return "\n".join(lines)


def main(source, out_dir):
    data = json.loads(pathlib.Path(source).read_text(encoding="utf-8"))
    if list(data) != list(TYPES):
        raise Invalid(f"{source} holds {list(data)}, not {list(TYPES)}")
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    for section, tables in data.items():
        text = header(section, tables)
        (out / f"expected_{section}.h").write_bytes(text.encode("utf-8"))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        main(*sys.argv[1:])
    except Invalid as error:
        sys.exit(f"{sys.argv[1]}: {error}")

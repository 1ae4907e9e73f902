"""A side's palette from its data file: `python3 -m codegen palette DATA.json
HEADER.h SOURCE.cpp INCLUDE`, where INCLUDE is the header as the source
includes it ("ui/HostPaletteColors.h").

The data file holds {"namespace": "...", "includes": [...], "colors": {name: value}}.
A value is "#RRGGBB" or "#AARRGGBB", or a list of them (a gradient or a set of
colours). A dotted name ("finance.blue") lands in a nested namespace. The header
declares every colour as a constexpr QColor (a list as a std::array) and the
namespace's css() and sheet(); the source holds the table of single colours by
name that style sheets use ("@name").
"""

import os
import re

from . import DataError, load_json, write_if_changed

NAME = re.compile(r"^[a-z][A-Za-z0-9]*(\.[a-z][A-Za-z0-9]*)*$")
VALUE = re.compile(r"^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$")


def parse(value, name):
    m = VALUE.match(value) if isinstance(value, str) else None
    if not m:
        raise DataError(f"{name}: {value!r} is not #RRGGBB or #AARRGGBB")
    digits = m.group(1)
    alpha = int(digits[:2], 16) if len(digits) == 8 else 255
    rgb = digits[-6:]
    return (int(rgb[0:2], 16), int(rgb[2:4], 16), int(rgb[4:6], 16), alpha)


def qcolor(c):
    return "QColor{%d, %d, %d, %d}" % c


def load(path):
    data = load_json(path)
    if not isinstance(data, dict):
        raise DataError(f"{path}: not an object")
    space = data.get("namespace", "")
    if not re.match(r"^[a-z]\w*$", space):
        raise DataError(f"{path}: the data file names no namespace")
    colors = {}
    for name, value in data.get("colors", {}).items():
        if not NAME.match(name):
            raise DataError(f"{path}: {name!r} is not a name (lowerCamel words joined by dots)")
        if isinstance(value, list):
            if not value:
                raise DataError(f"{path}: {name}: an empty list")
            colors[name] = [parse(v, f"{path}: {name}") for v in value]
        else:
            colors[name] = parse(value, f"{path}: {name}")
    return space, data.get("includes", []), colors


def header(space, includes, colors, source):
    out = [f"// Generated from {source}; edit the data file, not this one.", "#pragma once", "",
           "#include \"ui/PaletteText.h\"", "", "#include <QColor>", "#include <array>"]
    out += [f'#include "{i}"' for i in includes]
    out += ["", f"namespace {space} {{", ""]
    groups = {}
    for name, value in colors.items():
        parts = name.split(".")
        groups.setdefault(tuple(parts[:-1]), []).append((parts[-1], value))
    for group, entries in groups.items():
        for g in group:
            out.append(f"namespace {g} {{")
        for leaf, value in entries:
            if isinstance(value, list):
                items = ", ".join(qcolor(c) for c in value)
                out.append(f"constexpr std::array<QColor, {len(value)}> {leaf} {{ {{ {items} }} }};")
            else:
                out.append(f"constexpr QColor {leaf} {qcolor(value)[6:]};")
        for g in reversed(group):
            out.append(f"}} // namespace {g}")
        out.append("")
    out += ["// The single colours by dotted name, sorted by name, for style sheets.",
            "extern const PaletteEntry kNamedColors[];", "extern const int kNamedColorCount;", "",
            "// \"#RRGGBB\" or \"rgba(r,g,b,a)\", for style sheets.",
            "inline QString css(const QColor& color)", "{", "    return paletteCss(color);", "}",
            "// The style sheet with each \"@name\" of this palette written as its css().",
            "inline QString sheet(const QString& text)", "{",
            "    return paletteSheet(text, { kNamedColors, std::size_t(kNamedColorCount) });", "}", "",
            f"}} // namespace {space}", ""]
    return "\n".join(out)


def source(space, colors, header_name, data):
    singles = sorted((n, v) for n, v in colors.items() if not isinstance(v, list))
    out = [f"// Generated from {data}; edit the data file, not this one.", f'#include "{header_name}"', "",
           f"namespace {space} {{", "", "const PaletteEntry kNamedColors[] = {"]
    out += ['    { "%s", %s },' % (n, qcolor(v)) for n, v in singles]
    out += ["};", f"const int kNamedColorCount = {len(singles)};", "", f"}} // namespace {space}", ""]
    return "\n".join(out)


def generate(data, header_path, source_path, include):
    space, includes, colors = load(data)
    name = os.path.basename(data)
    write_if_changed(header_path, header(space, includes, colors, name))
    write_if_changed(source_path, source(space, colors, include, name))

#!/usr/bin/env python3
"""Runs scripts/check-colours over small sources: each case says whether the
line in it carries a colour literal that the check must refuse."""
import importlib.machinery
import importlib.util
import os
import sys

CHECK = os.path.join(os.path.dirname(__file__), "..", "check-colours")
loader = importlib.machinery.SourceFileLoader("check_colours", CHECK)
spec = importlib.util.spec_from_loader("check_colours", loader)
check = importlib.util.module_from_spec(spec)
loader.exec_module(check)

CASES = [
    # Colours written in code
    ("QColor of a hex number", True, "painter.setPen(QColor(0x201F22));"),
    ("QColor of three numbers", True, "const QColor kPanel(245, 247, 251);"),
    ("QColor in braces with alpha", True, "inline const QColor kBlue { 0x1E, 0x40, 0xAF, 128 };"),
    ("QColor of a string", True, 'QColor accent(QStringLiteral("#07C160"));'),
    ("fromRgba of a number", True, "return QColor::fromRgba(0x5A000000);"),
    ("fromRgbF of numbers", True, "painter.setBrush(QColor::fromRgbF(0.5, 0.5, 0.5));"),
    ("qRgb of numbers", True, "image.setPixel(0, 0, qRgb(1, 2, 3));"),
    ("a QRgb constant", True, "static constexpr QRgb kNormal = 0xFF9CA3AF;"),
    ("a Qt named colour", True, "painter.setPen(Qt::white);"),
    # Colours in strings
    ("hex in a style sheet", True, 'label->setStyleSheet("color: #333333;");'),
    ("short hex in a style sheet", True, 'label->setStyleSheet("color: #fff;");'),
    ("hex with alpha", True, 'box->setStyleSheet(QStringLiteral("background: #33FFFFFF;"));'),
    ("rgba in a style sheet", True, 'w->setStyleSheet("background: rgba(0, 0, 0, 89);");'),
    ("rgb in a raw string", True, 'w->setStyleSheet(R"(QLabel { color: rgb(1,2,3); })");'),
    ("named colour in a style sheet", True, 'w->setStyleSheet("QPushButton { color: white; }");'),
    ("named border colour", True, 'w->setStyleSheet("border: 1px solid black;");'),
    ("a colour name handed on as style text", True, 'roundedBox(name, QStringLiteral("white"), 14);'),
    ("hex in an SVG", True, 'const QByteArray svg = "<svg><path fill=\\"#ABCDEF\\"/></svg>";'),
    # Not colour literals
    ("a palette colour", False, "painter.setPen(palette::text);"),
    ("a copy of a colour", False, "QColor faint(accent); QColor other = QColor(theme.accent());"),
    ("QColor of variables", False, "QColor c(r, g, b, alpha);"),
    ("transparent", False, 'pixmap.fill(Qt::transparent); w->setStyleSheet("background: transparent; border: none;");'),
    ("palette names in a style sheet", False, 'w->setStyleSheet(palette::sheet("color: @text; border: 1px solid @hairline;"));'),
    ("an object name selector", False, 'w->setStyleSheet(palette::sheet("#homeButton { color: @text; }"));'),
    ("a selector that looks like hex", False, 'w->setStyleSheet(palette::sheet("#add { color: @text; }"));'),
    ("placeholders", False, 'w->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2,%3,%4,%5);"));'),
    ("an HTML entity", False, 'label->setText("&#123;");'),
    ("a colour in a comment", False, "// was #333333 and Qt::white\nint x = 1; /* QColor(1, 2, 3) */"),
    ("a colour word outside a style", False, 'label->setText("white paper, black ink");'),
    ("a suppressed line", False, "painter.setPen(Qt::black); // colour-check: allow (a QR code is black on white)"),
]

PALETTE_NAMES = {"text", "hairline", "launch.page"}
NAME_CASES = [
    ("a known name", [], 'w->setStyleSheet(palette::sheet("color: @text; background: @launch.page;"));'),
    ("an unknown name", ["txet"], 'w->setStyleSheet(palette::sheet("color: @txet;"));'),
    ("a name in the second of two literals", ["txet"],
     'w->setStyleSheet(palette::sheet(QStringLiteral("color: @text;"\n "border: 1px solid @txet;")));'),
    ("a known name that skips sheet()", ["text"], 'w->setStyleSheet(QStringLiteral("color: @text;"));'),
    ("a sheet() call before the string's own statement", ["text"],
     'a->setStyleSheet(palette::sheet("color: @text;")); b->setStyleSheet("color: @text;");'),
    ("an address and a format", [], 'label->setText("mail@example.com"); fmt("%[@d]");'),
    ("a name inside arguments of sheet()", [],
     'w->setStyleSheet(palette::sheet(QStringLiteral("color: @text; %1")).arg(size));'),
]

PATH_CASES = [
    ("module/shop/ShopLook.cpp", True),
    ("host/chat/MessageCell.h", True),
    ("module/shop/tests/ShopTest.cpp", False),
    ("testing/harness/FakeImage.cpp", False),
    ("module/kit/data/palette.json", False),
]


def main():
    failures = 0
    for name, refused, source in CASES:
        found = check.check_text(source)
        if bool(found) != refused:
            failures += 1
            print(f"FAIL {name}: expected {'a finding' if refused else 'none'}, got {found}")
    for name, expected, source in NAME_CASES:
        found = [p.split("@")[1].split()[0] for _, p in check.sheet_name_problems(source, PALETTE_NAMES)]
        if found != expected:
            failures += 1
            print(f"FAIL {name}: expected {expected}, got {found}")
    for path, wanted in PATH_CASES:
        if check.checked(path) != wanted:
            failures += 1
            print(f"FAIL {path}: expected {'checked' if wanted else 'skipped'}")
    total = len(CASES) + len(NAME_CASES) + len(PATH_CASES)
    print(f"{total - failures} of {total} cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

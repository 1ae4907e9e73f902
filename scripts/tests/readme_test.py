#!/usr/bin/env python3
"""The README and scripts/run --help say what the tree has: the README's
layout names every folder of platform/, host/, module/ and testing/, the README names the build
settings the scripts read, and the run script's help names the settings it
reads and the three folders a fresh start removes."""
import os
import re
import subprocess
import sys

TREE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def layout_block(readme):
    section = readme.split("\n## Layout\n", 1)[1]
    return section.split("```\n", 2)[1]


def listed_folders(block):
    """The folders the layout names, as paths: a line "name/" at the left is a
    top folder, an indented "name/" one of the last top folder's; an indented
    line may name several ("a/ b/ c/") before what they hold."""
    folders = set()
    top = None
    for line in block.splitlines():
        m = re.match(r"^(\s*)((?:[\w.-]+(?:/[\w.-]+)*/\s+)+)", line + " ")
        if not m:
            continue
        names = [n.rstrip("/") for n in m.group(2).split()]
        if not m.group(1):
            top = names[0]
            folders.add(top)
        elif top:
            folders.update(top + "/" + name for name in names)
    return folders


def main():
    failures = []
    readme = open(os.path.join(TREE, "README.md"), encoding="utf-8").read()
    listed = listed_folders(layout_block(readme))
    for top in ("platform", "host", "module", "testing"):
        for name in sorted(os.listdir(os.path.join(TREE, top))):
            path = top + "/" + name
            if os.path.isdir(os.path.join(TREE, path)) and path not in listed:
                failures.append("the README's layout does not name %s/" % path)
    for setting in ("BUILD_DIR", "BUILD_TYPE", "TOLVANA_SANITIZE", "TOLVANA_HOME", "TOLVANA_CONFIG", "TOLVANA_RUN_NETWORK"):
        if "`%s" % setting not in readme:
            failures.append("the README does not name %s" % setting)
    help_text = subprocess.run(["bash", os.path.join(TREE, "scripts", "run"), "--help"], capture_output=True,
                               text=True, timeout=30).stdout
    for word in ("BUILD_DIR", "TOLVANA_HOME", "TOLVANA_CONFIG", "TOLVANA_RUN_NETWORK", "home-fakes", "home-keyring"):
        if word not in help_text:
            failures.append("scripts/run --help does not name %s" % word)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Whether a node version fits every package of a lock file.

  node_fits.py <version> <package-lock.json>

Exits 0 when the version meets the `engines.node` range of every package the
lock file holds, 1 (naming the packages it does not fit) otherwise, 2 on a
range it cannot read. Ranges are npm's: alternatives joined by "||", each a
list of comparators (">=20.18.0", "<22", "^14.21.3", "~1.2", "20", "1.x",
"a - b")."""
import json
import re
import sys


def parse(text):
    """A version as three numbers; missing parts and "x" read as None."""
    text = text.strip().lstrip("v=")
    parts = (text.split("-")[0].split("+")[0].split(".") + [None, None])[:3]
    out = []
    for p in parts:
        if p is None or p in ("x", "X", "*", ""):
            out.append(None)
        elif re.fullmatch(r"\d+", p):
            out.append(int(p))
        else:
            raise ValueError("not a version: %r" % text)
    return out


def floor(v):
    return tuple(0 if p is None else p for p in v)


def bounds(comparator):
    """(lowest, highest-exclusive) for one comparator; None for no bound."""
    m = re.fullmatch(r"(>=|<=|>|<|\^|~|=)?\s*(.+)", comparator)
    op, version = m.group(1) or "", m.group(2)
    v = parse(version)
    known = [p for p in v if p is not None]
    if op in ("", "="):
        if len(known) == 3:
            return floor(v), floor(v)[:2] + (floor(v)[2] + 1,)
        if not known:
            return None, None
        upper = list(known)
        upper[-1] += 1
        return floor(v), tuple(upper + [0] * (3 - len(upper)))
    if op == ">=":
        return floor(v), None
    if op == ">":
        upper = list(known)
        upper[-1] += 1
        return (floor(v)[:2] + (floor(v)[2] + 1,)) if len(known) == 3 else tuple(upper + [0] * (3 - len(upper))), None
    if op == "<":
        return None, floor(v)
    if op == "<=":
        upper = list(known)
        upper[-1] += 1
        return None, tuple(upper + [0] * (3 - len(upper)))
    if op == "^":
        lead = next((i for i, p in enumerate(known) if p != 0), len(known) - 1)
        upper = list(known[:lead + 1])
        upper[-1] += 1
        return floor(v), tuple(upper + [0] * (3 - len(upper)))
    if op == "~":
        upper = list(known[:2]) if len(known) >= 2 else list(known)
        upper[-1] += 1
        return floor(v), tuple(upper + [0] * (3 - len(upper)))
    raise ValueError(comparator)


def fits(version, text):
    have = floor(parse(version))
    for alternative in text.split("||"):
        alternative = alternative.strip()
        hyphen = re.fullmatch(r"(\S+)\s+-\s+(\S+)", alternative)
        if hyphen:
            comparators = [">=" + hyphen.group(1), "<=" + hyphen.group(2)]
        else:
            comparators = re.findall(r"(?:>=|<=|>|<|\^|~|=)?\s*[\dxX*][\w.*+-]*", alternative) or ["*"]
        ok = True
        for c in comparators:
            low, high = bounds(c.replace(" ", ""))
            if (low is not None and have < low) or (high is not None and have >= high):
                ok = False
        if ok:
            return True
    return False


def main():
    version, lock = sys.argv[1], sys.argv[2]
    packages = json.load(open(lock)).get("packages", {})
    unmet = []
    try:
        for path, package in packages.items():
            engines = package.get("engines")
            if isinstance(engines, dict) and isinstance(engines.get("node"), str):
                if not fits(version, engines["node"]):
                    unmet.append("%s (%s)" % (path.replace("node_modules/", "") or "the tools", engines["node"]))
    except ValueError as e:
        print("node_fits: %s" % e, file=sys.stderr)
        return 2
    if unmet:
        print("node %s does not fit %d packages, e.g. %s" % (version, len(unmet), ", ".join(unmet[:3])))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when two object files among the given static libraries define the same
strong symbol, naming the class (or function) and where each copy lives.

Two classes of one name in two libraries, each with out-of-line members, give
exactly this: the same mangled member names defined twice. Inline members,
templates and vtables are weak or COMDAT and are left out, since the linker
merges those by rule.

Usage: check_one_definition.py LIBRARY.a [LIBRARY.a ...]
"""
import subprocess
import sys
from collections import defaultdict

# nm's letters for strong definitions: text, data, bss, read-only, small data.
STRONG = set("TDBRGS")


def definitions(archive):
    out = subprocess.run(["nm", "-A", "-g", "--defined-only", archive],
                         check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        # "lib.a:member.o:0000000000000000 T _ZN3Foo3barEv"
        location, _, rest = line.rpartition(":")
        fields = rest.split()
        if len(fields) != 3 or fields[1] not in STRONG:
            continue
        yield fields[2], location


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True,
                         capture_output=True, text=True).stdout.splitlines()
    return dict(zip(names, out))


def owner(readable):
    """The class of a member ("A::B::f(int)" -> "A::B"), else the name itself."""
    head = readable.split("(", 1)[0]
    return head.rsplit("::", 1)[0] if "::" in head else head


def main(archives):
    where = defaultdict(set)
    for archive in archives:
        for symbol, location in definitions(archive):
            where[symbol].add(location)
    twice = {s: sorted(places) for s, places in where.items() if len(places) > 1}
    if not twice:
        print(f"one definition each: {len(where)} strong symbols in {len(archives)} libraries")
        return 0
    names = demangle(sorted(twice))
    by_owner = defaultdict(lambda: (set(), set()))
    for symbol, places in twice.items():
        members, locations = by_owner[owner(names[symbol])]
        members.add(names[symbol])
        locations.update(places)
    for name, (members, locations) in sorted(by_owner.items()):
        print(f"{name}: defined more than once ({len(members)} symbols), in")
        for place in sorted(locations):
            print(f"    {place}")
        for member in sorted(members)[:5]:
            print(f"    e.g. {member}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

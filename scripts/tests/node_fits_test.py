#!/usr/bin/env python3
"""The node version check of install-deps: npm's range forms, and the lock
file's own ranges (a node of 20.0 to 20.18 passes a check for "node 20" and
fails the tools later)."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "npm-tools"))
import node_fits  # noqa: E402

CASES = [
    # version, range, fits
    ("20.18.0", ">=20.18.0", True),
    ("20.17.9", ">=20.18.0", False),
    ("20.0.0", ">= 20", True),
    ("19.9.9", ">= 20", False),
    ("18.19.0", "^14.21.3 || >=16", True),
    ("15.0.0", "^14.21.3 || >=16", False),
    ("14.22.0", "^14.21.3 || >=16", True),
    ("21.5.0", "20 || >=22", False),
    ("20.9.1", "20 || >=22", True),
    ("22.0.0", "20 || >=22", True),
    ("14.13.5", "^12.17.0 || ^14.13 || >=16.0.0", True),
    ("13.0.0", "^12.17.0 || ^14.13 || >=16.0.0", False),
    ("0.10.0", ">=0.8.x", True),
    ("1.2.9", "~1.2", True),
    ("1.3.0", "~1.2", False),
    ("0.3.9", "^0.3.1", True),
    ("0.4.0", "^0.3.1", False),
    ("18.5.0", ">=16 <18", False),
    ("17.9.0", ">=16 <18", True),
    ("2.5.0", "1.0.0 - 2.5.0", True),
    ("2.5.1", "1.0.0 - 2.5.0", False),
    ("9.0.0", "*", True),
]


def main():
    failures = []
    for version, text, expected in CASES:
        if node_fits.fits(version, text) != expected:
            failures.append("%s against %r: expected %s" % (version, text, expected))
    lock = os.path.join(HERE, "..", "npm-tools", "package-lock.json")
    for version, expected in (("18.19.0", 1), ("20.0.0", 1), ("20.18.3", 1), ("20.19.0", 0), ("22.12.0", 0)):
        run = subprocess.run([sys.executable, os.path.join(HERE, "..", "npm-tools", "node_fits.py"), version, lock],
                             capture_output=True, text=True)
        if run.returncode != expected:
            failures.append("node %s against the lock file: status %d, %s" % (version, run.returncode, run.stdout))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

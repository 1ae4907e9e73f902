#!/usr/bin/env python3
"""Runs scripts/check-link-cycles over small link graphs: each case says whether
the libraries in it link each other in a cycle."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(__file__), "..", "check-link-cycles")
CMAKE = sys.argv[1] if len(sys.argv) > 1 else "cmake"

# Graphs in the shape cmake --graphviz writes them, legend included.
LEGEND = """digraph "Case" {
subgraph clusterLegend {
  label = "Legend";
  legendNode0 [ label = "Executable", shape = egg ];
  legendNode1 [ label = "Static Library", shape = octagon ];
  legendNode0 -> legendNode1 [ style = solid ];
  legendNode1 -> legendNode0;
}
"""


def graph(*edges):
    names = sorted({name for edge in edges for name in edge})
    ids = {name: "node%d" % i for i, name in enumerate(names)}
    lines = ['    "%s" [ label = "%s", shape = octagon ];' % (ids[n], n) for n in names]
    lines += ['    "%s" -> "%s" [ style = dotted ] // %s -> %s' % (ids[a], ids[b], a, b) for a, b in edges]
    return LEGEND + "\n".join(lines) + "\n}\n"


CASES = [
    ("two libraries linking each other", True, [("kit", "shell"), ("shell", "kit")]),
    ("a cycle through three layers", True, [("model", "utils"), ("utils", "kit"), ("kit", "model"), ("app", "kit")]),
    ("a cycle beside an ordered part", True, [("app", "a"), ("a", "b"), ("c", "d"), ("d", "c")]),
    ("layers in one order, shared below", False, [("app", "shell"), ("app", "kit"), ("shell", "kit"), ("kit", "base"),
                                                  ("shell", "base")]),
    ("a test program whose build step runs itself", False, [("kit_tests", "kit_tests"), ("kit_tests", "kit")]),
    ("the legend alone", False, []),
]


def run(args):
    return subprocess.run([sys.executable, CHECK] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, has_cycle, edges in CASES:
            dot = os.path.join(tmp, "links.dot")
            with open(dot, "w") as f:
                f.write(graph(*edges))
            done = run(["--dot", dot])
            if (done.returncode == 1) != has_cycle or done.returncode not in (0, 1):
                failures.append("%s: exit %d\n%s" % (name, done.returncode, done.stdout))

        # The members of a cycle are named, the libraries outside it are not.
        with open(dot, "w") as f:
            f.write(graph(("app", "kit"), ("kit", "shell"), ("shell", "kit")))
        report = run(["--dot", dot]).stdout
        if "link cycle of 2: kit shell" not in report or "app" in report.split("\n")[0]:
            failures.append("cycle report:\n" + report)

        # A real configuration, read the way the suite reads the tree's.
        for name, linked_back in (("a configured project with a cycle", True), ("one without", False)):
            source = os.path.join(tmp, "project-%d" % linked_back)
            os.makedirs(source)
            with open(os.path.join(source, "a.c"), "w") as f:
                f.write("int a(void) { return 1; }\n")
            with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
                f.write("cmake_minimum_required(VERSION 3.25)\nproject(Case LANGUAGES C)\n"
                        "add_library(low STATIC a.c)\nadd_library(high STATIC a.c)\n"
                        "target_link_libraries(high PUBLIC low)\n"
                        + ("target_link_libraries(low PRIVATE high)\n" if linked_back else ""))
            done = run(["--source", source, "--work", os.path.join(source, "work"), "--cmake", CMAKE])
            if done.returncode != (1 if linked_back else 0):
                failures.append("%s: exit %d\n%s" % (name, done.returncode, done.stdout))

    for failure in failures:
        print("FAIL " + failure)
    print("%d case(s) failed" % len(failures) if failures else "all cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

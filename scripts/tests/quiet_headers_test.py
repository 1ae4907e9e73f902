#!/usr/bin/env python3
"""cmake/QuietSystemHeaders.h quiets the standard library's own deprecated
call inside its stable sort, and nothing of ours: a file that sorts stably and
calls a deprecated function of its own, compiled with the header first as the
build compiles such files, warns once, about its own call.

  quiet_headers_test.py CXX HEADER"""
import os
import subprocess
import sys
import tempfile

SOURCE = """#include <algorithm>
#include <vector>
[[deprecated("use another")]] int oldWay(int value);
int sorted(std::vector<int>& values)
{
    std::stable_sort(values.begin(), values.end());
    return oldWay(values.front());
}
"""


def main():
    compiler, header = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "sorted.cpp")
        with open(source, "w") as f:
            f.write(SOURCE)
        for quiet in (False, True):
            command = [compiler, "-std=c++20", "-Wall", "-Wextra", "-fsyntax-only", source]
            if quiet:
                command[1:1] = ["-include", header]
            run = subprocess.run(command, capture_output=True, text=True, timeout=120)
            warnings = [line for line in run.stderr.splitlines() if "warning:" in line]
            ours = [line for line in warnings if "oldWay" in line]
            theirs = [line for line in warnings if "get_temporary_buffer" in line]
            if len(ours) != 1:
                failures.append("%s the header: our deprecated call warned %d times: %r"
                                % ("with" if quiet else "without", len(ours), run.stderr))
            if quiet and theirs:
                failures.append("the header left the standard library's warning: %r" % theirs)
            if not quiet and not theirs:
                # This standard library no longer warns there: the header is not needed.
                print("note: the standard library's stable sort does not warn without the header")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

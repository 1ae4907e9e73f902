#!/usr/bin/env python3
"""scripts/build with TOLVANA_WARNINGS_FAIL=1 (as CI runs it) fails when the
build printed a warning of the compiler, the linker, CMake or AUTOMOC, naming
it, and passes a build that printed none; without the setting a warning only
shows. The build itself is a stand-in cmake that prints what a case asks."""
import os
import subprocess
import sys
import tempfile

BUILD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build")

CASES = [
    # (what the build prints, TOLVANA_WARNINGS_FAIL, fails)
    ("[1/2] Building CXX object WarningBanner.cpp.o\n[2/2] Linking CXX executable app\n", "1", False),
    ("a/PiP.cpp:99:30: warning: unused parameter 'watched' [-Wunused-parameter]\n", "1", True),
    ("ld.lld: warning: a/b.o: unknown section\n", "1", True),
    ("CMake Warning (dev) at CMakeLists.txt:3 (project):\n", "1", True),
    ("AutoMoc subprocess warning\n", "1", True),
    ("a/PiP.cpp:99:30: warning: unused parameter 'watched' [-Wunused-parameter]\n", "", False),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        build_dir = os.path.join(tmp, "build")
        os.mkdir(build_dir)
        open(os.path.join(build_dir, "build.ninja"), "w").close()
        with open(os.path.join(build_dir, "CMakeCache.txt"), "w") as f:
            f.write("CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/clang++-19\n")
        said = os.path.join(tmp, "said")
        cmake = os.path.join(tmp, "cmake")
        with open(cmake, "w") as f:
            f.write('#!/bin/sh\ncat "%s"\n' % said)
        os.chmod(cmake, 0o755)
        for printed, fail_on, fails in CASES:
            with open(said, "w") as f:
                f.write(printed)
            env = dict(os.environ, BUILD_DIR=build_dir, PATH=tmp + os.pathsep + os.environ["PATH"],
                       TOLVANA_WARNINGS_FAIL=fail_on)
            env.pop("CXX", None)
            run = subprocess.run(["bash", BUILD], env=env, capture_output=True, text=True, timeout=60)
            name = "%r with TOLVANA_WARNINGS_FAIL=%r" % (printed.splitlines()[0], fail_on)
            if (run.returncode != 0) != fails:
                failures.append("%s: status %d, said %r" % (name, run.returncode, run.stderr))
            if printed.splitlines()[0] not in run.stdout:
                failures.append("%s: the build's output was not shown: %r" % (name, run.stdout))
            if fails and printed.splitlines()[0] not in run.stderr:
                failures.append("%s: the failure does not name the warning: %r" % (name, run.stderr))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

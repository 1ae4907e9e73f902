#!/usr/bin/env python3
"""scripts/fuzz runs every fuzz program with leak detection on and the
sanitized suite's suppressions and settings (scripts/sanitizer-env): a fuzz
program that leaks after an input is a finding. Runs the script in a copy of
its scripts whose build folder holds a stand-in fuzz program that notes the
settings and arguments it was started with, with a stand-in cmake."""
import os
import shutil
import subprocess
import sys
import tempfile

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tree:
        os.mkdir(os.path.join(tree, "scripts"))
        for name in ("fuzz", "sanitizer-env", "lsan-suppressions.txt"):
            shutil.copy(os.path.join(SCRIPTS, name), os.path.join(tree, "scripts", name))
        with open(os.path.join(tree, "scripts", "install-deps"), "w") as f:
            f.write("#!/bin/sh\n")
        os.makedirs(os.path.join(tree, "fuzz", "corpus", "probe"))
        build = os.path.join(tree, "build-fuzz")
        os.makedirs(os.path.join(build, "fuzz"))
        open(os.path.join(build, "build.ninja"), "w").close()
        noted = os.path.join(tree, "noted")
        program = os.path.join(build, "fuzz", "fuzz_probe")
        with open(program, "w") as f:
            f.write('#!/bin/sh\n{ echo "ASAN_OPTIONS=$ASAN_OPTIONS"; echo "LSAN_OPTIONS=$LSAN_OPTIONS"; '
                    'echo "ARGS=$*"; } > "%s"\n' % noted)
        os.chmod(program, 0o755)
        bin_dir = os.path.join(tree, "bin")
        os.mkdir(bin_dir)
        with open(os.path.join(bin_dir, "cmake"), "w") as f:
            f.write("#!/bin/sh\n")
        os.chmod(os.path.join(bin_dir, "cmake"), 0o755)
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "FUZZ_BUILD_DIR"):
            env.pop(name, None)
        run = subprocess.run(["bash", os.path.join(tree, "scripts", "fuzz"), "1", "probe"], env=env,
                             capture_output=True, text=True, timeout=60)
        if run.returncode != 0 or not os.path.exists(noted):
            failures.append("the fuzz program did not run: status %d, said %r" % (run.returncode, run.stderr))
        else:
            said = dict(line.split("=", 1) for line in open(noted).read().splitlines())
            asan = said["ASAN_OPTIONS"].split(":")
            lsan = said["LSAN_OPTIONS"].split(":")
            if "detect_leaks=0" in asan or "-detect_leaks=0" in said["ARGS"].split():
                failures.append("leak detection is off: %r, arguments %r" % (asan, said["ARGS"]))
            suppressions = "suppressions=%s/scripts/lsan-suppressions.txt" % os.path.realpath(tree)
            if suppressions not in lsan:
                failures.append("the suite's suppressions are not given: %r" % lsan)
            for setting in ("strict_string_checks=1", "check_initialization_order=1"):
                if setting not in asan:
                    failures.append("the suite's setting %s is not given: %r" % (setting, asan))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

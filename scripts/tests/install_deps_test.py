#!/usr/bin/env python3
"""install-deps refuses a relative TOLVANA_TOOLS before it installs anything,
saying what to set instead: it would take the folder from the tree's top and
the tests from their own working folders."""
import os
import subprocess
import sys
import tempfile

INSTALL_DEPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "install-deps")


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for relative in ("reltools", "./tools", "../elsewhere/tools"):
            env = dict(os.environ, TOLVANA_TOOLS=relative, PATH=tmp + os.pathsep + os.environ["PATH"])
            # Anything it would install with goes through these, which note their use.
            for program in ("apt-get", "sudo", "npm", "dpkg-query"):
                path = os.path.join(tmp, program)
                with open(path, "w") as f:
                    f.write("#!/bin/sh\necho %s >> %s/used\nexit 1\n" % (program, tmp))
                os.chmod(path, 0o755)
            run = subprocess.run(["bash", INSTALL_DEPS], env=env, cwd=tmp, capture_output=True, text=True,
                                 timeout=60)
            said = "TOLVANA_TOOLS (%s) is a relative path" % relative
            if run.returncode != 2 or said not in run.stderr or "absolute path" not in run.stderr:
                failures.append("TOLVANA_TOOLS=%s: status %d, said %r" % (relative, run.returncode, run.stderr))
            if os.path.exists(os.path.join(tmp, "used")):
                used = sorted(set(open(os.path.join(tmp, "used")).read().split()))
                os.remove(os.path.join(tmp, "used"))
                failures.append("TOLVANA_TOOLS=%s: went on to run %s" % (relative, ", ".join(used)))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs scripts/run --two in a copy of the tree whose build folder (named by an
absolute BUILD_DIR) holds stand-ins for the world and the app: the first app
crashes while the second runs. The world and the second app must go on until
the second app quits, the two windows must be placed side by side, and the
session ends with the last app, ending the world."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "run")
WAIT_S = 60

WORLD = """#!/usr/bin/env bash
echo $$ > "$STATE/world.pid"
echo "config: $STATE/world.json"
exec sleep infinity
"""

# The demo user's app waits until the friend's has started, then crashes; the
# friend's app runs until the test tells it to quit.
APP = """#!/usr/bin/env bash
echo "$TOLVANA_HOME $*" >> "$STATE/apps.log"
case "$TOLVANA_HOME" in
  *-friend)
    echo started > "$STATE/friend-started"
    read -r _ < "$STATE/friend-quit"
    exit 0 ;;
  *)
    read -r _ < "$STATE/friend-started"
    kill -SEGV $$ ;;
esac
"""

# The desktop has a keyring: no private one is started.
DBUS_SEND = """#!/usr/bin/env bash
echo "boolean true"
"""


def write(path, text, mode=0o755):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def until(condition, what):
    deadline = time.monotonic() + WAIT_S
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tree = os.path.join(tmp, "tree")
        os.makedirs(os.path.join(tree, "scripts"))
        shutil.copy(RUN, os.path.join(tree, "scripts", "run"))
        for name in ("install-deps", "build"):
            write(os.path.join(tree, "scripts", name), "#!/usr/bin/env bash\n")
        build = os.path.join(tmp, "elsewhere", "build")
        state = os.path.join(tmp, "state")
        tools = os.path.join(tmp, "tools")
        for folder in (os.path.join(build, "bin"), state, tools):
            os.makedirs(folder)
        write(os.path.join(build, "bin", "tolvana-world"), WORLD)
        write(os.path.join(build, "bin", "Sparrowtalk4i"), APP)
        write(os.path.join(tools, "dbus-send"), DBUS_SEND)
        os.mkfifo(os.path.join(state, "friend-started"))
        os.mkfifo(os.path.join(state, "friend-quit"))
        env = {k: v for k, v in os.environ.items() if k not in ("TOLVANA_HOME", "TOLVANA_CONFIG", "WAYLAND_DISPLAY")}
        env.update(BUILD_DIR=build, STATE=state, DISPLAY=":1234", TMPDIR=tmp, PATH=tools + os.pathsep + env["PATH"])
        run = subprocess.Popen(["bash", os.path.join(tree, "scripts", "run"), "--two"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, start_new_session=True)
        try:
            stderr = []

            # The crash is reported, or the script ends with it.
            def crash_seen():
                if run.poll() is not None:
                    return True
                line = run.stderr.readline()
                stderr.append(line)
                return "ended with status" in line

            until(crash_seen, "the first app's crash")
            world = int(open(os.path.join(state, "world.pid")).read())
            if run.poll() is not None or not alive(world):
                failures.append("the first app's crash ended the session: " + "".join(stderr) + run.stderr.read())
            else:
                with open(os.path.join(state, "friend-quit"), "w") as quit_note:
                    quit_note.write("quit\n")
                run.wait(WAIT_S)
                if run.returncode == 0:
                    failures.append("a crashed app leaves the session's status at 0")
                until(lambda: not alive(world), "the world to end with the session")
            homes = {}
            for line in open(os.path.join(state, "apps.log")).read().splitlines():
                home, _, args = line.partition(" ")
                homes[home] = args
            expected = {os.path.join(build, "home"): "-geometry +0+0", os.path.join(build, "home-friend"): "-geometry +420+0"}
            if homes != expected:
                failures.append("the apps' homes and window places: %r, not %r" % (homes, expected))
        finally:
            if run.poll() is None:
                os.killpg(run.pid, signal.SIGTERM)
                run.wait(WAIT_S)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs scripts/run in a copy of the tree whose build folder (named by an
absolute BUILD_DIR) holds stand-ins for the world and the app.

- --two: the first app crashes while the second runs. The world and the second
  app must go on until the second app quits, the two windows must be placed
  side by side, and the session ends with the last app, ending the world. The
  two homes the run makes are the user's alone (0700).
- Two of the script's options at once are refused before anything starts,
  instead of the second reaching the app as its argument.
- A wrong password of the run's own keyring is said as such, with the folder
  to remove for a new keyring, not as a keyring that did not start.
- The run's network: the script runs itself in a network of its own
  (tolvana-own-network) and names the command that enters it; it stays in the
  machine's network when asked to, with a TOLVANA_CONFIG of one's own, where
  the system gives no such network or where the display is reached over TCP,
  saying why once and going on.
- The world's logs of a run stay in the build tree after it (the last five
  runs, the oldest removed), in a folder the run names at its end."""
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


def make_tree(tmp):
    """A tree with scripts/run and stand-ins for its steps; returns the script,
    the build folder, the stand-ins' state folder and a folder for tools."""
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
    return os.path.join(tree, "scripts", "run"), build, state, tools


def base_env(build, state, tools, tmp):
    env = {k: v for k, v in os.environ.items()
           if k not in ("TOLVANA_HOME", "TOLVANA_CONFIG", "WAYLAND_DISPLAY", "TOLVANA_KEYRING_PASSWORD")}
    env.update(BUILD_DIR=build, STATE=state, DISPLAY=":1234", TMPDIR=tmp, PATH=tools + os.pathsep + env["PATH"])
    return env


def check_combined_options(failures):
    with tempfile.TemporaryDirectory() as tmp:
        script, build, state, tools = make_tree(tmp)
        write(os.path.join(tools, "dbus-send"), DBUS_SEND)
        for options in (["--two", "--native-login"], ["--native-login", "--two"], ["--two", "--help"]):
            run = subprocess.run(["bash", script] + options, env=base_env(build, state, tools, tmp),
                                 capture_output=True, text=True, timeout=WAIT_S)
            started = os.path.exists(os.path.join(state, "world.pid")) or os.path.exists(os.path.join(state, "apps.log"))
            if run.returncode == 0 or started or "cannot be combined" not in run.stderr:
                failures.append("%s: status %d, started %s, said %r" % (" ".join(options), run.returncode, started,
                                                                        run.stderr))


# A bus and a keyring daemon that starts, cannot unlock its keyring with the
# password given and says so once, as gnome-keyring-daemon does; the bus then
# shows the keyring's service with its collection locked.
PRIVATE_BUS = """#!/usr/bin/env bash
echo "unix:path=$STATE/bus"
exec sleep infinity
"""
LOCKED_KEYRING = """#!/usr/bin/env bash
cat > /dev/null
echo "** Message: 10:00:00.000: failed to unlock login keyring on startup"
touch "$STATE/keyring-up"
exec sleep infinity
"""
LOCKED_BUS_SEND = """#!/usr/bin/env bash
case "$*" in
  *NameHasOwner*) if [ -e "$STATE/keyring-up" ]; then echo "boolean true"; else echo "boolean false"; fi ;;
  *Locked*) echo "variant boolean true" ;;
esac
"""


def check_wrong_keyring_password(failures):
    with tempfile.TemporaryDirectory() as tmp:
        script, build, state, tools = make_tree(tmp)
        write(os.path.join(tools, "dbus-send"), LOCKED_BUS_SEND)
        write(os.path.join(tools, "dbus-daemon"), PRIVATE_BUS)
        write(os.path.join(tools, "gnome-keyring-daemon"), LOCKED_KEYRING)
        env = base_env(build, state, tools, tmp)
        env["TOLVANA_KEYRING_PASSWORD"] = "not the password"
        run = subprocess.run(["bash", script], env=env, capture_output=True, text=True, timeout=WAIT_S,
                             stdin=subprocess.DEVNULL)
        keyring = os.path.join(build, "home-keyring")
        if run.returncode == 0 or "is wrong" not in run.stderr or keyring + "/" not in run.stderr \
                or "did not start" in run.stderr:
            failures.append("a wrong keyring password: status %d, said %r" % (run.returncode, run.stderr))
        if os.path.exists(os.path.join(state, "apps.log")):
            failures.append("a wrong keyring password started the app")


def check_two_apps(failures):
    with tempfile.TemporaryDirectory() as tmp:
        script, build, state, tools = make_tree(tmp)
        write(os.path.join(tools, "dbus-send"), DBUS_SEND)
        os.mkfifo(os.path.join(state, "friend-started"))
        os.mkfifo(os.path.join(state, "friend-quit"))
        env = base_env(build, state, tools, tmp)
        run = subprocess.Popen(["bash", script, "--two"], env=env,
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
            # New homes are the user's alone, as the app wants them.
            for home in expected:
                mode = os.stat(home).st_mode & 0o777 if os.path.isdir(home) else None
                if mode != 0o700:
                    failures.append("the home %s was made with mode %s, not 0700" % (home, oct(mode) if mode else mode))
        finally:
            if run.poll() is None:
                os.killpg(run.pid, signal.SIGTERM)
                run.wait(WAIT_S)


# Records each use and runs the command as it is, in the network it is in;
# refuses, as where the system gives no network of one's own, when
# $STATE/refuse exists.
OWN_NETWORK = """#!/usr/bin/env bash
if [ -e "$STATE/refuse" ]; then
  echo "tolvana-own-network: unshare: Operation not permitted" >&2
  exit 125
fi
echo "$*" >> "$STATE/own-network.log"
exec "$@"
"""

# An app that says which network the run gave it and ends.
QUICK_APP = """#!/usr/bin/env bash
echo "$TOLVANA_HOME" >> "$STATE/apps.log"
"""


def check_run_network(failures):
    machine = "the machine's network"
    cases = [
        # (what, extra environment, refused, runs in its own network, said on standard error)
        ("by default", {}, False, True, None),
        ("asked for the machine's", {"TOLVANA_RUN_NETWORK": "machine"}, False, False, None),
        ("a configuration of one's own", {"TOLVANA_CONFIG": "/dev/null"}, False, False, "TOLVANA_CONFIG of your own"),
        ("no network of its own", {}, True, False,
         "no network of its own for this run (unshare: Operation not permitted)"),
        ("a display over TCP", {"DISPLAY": "localhost:10.0"}, False, False,
         "no network of its own for this run (the display localhost:10.0 is reached over the network)"),
    ]
    for what, extra, refused, own, said in cases:
        with tempfile.TemporaryDirectory() as tmp:
            script, build, state, tools = make_tree(tmp)
            write(os.path.join(tools, "dbus-send"), DBUS_SEND)
            write(os.path.join(build, "bin", "tolvana-own-network"), OWN_NETWORK)
            write(os.path.join(build, "bin", "Sparrowtalk4i"), QUICK_APP)
            if refused:
                open(os.path.join(state, "refuse"), "w").close()
            env = base_env(build, state, tools, tmp)
            # A Wayland desktop: no Xvfb, no window places.
            del env["DISPLAY"]
            env["WAYLAND_DISPLAY"] = "wayland-test"
            env.update(extra)
            run = subprocess.run(["bash", script], env=env, capture_output=True, text=True, timeout=WAIT_S,
                                 stdin=subprocess.DEVNULL)
            log = os.path.join(state, "own-network.log")
            uses = open(log).read().splitlines() if os.path.exists(log) else []
            # The probe ("true"), the session bus asked from there, and the run itself.
            ran_inside = any(u.startswith("bash ") and u.endswith("/scripts/run") for u in uses)
            problems = []
            if run.returncode != 0 or not os.path.exists(os.path.join(state, "apps.log")):
                problems.append("the app did not run (status %d)" % run.returncode)
            if ran_inside != own:
                problems.append("ran in %s" % ("its own network" if ran_inside else machine))
            if own and "from another terminal: nsenter --target " not in run.stdout:
                problems.append("names no command that enters its network")
            if said is not None and run.stderr.count(said) != 1:
                problems.append("did not say %r once" % said)
            if said is None and "scripts/run:" in run.stderr:
                problems.append("said something")
            if problems:
                failures.append("the run's network %s: %s; said %r and %r" % (what, ", ".join(problems), run.stdout,
                                                                             run.stderr))
    with tempfile.TemporaryDirectory() as tmp:
        script, build, state, tools = make_tree(tmp)
        env = base_env(build, state, tools, tmp)
        env["TOLVANA_RUN_NETWORK"] = "lan"
        run = subprocess.run(["bash", script], env=env, capture_output=True, text=True, timeout=WAIT_S)
        if run.returncode != 2 or "TOLVANA_RUN_NETWORK" not in run.stderr or os.path.exists(
                os.path.join(state, "world.pid")):
            failures.append("TOLVANA_RUN_NETWORK=lan: status %d, said %r" % (run.returncode, run.stderr))


def check_kept_runs(failures):
    with tempfile.TemporaryDirectory() as tmp:
        script, build, state, tools = make_tree(tmp)
        write(os.path.join(tools, "dbus-send"), DBUS_SEND)
        write(os.path.join(build, "bin", "Sparrowtalk4i"), QUICK_APP)
        runs = os.path.join(build, "runs")
        older = ["20200101-00000%d-abcdef" % i for i in range(6)]
        for name in older:
            os.makedirs(os.path.join(runs, name))
        env = base_env(build, state, tools, tmp)
        env["TOLVANA_RUN_NETWORK"] = "machine"
        run = subprocess.run(["bash", script], env=env, capture_output=True, text=True, timeout=WAIT_S,
                             stdin=subprocess.DEVNULL)
        kept = sorted(os.listdir(runs))
        new = [name for name in kept if name not in older]
        if run.returncode != 0 or kept[:-1] != older[2:] or len(new) != 1:
            failures.append("kept runs: status %d, kept %r of %r; said %r" % (run.returncode, kept, older, run.stderr))
            return
        folder = os.path.join(runs, new[0])
        log = os.path.join(folder, "world.log")
        if not os.path.exists(log) or "config: " not in open(log).read():
            failures.append("the kept run %s has no world log: %r" % (folder, os.listdir(folder)))
        if "kept in %s " % folder not in run.stdout.splitlines()[-1]:
            failures.append("the run's last words do not name %s: %r" % (folder, run.stdout))
        for path in (runs, folder):
            if os.stat(path).st_mode & 0o077:
                failures.append("%s is open to others" % path)


def main():
    failures = []
    check_kept_runs(failures)
    check_two_apps(failures)
    check_combined_options(failures)
    check_wrong_keyring_password(failures)
    check_run_network(failures)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Recorded play of the game, kept as tests.

  record [NAME...]   play the scenarios (all, or the named ones) in the game's window under Xvfb with synthetic
                     pointer and key input (xdotool), and keep each recording with its starting store and final dump
                     in tests/replays/ (the one command to re-record the corpus after an intended change)
  check              replay every recording of tests/replays/ headless and compare its dump with the kept one
  window-test        record a short scripted window run, replay it headless and compare dumps and state hashes;
                     then change one event of it and check that the replay names the second it diverges at

Options: --build DIR (the build whose program and content are used, default build/release), --quiet.
Exit code 77 (a skip for CTest) when no X server can be started or xdotool is missing.
"""
import argparse
import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CORPUS = os.path.join(ROOT, "tests", "replays")
RERECORD = "./run replays record"
SKIP = 77
WINDOW = (540, 960)  # the desktop window, in points

# Window points (top-left origin) of what the scenarios touch.
START = (270, 480)
THUMB = (270, 660)
NEXT_LEVEL = (270, 882)
ADD_RING = (100, 820)
RING_SPEED = (270, 820)
TAP_AREA = (215, 330)
PLAY = (485, 275)
RETRY = (157, 62)
SLOT1, SLOT2 = (145, 672), (228, 672)
SPLINE_LEFT = (131, 380)


def steer(t, dx):
    """A thumb drag of dx points over half a second, starting at t."""
    steps = [("down", t, THUMB)]
    for i in range(1, 11):
        steps.append(("move", t + 0.05 * i, (THUMB[0] + dx * i / 10, THUMB[1])))
    steps.append(("up", t + 0.6, (THUMB[0] + dx, THUMB[1])))
    return steps


def drag(t, path, seconds):
    steps = [("down", t, path[0])]
    for i, p in enumerate(path[1:], start=1):
        steps.append(("move", t + seconds * i / (len(path) - 1), p))
    steps.append(("up", t + seconds + 0.1, path[-1]))
    return steps


def click(t, p):
    return [("click", t, p)]


# Each scenario: seconds of game time, the store it starts from (another scenario's final one, or none), actions at
# seconds of the game's time.
SCENARIOS = {
    "level1": {
        "what": "Level 1 from a new player's first start: steered left and right into the wall, the level completed",
        "seconds": 42,
        "from": None,
        "actions": click(2, START) + steer(5, 60) + steer(10, -120) + steer(15, 120) + steer(20, -60),
    },
    "level2-tutorial": {
        "what": "Level 2 after Level 1: the tutorial's rings bought, merged and put on the track, speed, play, the run",
        "seconds": 30,
        "from": "level1",
        "actions": click(3, ADD_RING) + click(4, ADD_RING) + drag(5.5, [SLOT2, SLOT1], 0.4)
        + drag(7, [SLOT1, (140, 610), (135, 510), (131, 420), SPLINE_LEFT], 0.5)
        + click(9, RING_SPEED) + click(10, TAP_AREA) + click(11, PLAY) + click(13.5, START) + steer(17, 60),
    },
    "level1-pause": {
        "what": "Level 1 paused in the middle of the run with Escape and continued, steered before and after",
        "seconds": 20,
        "from": None,
        "actions": click(2, START) + steer(5, 60) + [("key", 8, "Escape"), ("key", 10.5, "Escape")] + steer(12, -60),
    },
    "level1-restart": {
        "what": "Level 1 restarted from the run (the retry button), started again and steered",
        "seconds": 20,
        "from": None,
        "actions": click(2, START) + steer(4, 60) + click(7, RETRY) + click(10, START) + steer(13, -60),
    },
}


class Fail(Exception):
    pass


def say(args, text):
    if not args.quiet:
        print(text, flush=True)


def game_env():
    env = dict(os.environ)
    env.update({"ALSOFT_DRIVERS": "null", "SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "x11"})
    return env


class Xserver:
    """An Xvfb of our own on a free display number."""

    def __init__(self):
        self.proc = None
        self.display = None

    def __enter__(self):
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            raise Skip("Xvfb or xdotool is not installed (./run setup installs both)")
        # Xvfb picks a free display itself and names it once it takes connections: a number chosen here could be
        # taken by another test's server at the same moment, whose socket this one would then borrow.
        read_end, write_end = os.pipe()
        proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1080x1920x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        os.close(write_end)
        named = b""
        try:
            deadline = time.monotonic() + 20
            while not named.endswith(b"\n") and time.monotonic() < deadline:
                ready, _, _ = select.select([read_end], [], [], 0.1)
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        break
                    named += chunk
                elif proc.poll() is not None:
                    break
        finally:
            os.close(read_end)
        if named.strip().isdigit() and proc.poll() is None:
            self.proc, self.display = proc, ":" + named.strip().decode()
            return self
        proc.kill()
        proc.wait()
        raise Skip("no X server could be started (Xvfb)")

    def __exit__(self, *exc):
        if self.proc:
            self.proc.terminate()
            self.proc.wait()


class Skip(Exception):
    pass


def xdotool(display, *words):
    env = dict(os.environ, DISPLAY=display)
    return subprocess.run(["xdotool", *[str(w) for w in words]], env=env, capture_output=True, text=True)


class GameClock:
    """The game's own time, read from the recording as it is written: its hash lines mark every whole second. Actions
    wait for the game's second, then for the rest of it on the wall clock, so a loaded machine (slow frames, stalls
    the game does not make up for) still gets them at the moments of the run they are meant for."""

    def __init__(self, record):
        self.record = record
        self.second = 0
        self.reached = time.time()

    def _seconds(self):
        try:
            with open(self.record) as f:
                text = f.read()
        except OSError:
            return 0
        found = re.findall(r"^hash (\d+) ", text, flags=re.M)
        return int(found[-1]) if found else 0

    def wait_until(self, at, proc):
        while proc.poll() is None:
            s = self._seconds()
            if s != self.second:
                self.second, self.reached = s, time.time()
            if s >= int(at):
                break
            time.sleep(0.02)
        wait = self.reached + (at - self.second) - time.time()
        if wait > 0:
            time.sleep(wait)


def play_in_window(args, display, scenario, data, record, dump, hashes=None):
    """Runs the game in a window on `display`, plays the scenario's actions, waits for it to end."""
    binary, content = game_paths(args)
    cmd = [binary, "--content", content, "--data-dir", data, "--record", record, "--dump", dump,
           "--seconds", str(scenario["seconds"]), "--log", os.path.join(data, "window.log")]
    if hashes:
        cmd += ["--state-hashes", hashes]
    env = game_env()
    env["DISPLAY"] = display
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        window = None
        deadline = time.time() + 60
        while time.time() < deadline and proc.poll() is None:
            r = xdotool(display, "search", "--onlyvisible", "--name", "Paint Runner")
            if r.returncode == 0 and r.stdout.split():
                window = r.stdout.split()[0]
                break
            time.sleep(0.1)
        if window is None:
            raise Fail("the game's window did not open: " + (proc.stderr.read() if proc.poll() is not None else ""))
        clock = GameClock(record)
        for kind, at, what in sorted(scenario["actions"], key=lambda a: a[1]):
            clock.wait_until(at, proc)
            if proc.poll() is not None:
                break
            if kind == "key":
                xdotool(display, "key", "--window", window, what)
                continue
            x, y = round(what[0]), round(what[1])
            xdotool(display, "mousemove", "--window", window, x, y)
            if kind == "click":
                xdotool(display, "click", 1)
            elif kind == "down":
                xdotool(display, "mousedown", 1)
            elif kind == "up":
                xdotool(display, "mouseup", 1)
        code = proc.wait(timeout=600)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    if code != 0:
        raise Fail(f"the window run ended with exit code {code}: {proc.stderr.read().strip()}")


def game_paths(args):
    binary = os.path.join(args.build, "src", "app", "paintrunner")
    content = os.path.join(args.build, "content")
    if not os.path.exists(binary):
        raise Fail(f"{binary}: no game program (build it first)")
    return binary, content


def replay(args, recording, dump, hashes=None, extra=()):
    binary, content = game_paths(args)
    cmd = [binary, "--headless", "--content", content, "--replay", recording, "--dump", dump, *extra]
    if hashes:
        cmd += ["--state-hashes", hashes]
    r = subprocess.run(cmd, env=game_env(), capture_output=True, text=True, timeout=900)
    return r.returncode, (r.stderr + r.stdout).strip()


def comparable(dump_path):
    with open(dump_path) as f:
        return json.load(f)


def cmd_record(args):
    names = args.names or list(SCENARIOS)
    for n in names:
        if n not in SCENARIOS:
            raise Fail(f"no scenario \"{n}\" (there are: {', '.join(SCENARIOS)})")
    # A scenario that starts from another's store needs that one played first.
    order = []
    for n in names:
        if SCENARIOS[n]["from"] and SCENARIOS[n]["from"] not in order and SCENARIOS[n]["from"] not in names:
            order.append(SCENARIOS[n]["from"])
        order.append(n)
    with tempfile.TemporaryDirectory(prefix="pr-replays-") as scratch, Xserver() as x:
        for n in order:
            s = SCENARIOS[n]
            data = os.path.join(scratch, n)
            if s["from"]:
                shutil.copytree(os.path.join(scratch, s["from"]), data)
                for f in os.listdir(data):
                    if not f.startswith("prefs.db"):
                        path = os.path.join(data, f)
                        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
            else:
                os.makedirs(data)
            say(args, f"recording {n}: {s['what']}")
            record = os.path.join(scratch, n + ".rec")
            dump = os.path.join(scratch, n + ".dump.json")
            play_in_window(args, x.display, s, data, record, dump)
            code, out = replay(args, record, os.path.join(scratch, n + ".replayed.json"))
            if code != 0 or comparable(dump) != comparable(os.path.join(scratch, n + ".replayed.json")):
                raise Fail(f"{n}: the new recording does not replay to its own run ({out})")
            if n in names:
                for suffix in (".rec", ".rec.prefs.db", ".rec.prefs.db-wal"):
                    target = os.path.join(CORPUS, n + suffix)
                    if os.path.exists(target):
                        os.remove(target)
                    if os.path.exists(os.path.join(scratch, n + suffix)):
                        shutil.copy(os.path.join(scratch, n + suffix), target)
                shutil.copy(dump, os.path.join(CORPUS, n + ".dump.json"))
                size = os.path.getsize(os.path.join(CORPUS, n + ".rec"))
                say(args, f"  kept tests/replays/{n}.rec ({size} bytes) and its dump")
    return 0


def cmd_check(args):
    recordings = sorted(f for f in os.listdir(CORPUS) if f.endswith(".rec"))
    if not recordings:
        raise Fail(f"{CORPUS}: no recordings")
    failed = []
    with tempfile.TemporaryDirectory(prefix="pr-replays-") as scratch:
        for name in recordings:
            rec = os.path.join(CORPUS, name)
            expected = rec[:-len(".rec")] + ".dump.json"
            dump = os.path.join(scratch, name + ".json")
            code, out = replay(args, rec, dump)
            if code == 0 and not os.path.exists(expected):
                failed.append(f"{name}: no expected dump {os.path.basename(expected)} beside it")
            elif code == 0 and comparable(dump) != comparable(expected):
                failed.append(f"{name}: replays, but its dump differs from {os.path.basename(expected)}")
            elif code != 0:
                failed.append(f"{name}: {out}")
            else:
                say(args, f"{name}: same run")
    if failed:
        print("Recorded play that no longer replays the same:", file=sys.stderr)
        for f in failed:
            print("  " + f, file=sys.stderr)
        print(f"If the change that did this is intended (content, rules, the game's version), re-record them with\n"
              f"  {RERECORD}\nand commit tests/replays/; otherwise the change broke a recorded run.", file=sys.stderr)
        return 1
    return 0


def plant(recording_text):
    """Turns the first Escape press (the pause) into an F12 press, which the game ignores; its time and line."""
    lines = recording_text.split("\n")
    for i, line in enumerate(lines):
        m = re.match(r"^(\d+\.\d+) keydown Escape$", line)
        if m:
            lines[i] = f"{m.group(1)} keydown F12"
            return "\n".join(lines), float(m.group(1)), i + 1
    raise Fail("no Escape press in the recording to change")


def cmd_window_test(args):
    scenario = {"seconds": 12, "from": None,
                "actions": click(2, START) + steer(4.5, 80) + [("key", 6.5, "Escape"), ("key", 7.5, "Escape")]
                + steer(8.5, -80)}
    with tempfile.TemporaryDirectory(prefix="pr-window-replay-") as scratch, Xserver() as x:
        data = os.path.join(scratch, "data")
        os.makedirs(data)
        rec, dump, hashes = (os.path.join(scratch, f) for f in ("run.rec", "window.json", "window-hashes.txt"))
        play_in_window(args, x.display, scenario, data, rec, dump, hashes)
        code, out = replay(args, rec, os.path.join(scratch, "replay.json"), os.path.join(scratch, "replay-hashes.txt"))
        if code != 0:
            raise Fail(f"the headless replay of the window run failed: {out}")
        with open(hashes) as a, open(os.path.join(scratch, "replay-hashes.txt")) as b:
            window_hashes, replay_hashes = a.read(), b.read()
        if comparable(dump) != comparable(os.path.join(scratch, "replay.json")):
            raise Fail("the headless replay ends in another state than the window run")
        if window_hashes != replay_hashes or len(window_hashes.split("\n")) < 10:
            raise Fail("the state hashes of the replay differ from the window run's")
        with open(rec) as f:
            text = f.read()
        if " move " not in text or " keydown Escape" not in text:
            raise Fail("the recording holds none of the window's pointer or key input")
        say(args, f"window run of {len(window_hashes.split())//2} s replayed headless: same dump, same hashes")
        # One event changed: the pause key becomes one the game does not use, so the run goes on unpaused.
        changed, when, line = plant(text)
        with open(rec, "w") as f:
            f.write(changed)
        code, out = replay(args, rec, os.path.join(scratch, "changed.json"))
        # The change shows in the state from its own frame on: the first sample after that frame.
        m = re.search(r"diverges from the recorded run at second (\d+)", out)
        if code != 1 or not m:
            raise Fail(f"a changed event at {when} s (line {line}) was not found diverging: exit {code}: {out}")
        second = int(m.group(1))
        expected = expected_second(text, line)
        if second != expected:
            raise Fail(f"the change at {when} s (line {line}) was named at second {second}, expected {expected}")
        say(args, f"the pause at {when} s taken out: divergence named at second {second}")
    return 0


def expected_second(text, line):
    """The first whole second sampled after the frame the event at `line` is fed in (its first frame line after)."""
    lines = text.split("\n")
    for l in lines[line:]:
        m = re.match(r"^hash (\d+) ", l)
        if m:
            return int(m.group(1))
    raise Fail("no hash after the changed line")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("command", choices=["record", "check", "window-test"])
    p.add_argument("names", nargs="*")
    p.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    p.add_argument("--quiet", action="store_true")
    args = p.parse_args()
    args.build = os.path.abspath(args.build)
    try:
        return {"record": cmd_record, "check": cmd_check, "window-test": cmd_window_test}[args.command](args)
    except Skip as e:
        print(f"skipped: {e}", file=sys.stderr)
        return SKIP
    except Fail as e:
        print(f"replays {args.command}: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())

"""Many levels in one process: a script that plays every level of the build list in turn (and round again), while the
process's memory is sampled. Prints the resident memory per level and its growth; a level that takes longer than the
per-level limit stops the run, named with what was on the screen then."""
import json
import os
import re
import signal
import sqlite3
import subprocess
import time

from common import Figures, Scratch, env_for_runs

# How to play a level, by the class of its level-flow controller: UI paths pressed in turn, each a little after the
# one before. A press of an element hidden at the moment does nothing, so the buttons of every step of a level can be
# pressed in a loop: whichever is showing takes it. A mode whose levels need more (a drag, a joystick) adds its recipe
# here; a level of a class without one gets the panels every level shares.
SHARED = ["Canvas/SafeArea/StartPanel/StartArea", "Canvas/SafeArea/LevelCompletedPanel/NextLevelButton"]
RECIPES = {
    # The paint runner: the fill scene's play button, the start panel, the completed panel's next button.
    "MergeGateGameController": ["Canvas/SafeArea/PlayButton"] + SHARED,
}
PRESS_EVERY = 0.7  # seconds of game time between presses
LOADED = re.compile(r"Check \d: Real Level - (\d+)")


def level_scenes(content):
    """The level scenes of the build list, in order (the scenes after the first two when it marks none)."""
    with open(os.path.join(content, "build.json")) as f:
        build = json.load(f)
    return build["levels"] if "levels" in build else build["scenes"][2:]


def controller_of(content, scene):
    """The class of the scene's level-flow controller (a component class ending in GameController), or None."""
    try:
        with open(os.path.join(content, "scenes", scene + ".json")) as f:
            text = f.read()
    except OSError:
        return None
    found = re.findall(r'"class"\s*:\s*"(\w*GameController)"', text)
    return found[0] if found else None


def soak_script(seconds, paths):
    lines, t, i = [], 1.0, 0
    while t < seconds:
        lines.append(f"{t:.2f} trypress {paths[i % len(paths)]}")
        t += PRESS_EVERY
        i += 1
    return "\n".join(lines) + "\n"


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def on_screen(dump_file):
    """Scene and panel from the dump the game writes when it is stopped by a signal."""
    try:
        with open(dump_file) as f:
            d = json.load(f)
        return f"scene \"{d.get('scene')}\", panel {d.get('panel')}, frame {d.get('frame')}"
    except (OSError, ValueError):
        return "unknown (the game wrote no dump)"


def main(binary, content, levels, quiet=False, level_limit=300):
    figures = Figures("soak")
    scenes = level_scenes(content)
    kinds = {s: controller_of(content, s) for s in scenes}
    paths = list(dict.fromkeys(p for s in scenes for p in RECIPES.get(kinds[s], SHARED)))
    unknown = sorted({str(k) for k in kinds.values() if k not in RECIPES})
    if unknown:
        figures.notes.append(f"no recipe for levels of {', '.join(unknown)}: they get the shared panels only "
                             f"(add one to RECIPES in tools/torture/soak.py)")
    with Scratch("pr-torture-soak-") as scratch:
        data = os.path.join(scratch.path, "data")
        log = os.path.join(scratch.path, "game.log")
        err = os.path.join(scratch.path, "stderr.txt")
        dump = os.path.join(scratch.path, "dump.json")
        script = os.path.join(scratch.path, "soak.txt")
        seconds = 60 * levels + 60
        with open(script, "w") as f:
            f.write(soak_script(seconds, paths))
        # Past the tutorial, so that every level plays the same way from the first.
        first = subprocess.run([binary, "--headless", "--data-dir", data, "--log", log, "--frames", "2"] +
                               (["--content", content] if content else []), env=env_for_runs(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if first.returncode != 0:
            raise SystemExit("soak: the game does not start")
        con = sqlite3.connect(os.path.join(data, "prefs.db"))
        with con:
            con.execute("UPDATE prefs SET value = 6 WHERE key = 'Tutorial'")
        con.close()
        args = [binary, "--headless", "--data-dir", data, "--log", log, "--script", script, "--seconds", str(seconds),
                "--dump", dump]
        if content:
            args += ["--content", content]
        # The console goes to a file: a pipe nobody reads fills up and stops the game at its next error line.
        with open(err, "w") as err_file:
            proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=err_file, env=env_for_runs(),
                                    start_new_session=True)
            samples = []  # (wall seconds, levels completed, rss kB)
            start = time.monotonic()
            loaded, level_since, stalled = 0, start, None
            while proc.poll() is None:
                time.sleep(0.5)
                now = len(LOADED.findall(read(log)))
                if now != loaded:
                    loaded, level_since = now, time.monotonic()
                rss = rss_kb(proc.pid)
                if rss:
                    samples.append((time.monotonic() - start, loaded, rss))
                if loaded >= levels:
                    break
                if time.monotonic() - level_since > level_limit:
                    # Level 1 is the first played; each completed level loads the next of the list.
                    scene = scenes[loaded % len(scenes)]
                    stalled = f"level {loaded + 1} (\"{scene}\", {kinds[scene]}) took over {level_limit} s"
                    break
            if proc.poll() is None:
                # A clean stop: the dump tells what was on the screen.
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=60)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
        stderr = read(err)
        if stalled:
            figures.add(False, f"{stalled}; on the screen: {on_screen(dump)}")
        else:
            figures.add(loaded >= levels, f"only {loaded} level(s) completed before the run ended "
                                          f"(exit {proc.returncode}): {stderr[-400:]}")
        per_level = {}
        for _, n, rss in samples:
            per_level.setdefault(n, rss)
        if per_level:
            firsts = sorted(per_level.items())
            if not quiet:
                for n, rss in firsts:
                    print(f"   after {n} level(s): {rss / 1024:.1f} MB resident, {scenes[n % len(scenes)]} next")
            early = [r for n, r in firsts if 2 <= n <= 4] or [firsts[0][1]]
            late = [r for n, r in firsts if n >= max(2, loaded - 3)] or [firsts[-1][1]]
            growth = (sum(late) / len(late) - sum(early) / len(early)) / 1024
            # Once every level scene has been seen, what each one keeps is in place: growth past that is a leak.
            round_one = [r for n, r in firsts if n == len(scenes)]
            after = (f"; {(firsts[-1][1] - round_one[0]) / 1024:+.1f} MB after the first round of "
                     f"{len(scenes)} levels" if round_one and loaded > len(scenes) else "")
            figures.notes.append(f"{loaded} levels completed in {samples[-1][0]:.0f} s; resident memory "
                                 f"{firsts[0][1] / 1024:.1f} MB at the first level, {max(r for _, _, r in samples) / 1024:.1f} MB "
                                 f"at most, {growth:+.1f} MB from the early levels to the last ones{after}")
    figures.report(f"{levels} levels in one process ({len(scenes)} level scenes in the build list)")
    return figures.ok()

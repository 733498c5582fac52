"""Many levels in one process: a script that plays every level of the build list in turn (and round again), while the
process's memory is sampled. Prints the resident memory per level and its growth; a level that takes longer than the
per-level limit stops the run, named with what was on the screen then."""
import json
import math
import os
import re
import signal
import sqlite3
import subprocess
import time

from common import Figures, Scratch, env_for_runs

# How to play a level, by the class of its level-flow controller: a recipe gives the script events of one level from
# the moment its scene is in place, and how long that takes. The script plays the levels in the build list's order,
# each in its own span of time, long enough for the level to be won, that ends with the completed panel's next button:
# the next level's scene comes in when its span begins.
# A trypress of an element hidden at the moment, or missing from the scene, does nothing. A mode without a recipe gets
# the panels every level shares and stops the soak at its time limit if those cannot finish it; a mode adds one here.
START = "trypress Canvas/SafeArea/StartPanel/StartArea"
NEXT = "trypress Canvas/SafeArea/LevelCompletedPanel/NextLevelButton"
PLAY = "trypress Canvas/SafeArea/PlayButton"
THUMB = (270, 300)  # where the thumb holds the joystick on the headless 540 x 960 screen
LOADED = re.compile(r"Check \d: Real Level - (\d+)")


def level_scenes(content):
    """The level scenes of the build list, in order (the scenes after the first two when it marks none)."""
    with open(os.path.join(content, "build.json")) as f:
        build = json.load(f)
    return build["levels"] if "levels" in build else build["scenes"][2:]


def read_scene(content, scene):
    try:
        with open(os.path.join(content, "scenes", scene + ".json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def controller_of(scene_json):
    """The class of the scene's level-flow controller (a component class ending in GameController), or None."""
    found = re.findall(r'"class"\s*:\s*"(\w*GameController)"', json.dumps(scene_json)) if scene_json else []
    return found[0] if found else None


def asset_value(content, name):
    """The "Value" field of the data asset of that name, wherever it sits under assets/."""
    for folder, _, files in os.walk(os.path.join(content, "assets")):
        if name + ".json" in files:
            with open(os.path.join(folder, name + ".json")) as f:
                return json.load(f)["fields"]["Value"]
    return None


def components(obj, cls):
    return [c.get("fields", {}) for c in obj.get("components", []) if c.get("class") == cls]


def position(obj):
    return obj.get("transform", {}).get("position", [0, 0, 0])


def stick_step(direction, hold, wait):
    """The thumb goes down on the joystick, pushes it fully one way for `hold` seconds, lets go and waits."""
    dx, dz = direction
    n = math.hypot(dx, dz) or 1
    at = f"{THUMB[0] + 120 * dx / n:.1f} {THUMB[1] + 120 * dz / n:.1f}"
    return (0.05 + hold + wait, [(0, f"down {THUMB[0]} {THUMB[1]}"), (0.02, f"move {at}"), (0.02 + hold, f"up {at}")])


def then_next(events, seconds):
    """The completed panel's next button once, at the end of the span: the next level's scene loads then, where its
    span begins (a merge-runner level starts running the moment it is in place)."""
    return events + [(seconds, NEXT)], seconds + 0.1


def runner_level(content, scene_json):
    """The fill scene's play button, the start panel, and the run rides to the wall on its own: about 0.22 s per
    metre of track to its level-end wall, with a margin."""
    walls = []

    def walk(o, z):
        z += position(o)[2]
        if components(o, "EndGameManager"):
            walls.append(z)
        for child in o.get("children", []):
            walk(child, z)

    for o in scene_json["objects"]:
        walk(o, 0)
    length = max(walls) if walls else 400
    return then_next([(1, PLAY), (2, START), (3, START)], 8 + 0.25 * length)


def arcade_idle_level(content, scene_json):
    """The start panel, then into the fence's near left corner, then twice round: every collect zone in turn, each
    time on to every building."""
    objects = scene_json["objects"]
    events = [(1, START), (2, START)]
    player = next((o for o in objects if components(o, "IdlePlayerController")), None)
    if not player:
        return then_next(events, 60)
    speed = asset_value(content, components(player, "IdlePlayerController")[0].get("playerSpeed", "")) or 1
    radius = next((c.get("radius", 0.5) for c in components(player, "CapsuleCollider")), 0.5)

    def spot(o):
        p = position(o)
        centre = next((c.get("center", [0, 0, 0]) for c in components(o, "BoxCollider") if c.get("isTrigger")), [0, 0, 0])
        return (p[0] + centre[0], p[2] + centre[2])

    zones = [spot(o) for o in objects if components(o, "CollectZoneController")]
    buildings = [spot(o) for o in objects if components(o, "GenerateZoneController")]
    walls = [c for o in objects if o.get("name") == "Fence" for c in o.get("children", [])]
    sides = [w for w in walls if w["transform"]["scale"][2] > w["transform"]["scale"][0]]
    ends = [w for w in walls if w["transform"]["scale"][0] >= w["transform"]["scale"][2]]
    steps = []
    at = (position(player)[0], position(player)[2])
    if sides and ends:
        left = min(sides, key=lambda w: w["transform"]["position"][0])["transform"]
        near = min(ends, key=lambda w: w["transform"]["position"][2])["transform"]
        corner = (left["position"][0] + left["scale"][0] / 2 + radius, near["position"][2] + near["scale"][2] / 2 + radius)
        steps.append(stick_step((corner[0] - at[0], corner[1] - at[1]), (left["scale"][2] + near["scale"][0]) / speed, 0.3))
        at = corner
    for _ in range(2):
        for zone in zones:
            for target, wait in [(zone, 2.4)] + [(b, 1.5) for b in buildings]:
                d = (target[0] - at[0], target[1] - at[1])
                steps.append(stick_step(d, math.hypot(*d) / speed, wait))
                at = target
    t = 3.0
    for duration, step in steps:
        events += [(t + offset, e) for offset, e in step]
        t += duration
    return then_next(events, t + 10)


def drag(t, start, end, seconds, steps):
    """Down at `start`, moved in `steps` even steps to `end`, up a step later."""
    step = seconds / steps
    events = [(t, f"down {start[0]} {start[1]}")]
    for i in range(1, steps + 1):
        f = i / steps
        events.append((t + step * i, f"move {start[0] + (end[0] - start[0]) * f:.1f} {start[1] + (end[1] - start[1]) * f:.1f}"))
    return events + [(t + seconds + step, f"up {end[0]} {end[1]}")]


def merge_runner_level(content, scene_json):
    """The start panel, two objects bought and merged on the tray and the merged one dragged onto the run pad (the
    tray's holders sit where the level tool puts them in front of the camera), then a lane clear of each row of
    obstacles, steered to ahead of it (5 units a second, a drag of 100 pixels a unit), and the run to the finish."""
    buy = "trypress Canvas/SafeArea/BuyButtons/BuyBlocksButton"
    slot1, slot2, pad = (73, 82), (204, 82), (204, 191)
    events = [(1, START), (5, buy), (5.5, buy)]
    events += drag(6.1, slot1, slot2, 0.5, 5) + drag(7.3, slot2, pad, 0.4, 4)
    rows = {}

    def walk(o, base):
        p = position(o)
        at = [base[i] + p[i] for i in range(3)]
        if o.get("template") == "Obstacle":
            rows.setdefault(round(at[2], 1), []).append(at[0])
        for child in o.get("children", []):
            walk(child, at)

    for o in scene_json["objects"]:
        walk(o, [0, 0, 0])
    lane, t, finish = 0.0, 2.0, 0
    for z in sorted(rows):
        clear = [x for x in (0.0, 2.0, -2.0) if all(abs(x - b) > 1.2 for b in rows[z])]
        if clear and clear[0] != lane:
            when = max(t, 1 + (z - 12) / 5)
            if 4.4 < when < 8.0:  # not while the tray's objects are dragged: earlier
                when = max(t, 4.0)
            x0 = 270
            events += drag(when, (x0, 560), (x0 + 100 * (clear[0] - lane), 560), 0.4, 4)
            lane, t = clear[0], when + 0.6
        finish = max(finish, z)
    return then_next(events, 12 + (finish + 30) / 5)


def shared_panels(content, scene_json):
    return then_next([(1, START), (2, START)], 120)


RECIPES = {
    "MergeGateGameController": runner_level,  # the paint runner
    "ArcadeIdleGameController": arcade_idle_level,
    "RunnerGameController": merge_runner_level,
}


def soak_script(content, scenes, levels):
    """The script for `levels` levels from Level 1 on, and the seconds it takes."""
    spans = {}
    for s in dict.fromkeys(scenes):
        scene_json = read_scene(content, s)
        spans[s] = RECIPES.get(controller_of(scene_json), shared_panels)(content, scene_json) if scene_json else ([], 1)
    lines, t = [], 0.5
    for k in range(levels):
        events, seconds = spans[scenes[k % len(scenes)]]
        lines += [f"{t + offset:.2f} {e}" for offset, e in sorted(events, key=lambda item: item[0])]
        t += seconds
    return "\n".join(lines) + "\n", t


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
    kinds = {s: controller_of(read_scene(content, s)) for s in scenes}
    unknown = [s for s in scenes if kinds[s] not in RECIPES]
    if unknown:
        figures.notes.append(f"no recipe for {', '.join(f'{s} ({kinds[s]})' for s in unknown)}: the shared panels' "
                             f"buttons only (add one to RECIPES in tools/torture/soak.py)")
    with Scratch("pr-torture-soak-") as scratch:
        data = os.path.join(scratch.path, "data")
        log = os.path.join(scratch.path, "game.log")
        err = os.path.join(scratch.path, "stderr.txt")
        dump = os.path.join(scratch.path, "dump.json")
        script = os.path.join(scratch.path, "soak.txt")
        text, seconds = soak_script(content, scenes, levels)
        seconds = int(seconds) + 60
        with open(script, "w") as f:
            f.write(text)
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
            scene = scenes[loaded % len(scenes)]
            figures.add(loaded >= levels, f"only {loaded} level(s) completed before the run ended (exit "
                                          f"{proc.returncode}), level {loaded + 1} (\"{scene}\", {kinds[scene]}) "
                                          f"unfinished; on the screen: {on_screen(dump)}; {stderr[-400:]}")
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

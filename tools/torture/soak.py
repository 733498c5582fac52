"""Many levels in one process: a script that opens each level's run, starts it and goes on to the next level once
the wall is reached, while the process's memory is sampled. Prints the resident memory per level and its growth."""
import os
import re
import sqlite3
import subprocess
import time

from common import Figures, Scratch, env_for_runs

PLAY = "Canvas/SafeArea/PlayButton"
START = "Canvas/SafeArea/StartPanel/StartArea"
NEXT = "Canvas/SafeArea/LevelCompletedPanel/NextLevelButton"
LOADED = re.compile(r"Check \d: Real Level - (\d+)")


def soak_script(seconds):
    # Presses of buttons not shown at the moment do nothing (a log line); every two seconds one of the three is due.
    lines, t, i = [], 1.0, 0
    for_buttons = [PLAY, START, NEXT]
    while t < seconds:
        lines.append(f"{t:.2f} press {for_buttons[i % 3]}")
        t += 0.7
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


def main(binary, content, levels, quiet=False):
    figures = Figures("soak")
    with Scratch("pr-torture-soak-") as scratch:
        data = os.path.join(scratch.path, "data")
        log = os.path.join(scratch.path, "game.log")
        script = os.path.join(scratch.path, "soak.txt")
        seconds = 60 * levels + 60
        with open(script, "w") as f:
            f.write(soak_script(seconds))
        # Past the tutorial, so that every level opens on its fill scene and runs the same way.
        first = subprocess.run([binary, "--headless", "--data-dir", data, "--log", log, "--frames", "2"] +
                               (["--content", content] if content else []), env=env_for_runs(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if first.returncode != 0:
            raise SystemExit("soak: the game does not start")
        con = sqlite3.connect(os.path.join(data, "prefs.db"))
        with con:
            con.execute("UPDATE prefs SET value = 6 WHERE key = 'Tutorial'")
            con.execute("UPDATE prefs SET value = 2 WHERE key = 'Level'")
        con.close()
        args = [binary, "--headless", "--data-dir", data, "--log", log, "--script", script, "--seconds", str(seconds)]
        if content:
            args += ["--content", content]
        proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env_for_runs(),
                                start_new_session=True)
        samples = []  # (wall seconds, levels loaded, rss kB)
        start = time.monotonic()
        loaded = 0
        while proc.poll() is None:
            time.sleep(0.5)
            try:
                with open(log, errors="replace") as f:
                    loaded = len(LOADED.findall(f.read()))
            except OSError:
                pass
            rss = rss_kb(proc.pid)
            if rss:
                samples.append((time.monotonic() - start, loaded, rss))
            if loaded >= levels:
                proc.kill()
                break
        proc.wait()
        stderr = proc.stderr.read().decode(errors="replace")
        per_level = {}
        for _, n, rss in samples:
            per_level.setdefault(n, rss)
        figures.add(loaded >= levels, f"only {loaded} level(s) completed before the run ended "
                                          f"(exit {proc.returncode}): {stderr[-400:]}")
        if per_level:
            firsts = sorted(per_level.items())
            if not quiet:
                for n, rss in firsts:
                    print(f"   after {n} level(s): {rss / 1024:.1f} MB resident")
            early = [r for n, r in firsts if 2 <= n <= 4] or [firsts[0][1]]
            late = [r for n, r in firsts if n >= max(2, loaded - 3)] or [firsts[-1][1]]
            growth = (sum(late) / len(late) - sum(early) / len(early)) / 1024
            figures.notes.append(f"{loaded} levels completed in {samples[-1][0]:.0f} s; resident memory "
                                 f"{firsts[0][1] / 1024:.1f} MB at the first level, {max(r for _, _, r in samples) / 1024:.1f} MB "
                                 f"at most, {growth:+.1f} MB from the early levels to the last ones")
    figures.report(f"{levels} levels in one process")
    return figures.ok()

"""kill -9 at random moments of a run that saves often; after each kill the store must open, pass SQLite's integrity
check and hold every save the game's log says was completed ("Preference store: saved #N", written once the save is
on disk), and no save without those before it."""
import concurrent.futures
import os
import random
import re
import shutil
import signal
import sqlite3
import struct
import subprocess
import tempfile
import time

from common import Figures, Scratch, env_for_runs, run_game

SETTINGS = "Canvas/SafeArea/StartPanel/SettingsButton"
SOUND = "Canvas/SafeArea/SettingsPanel/Card/SoundButton"
VIBRATION = "Canvas/SafeArea/SettingsPanel/Card/VibrationButton"

SAVING = re.compile(r"Preference store: saving #(\d+)( \(all keys deleted first\))?:(.*)$")
SAVED = re.compile(r"Preference store: saved #(\d+)\s*$")
VALUE = re.compile(r"(int|float|string):")


def saving_script(seconds):
    """Opens the settings and switches sound and vibration on every frame or two: a save each time."""
    lines = [f"0.3 press {SETTINGS}"]
    t = 0.5
    flip = False
    while t < seconds:
        lines.append(f"{t:.4f} press {VIBRATION if flip else SOUND}")
        flip = not flip
        t += 1 / 60
    return "\n".join(lines) + "\n"


def unescape(text):
    out, i = [], 0
    simple = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "'": "'"}
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n in simple:
                out.append(simple[n])
                i += 2
                continue
            if n == "x":
                out.append(chr(int(text[i + 2:i + 4], 16)))
                i += 4
                continue
            if n == "u" and text[i + 2] == "{":
                end = text.index("}", i)
                out.append(chr(int(text[i + 3:end], 16)))
                i = end + 1
                continue
        out.append(c)
        i += 1
    return "".join(out)


def parse_changes(text):
    """' Key=int:1, Other Key=string:"x", Gone deleted' -> {key: (type, value) or None}."""
    changes, i = {}, 0
    text = text.lstrip()
    while i < len(text):
        m = re.compile(r"(.+?)(=(int|float|string):| deleted(?:, |$))").match(text, i)
        if not m:
            raise ValueError("cannot read the save line at: " + text[i:i + 60])
        key = m.group(1)
        if m.group(3) is None:
            changes[key] = None
            i = m.end()
            continue
        kind, j = m.group(3), m.end()
        if kind == "string":
            k = j + 1
            while text[k] != '"':
                k += 2 if text[k] == "\\" else 1
            changes[key] = ("string", unescape(text[j + 1:k]))
            j = k + 1
        else:
            k = text.find(", ", j)
            k = len(text) if k < 0 else k
            raw = text[j:k]
            changes[key] = (kind, int(raw) if kind == "int" else float(raw))
            j = k
        i = j + 2 if text.startswith(", ", j) else j
    return changes


def logged_saves(log):
    """The saves of one run in order: [(number, clear_all, changes, completed)]."""
    saves = {}
    order = []
    for line in log.splitlines():
        m = SAVING.search(line)
        if m:
            n = int(m.group(1))
            saves[n] = [n, bool(m.group(2)), parse_changes(m.group(3)), False]
            order.append(n)
            continue
        m = SAVED.search(line)
        if m and int(m.group(1)) in saves:
            saves[int(m.group(1))][3] = True
    return [saves[n] for n in order]


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def same_value(expected, stored):
    kind, value = expected
    stype, svalue = stored
    if kind != stype:
        return False
    if kind == "float":
        if isinstance(svalue, int) and not isinstance(svalue, bool):  # a NaN kept as its bit pattern
            return value != value
        return f32(float(svalue)) == f32(value) or (value != value and svalue != svalue)
    return svalue == value


def read_store(uri):
    con = sqlite3.connect(uri, uri=True)
    try:
        check = con.execute("PRAGMA integrity_check").fetchone()[0]
        rows = {k: (t, v) for k, t, v in con.execute("SELECT key, type, value FROM prefs")}
    finally:
        con.close()
    return check, rows


def store_rows(path):
    try:
        return read_store(f"file:{path}?mode=ro")
    except sqlite3.OperationalError as e:
        if "readonly" not in str(e):
            raise
    # A kill in the middle of setting up the journal leaves it for the next writer to recover, which a read-only
    # look cannot do: open a copy the way the game opens the store, leaving the evidence as it was.
    with tempfile.TemporaryDirectory(prefix="pr-torture-kill-copy-") as copy:
        for ending in ("", "-wal", "-shm"):
            if os.path.exists(path + ending):
                shutil.copy(path + ending, os.path.join(copy, "prefs.db" + ending))
        return read_store(f"file:{os.path.join(copy, 'prefs.db')}?mode=rw")


def expected_states(saves):
    """The states the store may be in: after the last completed save, or after any save begun after it. The game's
    writer thread commits saves behind the frame, several at once when they pile up, and logs "saved #N" once a commit
    is on disk: a killed run may have committed saves it had not logged yet, but only whole and in order."""
    state, states = {}, [{}]
    last_done = 0
    for index, (_, clear, changes, done) in enumerate(saves):
        state = {} if clear else dict(state)
        for k, v in changes.items():
            if v is None:
                state.pop(k, None)
            else:
                state[k] = v
        states.append(state)
        if done:
            last_done = index + 1
    return states[last_done:], last_done


def matches(state, rows):
    if set(state) != set(rows):
        return False
    return all(same_value(state[k], rows[k]) for k in state)


def one_kill(binary, content, scratch, script, kill_at, reopen):
    data = os.path.join(scratch.path, "data")
    log = os.path.join(scratch.path, "game.log")
    args = [binary, "--headless", "--data-dir", data, "--log", log, "--script", script, "--seconds", "3600"]
    if content:
        args += ["--content", content]
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env_for_runs(),
                            start_new_session=True)
    time.sleep(kill_at)
    still_running = proc.poll() is None
    os.killpg(proc.pid, signal.SIGKILL)
    proc.wait()
    # Killed before it opened its log (a slow start): nothing was saved.
    saves = []
    if os.path.exists(log):
        with open(log, errors="replace") as f:
            saves = logged_saves(f.read())
    store = os.path.join(data, "prefs.db")
    completed = sum(1 for s in saves if s[3])
    if not still_running:
        return False, f"the run ended by itself before the kill at {kill_at:.3f} s"
    if not os.path.exists(store):
        return completed == 0, f"no store after {completed} completed save(s)"
    try:
        check, rows = store_rows(store)
    except sqlite3.Error as e:
        # Killed between creating the file and its table: nothing was saved yet, and the game makes the table.
        if "no such table" not in str(e) or completed:
            return False, f"kill at {kill_at:.3f} s: the store does not open: {e}"
        check, rows = "ok", {}
    if check != "ok":
        return False, f"kill at {kill_at:.3f} s: integrity check: {check}"
    allowed, last = expected_states(saves)
    if not any(matches(s, rows) for s in allowed):
        return False, f"kill at {kill_at:.3f} s: the store does not hold save #{last} (the last completed one)"
    if reopen:
        again = run_game(binary, ["--headless", "--data-dir", data, "--frames", "2", "--log", log] +
                         (["--content", content] if content else []), timeout=60, log_file=log)
        if again.code != 0 or "unreadable" in again.log:
            return False, f"kill at {kill_at:.3f} s: the game does not reopen the store: {again.describe()}"
    return True, f"{completed} save(s) completed"


def calibrate(binary, content, scratch, script, seconds):
    """Wall seconds from the start to the first completed save, and to the end of `seconds` of saving."""
    data = os.path.join(scratch.path, "calibrate")
    log = os.path.join(scratch.path, "calibrate.log")
    args = [binary, "--headless", "--data-dir", data, "--log", log, "--script", script, "--seconds", str(seconds)]
    if content:
        args += ["--content", content]
    start = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env_for_runs())
    first = None
    while proc.poll() is None:
        if first is None and os.path.exists(log):
            with open(log, errors="replace") as f:
                if "Preference store: saved #1\n" in f.read():
                    first = time.monotonic() - start
        time.sleep(0.005)
    end = time.monotonic() - start
    with open(log, errors="replace") as f:
        saves = logged_saves(f.read())
    if proc.returncode != 0 or len(saves) < 10:
        raise SystemExit(f"kill matrix: the saving script does not save (exit {proc.returncode}, {len(saves)} saves)")
    return first or end / 2, end


def main(binary, content, runs, seed, workers=4, saving_seconds=6, reopen_every=1, quiet=False):
    figures = Figures("kill -9 matrix")
    rng = random.Random(seed)
    with Scratch("pr-torture-kill-") as scratch:
        script = os.path.join(scratch.path, "saves.txt")
        with open(script, "w") as f:
            f.write(saving_script(3000))
        first, end = calibrate(binary, content, scratch, script, saving_seconds)
        end = min(end, first + saving_seconds)
        # Most kills land among the saves; some during start-up, before the first save is done.
        moments = [rng.uniform(0.02, first) if rng.random() < 0.2 else rng.uniform(first, end) for _ in range(runs)]
        # One kill before the game can have opened anything, log included.
        moments[0] = 0.0

        def one_run(i):
            with Scratch("pr-torture-kill-run-") as one:
                return one_kill(binary, content, one, script, moments[i], reopen=i % reopen_every == 0)

        total_saves = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            for i, (ok, what) in enumerate(pool.map(one_run, range(runs))):
                figures.add(ok, f"run {i + 1}: {what}")
                if ok and what.endswith("save(s) completed"):
                    total_saves += int(what.split()[0])
                if not quiet:
                    print(f"   run {i + 1}/{runs}: kill at {moments[i]:.3f} s: {'ok' if ok else 'FAILED'}: {what}",
                          flush=True)
        figures.notes.append(f"{total_saves} completed saves checked in all; kills from 0 s to {end:.2f} s of "
                             f"wall time (the first save done at about {first:.2f} s), {workers} at a time; "
                             f"the game reopened the store after {len(range(0, runs, reopen_every))} of the runs")
    figures.report(f"kill -9 runs kept every committed save in {figures.passed} of {figures.tried}")
    return figures.ok()

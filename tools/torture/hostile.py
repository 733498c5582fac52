"""Hostile command lines and scripts: each must end the program with a non-zero exit code and a message naming the
problem, within a short time and without a crash."""
import concurrent.futures
import os
import shutil

from common import Figures, Scratch, run_game

PRESS = "Canvas/SafeArea/StartPanel/StartArea"


def scripts(folder):
    """Hostile input scripts, written into `folder`; name -> path."""
    texts = {
        "garbage.txt": bytes(range(256)) * 64,
        "nul-in-line.txt": b"0.5 tap 1\x00 2\n",
        "huge-line.txt": b"0.5 press " + b"A/" * 500000 + b"\n",
        "time-overflow.txt": b"1e400 tap 1 2\n",
        "time-nan.txt": b"nan tap 1 2\n",
        "time-backwards.txt": b"2 tap 1 2\n1 tap 1 2\n",
        "point-inf.txt": b"0.5 tap inf 2\n",
        "unknown-event.txt": b"0.5 explode\n",
        "key-unknown.txt": b"0.5 key Escpe\n",
        "key-lowercase.txt": b"0.5 keydown escape\n",
        "press-nothing.txt": b"0.5 press\n",
        "trypress-nothing.txt": b"0.5 trypress\n",
        "press-missing-path.txt": b"0.2 press Canvas/SafeArea/NoSuchPanel/Button\n",
        "press-missing-root.txt": b"0.2 press NoSuchRoot\n",
        "extra-words.txt": b"0.5 quit now please\n",
        "only-time.txt": b"0.5\n",
    }
    out = {}
    for name, data in texts.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        out[name] = path
    # Over the size cap, as a sparse file: refused before a byte of it is read.
    path = os.path.join(folder, "huge-script.txt")
    with open(path, "wb") as f:
        f.truncate(64 * 1024 * 1024 + 1)
    out["huge-script.txt"] = path
    return out


def cases(scratch, content):
    d = scratch.path
    s = scripts(d)
    plain = os.path.join(d, "plain-file")
    with open(plain, "w") as f:
        f.write("not a folder")
    readonly = os.path.join(d, "readonly")
    os.makedirs(readonly, exist_ok=True)
    os.chmod(readonly, 0o555)
    bare = os.path.join(d, "bare-content")
    os.makedirs(os.path.join(bare, "scenes"), exist_ok=True)
    # The first level's scene over the content files' size cap.
    big_content = os.path.join(d, "big-content")
    if content:
        shutil.copytree(content, big_content)
        with open(os.path.join(big_content, "scenes", "Level 1.json"), "r+b") as f:
            f.truncate(8 * 1024 * 1024 + 1)
    # name, extra arguments, what the message must contain
    table = [
        ("unknown option", ["--explode"], "unknown option"),
        ("option without its value", ["--dt"], "--dt needs a value"),
        ("dt of 1e-50 (a float 0)", ["--dt", "1e-50"], "--dt needs a time step"),
        ("dt of 1e-40 (1e38 frames)", ["--dt", "1e-40"], "--dt needs a time step"),
        ("dt negative", ["--dt", "-0.1"], "--dt needs a time step"),
        ("dt NaN", ["--dt", "nan"], "--dt needs a time step"),
        ("dt infinite", ["--dt", "inf"], "--dt needs a time step"),
        ("dt beyond a float", ["--dt", "1e39"], "--dt needs a time step"),
        ("dt of ten seconds", ["--dt", "10"], "--dt needs a time step"),
        ("frames negative", ["--frames", "-1"], "--frames needs a whole number"),
        ("frames beyond a long", ["--frames", "99999999999999999999"], "--frames needs a whole number"),
        ("frames as a fraction", ["--frames", "1.5"], "--frames needs a whole number"),
        ("seconds 1e308", ["--seconds", "1e308"], "--seconds needs a number"),
        ("seconds negative", ["--seconds", "-5"], "--seconds needs a number"),
        ("seed negative", ["--seed", "-5"], "--seed needs a whole number"),
        ("seed beyond 32 bits", ["--seed", "4294967296"], "--seed needs a whole number"),
        ("screenshot without a file", ["--screenshot", "1:"], "--screenshot needs T:FILE"),
        ("screenshot with a bad time", ["--screenshot", "x:a.png"], "--screenshot needs T:FILE"),
        ("screenshot in a missing folder", ["--screenshot", f"1:{d}/nowhere/a.png"], "does not exist"),
        ("dump in a missing folder", ["--dump", f"{d}/nowhere/d.json"], "does not exist"),
        ("dump onto a folder", ["--dump", d], "is a folder, not a file"),
        ("trace in a missing folder", ["--trace", f"{d}/nowhere/t.json"], "does not exist"),
        ("state hashes in a missing folder", ["--state-hashes", f"{d}/nowhere/h.txt"], "does not exist"),
        ("log in a missing folder", ["--log", f"{d}/nowhere/l.log"], "cannot open the log file"),
        ("data dir under a plain file", ["--data-dir", f"{plain}/data"], "cannot create the folder"),
        ("content that is not there", ["--content", f"{d}/nowhere"], "no content folder here"),
        ("content without a build list", ["--content", bare], "no build list of scenes"),
        ("scene that is not there", ["--scene", "Level 99"], "cannot start the scene"),
        ("scene path escaping the content", ["--scene", "../../../../etc/passwd"], "cannot start the scene"),
        ("device that is not there", ["--device", "phone; rm -rf /"], "phone; rm -rf /"),
        ("script that is not there", ["--script", f"{d}/nowhere.txt"], "cannot open the script"),
        ("script naming a folder", ["--script", d], "is a folder, not a script"),
        ("script over the size cap", ["--script", s["huge-script.txt"]], "over the 64 MB a script may hold"),
    ]
    if content:
        table.append(("scene over the size cap", ["--content", big_content],
                      "scenes/Level 1.json: is 8.0 MB (8388609 bytes), over the 8 MB a content file may hold"))
    if os.geteuid() != 0:  # root writes into read-only folders anyway
        table += [("screenshot in a read-only folder", ["--screenshot", f"1:{readonly}/a.png"], "not writable"),
                  ("dump in a read-only folder", ["--dump", f"{readonly}/d.json"], "not writable"),
                  ("data dir that is read-only", ["--data-dir", readonly], "--data-dir")]
    for name, needle in [("garbage.txt", "garbage.txt:1:"), ("nul-in-line.txt", "nul-in-line.txt:1:"),
                         ("huge-line.txt", "huge-line.txt:1: press: no object at"),
                         ("time-overflow.txt", "expected a time"), ("time-nan.txt", "expected a time"),
                         ("time-backwards.txt", "is earlier than the line before"),
                         ("point-inf.txt", "needs a screen point"), ("unknown-event.txt", "unknown event"),
                         ("key-unknown.txt", "unknown key name \"Escpe\""),
                         ("key-lowercase.txt", "unknown key name \"escape\""),
                         ("press-nothing.txt", "\"press\" needs a scene path"),
                         ("trypress-nothing.txt", "\"trypress\" needs a scene path"),
                         ("press-missing-path.txt", "press: no object at \"Canvas/SafeArea/NoSuchPanel/Button\""),
                         ("press-missing-root.txt", "press: no object at \"NoSuchRoot\""),
                         ("extra-words.txt", "takes no arguments"), ("only-time.txt", "missing event")]:
        table.append((f"script {name}", ["--script", s[name]], needle))
    return table


def main(binary, content, quiet=False, workers=4):
    figures = Figures("hostile command lines and scripts")
    with Scratch("pr-torture-hostile-") as scratch:
        table = cases(scratch, content)

        def one_case(i):
            name, extra, needle = table[i]
            data = os.path.join(scratch.path, f"data-{i}")
            log = os.path.join(scratch.path, f"log-{i}.log")
            args = ["--headless", "--seconds", "3"]
            if "--data-dir" not in extra:
                args += ["--data-dir", data]
            if "--content" not in extra and content:
                args += ["--content", content]
            if "--log" not in extra:
                args += ["--log", log]
            return run_game(binary, args + extra, timeout=120, log_file=log)

        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            for (name, extra, needle), run in zip(table, pool.map(one_case, range(len(table)))):
                said = run.stderr + run.log
                ok = not run.timed_out and not run.crashed and run.code != 0 and needle in said
                why = ("timed out" if run.timed_out else "crashed" if run.crashed else
                       "exit 0" if run.code == 0 else f"no \"{needle}\" in what it said")
                figures.add(ok, f"{name}: {why}\n      {run.describe()}")
                if not quiet:
                    print(f"   {'ok' if ok else 'FAILED'} exit {run.code}: {name}", flush=True)
        os.chmod(os.path.join(scratch.path, "readonly"), 0o755)
    figures.report(f"hostile inputs exited non-zero with a message in {figures.passed} of {figures.tried}")
    return figures.ok()

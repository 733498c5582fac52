"""The same script and seed twice: the state dumps are equal, and so is the hash of the whole world at every second."""
import concurrent.futures
import os

from common import Figures, Scratch, run_game

START = "Canvas/SafeArea/StartPanel/StartArea"
THUMB = (270, 200)


def script():
    # Start level 1 and steer left and right through it, as a player does.
    lines = [f"0.5 press {START}"]
    t = 3.0
    for k in range(8):
        x = THUMB[0]
        lines.append(f"{t:.2f} down {x} {THUMB[1]}")
        for i in range(1, 11):
            dx = (60 if k % 2 == 0 else -60) * i / 10
            lines.append(f"{t + 0.05 * i:.2f} move {x + dx:.1f} {THUMB[1]}")
        lines.append(f"{t + 0.6:.2f} up {x + (60 if k % 2 == 0 else -60)} {THUMB[1]}")
        t += 2.5
    return "\n".join(lines) + "\n"


def main(binary, content, seconds, repeats=2, seed=1234, quiet=False):
    figures = Figures("determinism")
    with Scratch("pr-torture-determinism-") as scratch:
        path = os.path.join(scratch.path, "run.txt")
        with open(path, "w") as f:
            f.write(script())
        def one_run(r):
            data = os.path.join(scratch.path, f"data{r}")
            dump = os.path.join(scratch.path, f"dump{r}.json")
            hashes = os.path.join(scratch.path, f"hashes{r}.txt")
            log = os.path.join(scratch.path, f"log{r}.log")
            args = ["--headless", "--data-dir", data, "--log", log, "--script", path, "--seconds", str(seconds),
                    "--seed", str(seed), "--dump", dump, "--state-hashes", hashes]
            if content:
                args += ["--content", content]
            run = run_game(binary, args, timeout=600, log_file=log)
            if run.code != 0:
                return run, None
            with open(dump) as f, open(hashes) as g:
                return run, (f.read(), g.read().split("\n"))

        results = []
        # Side by side: the runs must not depend on the machine's load either.
        with concurrent.futures.ThreadPoolExecutor(max_workers=repeats) as pool:
            for r, (run, result) in enumerate(pool.map(one_run, range(repeats))):
                if result is None:
                    figures.add(False, f"run {r + 1}: {run.describe()}")
                else:
                    results.append(result)
        if results:
            first_dump, first_hashes = results[0]
            for r, (d, h) in enumerate(results[1:], start=2):
                same_dump = d == first_dump
                differ = [line for a, line in zip(first_hashes, h) if a != line]
                ok = same_dump and h == first_hashes and len(h) >= int(seconds)
                what = ("" if same_dump else "dumps differ; ") + (
                    f"first differing second: {differ[0].split()[0]}" if differ else
                    "" if len(h) == len(first_hashes) else "hash counts differ")
                figures.add(ok, f"run {r} against run 1: {what}")
            figures.notes.append(f"{len(first_hashes) - 1} per-second hashes compared per run, over {seconds} s of level 1")
    figures.report(f"{figures.passed} of {figures.tried} repeated runs identical to the first")
    return figures.ok()

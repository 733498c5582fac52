#!/usr/bin/env python3
"""The game's torture suite. Each part prints its figures (tried, passed, what failed) and the exit code says
whether all of them passed.

  torture.py [--build DIR] [--asan-build DIR] [--seed N] PART...

PART is one of:
  kill [RUNS]         kill -9 at random moments of a run that saves often (default 200 runs)
  mutate [COUNT]      mutated content files against the address-sanitizer build (default: 3 per content file)
  hostile             hostile command lines and scripts
  soak [LEVELS]       many levels in one process, with its memory over time (default 50 levels)
  determinism [SECS]  the same script and seed twice: equal dumps and per-second world hashes (default 30 s)
  all                 every part with its default size
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import determinism  # noqa: E402
import hostile  # noqa: E402
import killmatrix  # noqa: E402
import mutator  # noqa: E402
import soak  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


def game(build):
    binary = os.path.join(build, "src", "app", "paintrunner")
    if not os.access(binary, os.X_OK):
        raise SystemExit(f"no game program at {binary}: build it first")
    return binary, os.path.join(build, "content")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=os.path.join(ROOT, "build", "debug"), help="build folder of the game")
    p.add_argument("--asan-build", default=os.path.join(ROOT, "build", "asan"),
                   help="address-sanitizer build folder, for the mutator")
    p.add_argument("--seed", type=int, default=20261225, help="seed of every random choice")
    p.add_argument("--quiet", action="store_true", help="figures only, no line per run")
    p.add_argument("--quick", action="store_true", help="short runs, for the test suite")
    p.add_argument("--jobs", type=int, default=4, help="runs at a time (kill, mutate, hostile)")
    p.add_argument("parts", nargs="+", help="kill [RUNS] | mutate [COUNT] | hostile | soak [LEVELS] | "
                                           "determinism [SECONDS] | all")
    a = p.parse_args()

    plan, i = [], 0
    while i < len(a.parts):
        part = a.parts[i]
        size = None
        if i + 1 < len(a.parts) and a.parts[i + 1].isdigit():
            size = int(a.parts[i + 1])
            i += 1
        if part == "all":
            plan += [("kill", None), ("mutate", None), ("hostile", None), ("soak", None), ("determinism", None)]
        elif part in ("kill", "mutate", "hostile", "soak", "determinism"):
            plan.append((part, size))
        else:
            p.error(f"unknown part \"{part}\"")
        i += 1

    binary, content = game(a.build)
    results = []
    for part, size in plan:
        print(f"-- {part}", flush=True)
        if part == "kill":
            ok = killmatrix.main(binary, content, size or 200, a.seed, workers=a.jobs,
                                 saving_seconds=1.5 if a.quick else 6, reopen_every=4 if a.quick else 1,
                                 quiet=a.quiet)
        elif part == "mutate":
            asan_binary, asan_content = game(a.asan_build)
            count = size or 3 * len(mutator.content_files(asan_content))
            ok = mutator.main(asan_binary, asan_content, count, a.seed, seconds=2 if a.quick else 4, workers=a.jobs,
                              quiet=a.quiet)
        elif part == "hostile":
            ok = hostile.main(binary, content, quiet=a.quiet, workers=a.jobs)
        elif part == "soak":
            ok = soak.main(binary, content, size or 50, quiet=a.quiet)
        else:
            ok = determinism.main(binary, content, size or 30, seed=a.seed % 4294967296, quiet=a.quiet)
        results.append((part, ok))
    print()
    for part, ok in results:
        print(f"{part:12s} {'passed' if ok else 'FAILED'}")
    return 0 if all(ok for _, ok in results) else 1


if __name__ == "__main__":
    sys.exit(main())

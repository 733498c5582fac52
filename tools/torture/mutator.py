"""Mutates the game's content files one at a time (truncation, flipped bytes, wrong types, huge and non-finite
numbers, deep nesting, huge arrays, template cycles) and runs a level that uses the file. The game may refuse the
content (exit 1 or 2 with an error) or play on; it must never crash, trip a sanitizer or hang."""
import concurrent.futures
import json
import os
import random
import shutil

from common import Figures, Scratch, run_game

START = "Canvas/SafeArea/StartPanel/StartArea"
PLAY = "Canvas/SafeArea/PlayButton"


def content_files(content):
    files = []
    for base, _, names in os.walk(content):
        for n in names:
            if n.endswith(".json"):
                files.append(os.path.relpath(os.path.join(base, n), content))
    return sorted(files)


def leaves(doc, path=()):
    """Every value's path in a JSON document."""
    yield path
    if isinstance(doc, dict):
        for k, v in doc.items():
            yield from leaves(v, path + (k,))
    elif isinstance(doc, list):
        for i, v in enumerate(doc):
            yield from leaves(v, path + (i,))


def replace_at(doc, path, value):
    if not path:
        return value
    parent = doc
    for p in path[:-1]:
        parent = parent[p]
    parent[path[-1]] = value
    return doc


def numbers(doc):
    return [p for p in leaves(doc) if p and isinstance(get(doc, p), (int, float)) and not isinstance(get(doc, p), bool)]


def get(doc, path):
    for p in path:
        doc = doc[p]
    return doc


# Each mutation takes (text, parsed document or None, file name, rng) and returns the new text and what it did.
def truncate(text, doc, name, rng):
    n = rng.randrange(0, max(1, len(text)))
    return text[:n], f"truncated to {n} of {len(text)} bytes"


def flip_bytes(text, doc, name, rng):
    data = bytearray(text.encode())
    flips = rng.randint(1, 8)
    for _ in range(flips):
        i = rng.randrange(len(data))
        data[i] ^= 1 << rng.randrange(8)
    return data.decode("latin-1"), f"{flips} flipped bit(s)"


def wrong_type(text, doc, name, rng):
    paths = [p for p in leaves(doc) if p]
    p = rng.choice(paths)
    value = rng.choice(["text", 7, -1, 3.5, True, None, [], {}, [1, "a"], {"x": 1}])
    return json.dumps(replace_at(doc, p, value)), f"{'/'.join(map(str, p))} = {json.dumps(value)}"


def huge_number(text, doc, name, rng):
    paths = numbers(doc)
    if not paths:
        return wrong_type(text, doc, name, rng)
    p = rng.choice(paths)
    value = rng.choice([1e20, -1e20, 1e38, 3.5e38, 1e300, -1e308, 2147483648, -2147483649, 9223372036854775807, 1e-45])
    return json.dumps(replace_at(doc, p, value)), f"{'/'.join(map(str, p))} = {value!r}"


def non_finite(text, doc, name, rng):
    paths = numbers(doc)
    if not paths:
        return wrong_type(text, doc, name, rng)
    p = rng.choice(paths)
    token = rng.choice(["NaN", "Infinity", "-Infinity", "1e999", "nan"])
    marker = "__NON_FINITE__"
    out = json.dumps(replace_at(doc, p, marker)).replace(json.dumps(marker), token)
    return out, f"{'/'.join(map(str, p))} = {token}"


def deep_nesting(text, doc, name, rng):
    paths = [p for p in leaves(doc) if p]
    p = rng.choice(paths)
    depth = rng.choice([100, 1000, 100000])
    value = "[" * depth + "1" + "]" * depth
    marker = "__DEEP__"
    return json.dumps(replace_at(doc, p, marker)).replace(json.dumps(marker), value), f"{'/'.join(map(str, p))} nested {depth} deep"


def huge_array(text, doc, name, rng):
    arrays = [p for p in leaves(doc) if isinstance(get(doc, p), list)] or [p for p in leaves(doc) if p]
    p = rng.choice(arrays)
    n = rng.choice([10000, 200000])
    current = get(doc, p) if p else doc
    element = current[0] if isinstance(current, list) and current else 0
    return json.dumps(replace_at(doc, p, [element] * n)), f"{'/'.join(map(str, p))} made {n} long"


def cycle(text, doc, name, rng):
    """A template that nests itself, or a scene object whose reference points at itself."""
    stem = os.path.splitext(os.path.basename(name))[0]
    if isinstance(doc, dict) and "objects" not in doc and name.startswith("templates"):
        doc.setdefault("children", []).append({"template": stem, "id": "again"})
        return json.dumps(doc), f"template {stem} nests itself"
    if isinstance(doc, dict) and isinstance(doc.get("objects"), list) and doc["objects"]:
        o = doc["objects"][0]
        o["id"] = "self"
        o.setdefault("children", []).append({"id": "child", "components": [{"class": "SplineFollower",
                                                                              "fields": {"target": "self"}}]})
        return json.dumps(doc), "a scene object refers to itself"
    return wrong_type(text, doc, name, rng)


MUTATIONS = [truncate, flip_bytes, wrong_type, huge_number, non_finite, deep_nesting, huge_array, cycle]


def scene_for(content, rel):
    """The level scene that loads the file: itself when it is a scene, else the first level that names it."""
    stem = os.path.splitext(os.path.basename(rel))[0]
    if rel.startswith("scenes" + os.sep):
        return stem
    for level in ["Level 2", "Level 1"] + [f"Level {n}" for n in range(3, 15)]:
        path = os.path.join(content, "scenes", level + ".json")
        if os.path.exists(path) and f'"{stem}"' in open(path, errors="replace").read():
            return level
    return "Level 2"


def script_text():
    # Start the run (from the fill scene too) so that what the run makes is made.
    return f"0.5 press {PLAY}\n1.5 press {START}\n"


def one(binary, content, rel, mutation, rng, scratch, seconds, timeout):
    work = os.path.join(scratch.path, "content")
    if os.path.exists(work):
        shutil.rmtree(work)
    shutil.copytree(content, work)
    path = os.path.join(work, rel)
    with open(path, errors="replace") as f:
        text = f.read()
    try:
        doc = json.loads(text)
    except ValueError:
        doc = None
    if doc is None and mutation not in (truncate, flip_bytes):
        mutation = flip_bytes
    new, what = mutation(text, doc, rel, rng)
    with open(path, "w", errors="replace") as f:
        f.write(new)
    script = os.path.join(scratch.path, "start.txt")
    with open(script, "w") as f:
        f.write(script_text())
    log = os.path.join(scratch.path, "game.log")
    data = os.path.join(scratch.path, "data")
    shutil.rmtree(data, ignore_errors=True)
    scene = scene_for(content, rel)
    run = run_game(binary, ["--headless", "--content", work, "--data-dir", data, "--log", log, "--scene", scene,
                            "--seconds", str(seconds), "--script", script], timeout=timeout, log_file=log)
    return run, f"{rel} ({mutation.__name__}: {what}) in {scene}"


def main(binary, content, count, seed, seconds=4, timeout=180, workers=4, quiet=False):
    figures = Figures("content mutator")
    files = content_files(content)
    choice = random.Random(seed)
    plan = [(files[i % len(files)] if count >= len(files) else choice.choice(files), MUTATIONS[i % len(MUTATIONS)])
            for i in range(count)]
    crashes = hangs = refused = played = 0

    def one_case(i):
        rel, mutation = plan[i]
        with Scratch("pr-torture-mutate-") as scratch:
            return one(binary, content, rel, mutation, random.Random(seed * 7919 + i), scratch, seconds, timeout)

    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for i, (run, what) in enumerate(pool.map(one_case, range(count))):
            if run.timed_out:
                hangs += 1
                ok = False
                figures.add(False, f"HANG after {timeout} s: {what}")
            elif run.crashed:
                crashes += 1
                ok = False
                figures.add(False, f"CRASH {run.describe()}\n      {what}")
            elif run.code != 0 and not run.error_text():
                ok = False
                figures.add(False, f"exit {run.code} without a message: {what}")
            else:
                ok = True
                refused += run.code != 0
                played += run.code == 0
                figures.add(True)
            if not quiet:
                print(f"   {i + 1}/{count} {'ok' if ok else 'FAILED'} exit {run.code} {run.seconds:.1f} s: {what}",
                      flush=True)
    figures.notes.append(f"{refused} refused with an error, {played} played on; {crashes} crash(es), {hangs} hang(s)")
    figures.report(f"mutated content crashed or hung {crashes + hangs} times in {figures.tried} runs over "
                   f"{len(files)} files")
    return figures.ok()

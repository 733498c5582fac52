// The headless script driver in the browser plays an input script to the same final state as the native debug
// build: the same dump, whole, and the same hash of the world at every second on the way.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { SCRIPTS_DIR, browserFixture, gameTest, scriptRun } from './harness.mjs';

const browser = browserFixture();
const SCRIPT = 'two-levels.txt';
const ARGS = ['--headless', '--seed', '7'];

function nativeRun() {
  const binary = process.env.PR_GAME_BINARY, content = process.env.PR_CONTENT_DIR;
  assert.ok(binary && content, 'PR_GAME_BINARY and PR_CONTENT_DIR name the native debug build (ctest sets them)');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pr-native-'));
  try {
    const run = spawnSync(binary, [...ARGS, '--content', content, '--data-dir', path.join(dir, 'data'),
      '--script', path.join(SCRIPTS_DIR, SCRIPT), '--dump', path.join(dir, 'dump.json'),
      '--state-hashes', path.join(dir, 'hashes.txt')],
    { encoding: 'utf8', env: { ...process.env, ALSOFT_DRIVERS: 'null', SDL_AUDIODRIVER: 'dummy' } });
    assert.equal(run.status, 0, `the native run failed: ${run.stderr}`);
    return { dump: fs.readFileSync(path.join(dir, 'dump.json'), 'utf8'), hashes: fs.readFileSync(path.join(dir, 'hashes.txt'), 'utf8') };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The first place two JSON values differ, as a path and both values.
function firstDifference(a, b, where = '') {
  if (typeof a !== typeof b || a === null || b === null || typeof a !== 'object') {
    return Object.is(a, b) ? null : `${where || '(top)'}: native ${JSON.stringify(a)}, browser ${JSON.stringify(b)}`;
  }
  for (const key of new Set([...Object.keys(a), ...Object.keys(b)])) {
    const d = firstDifference(a[key], b[key], `${where}/${key}`);
    if (d) return d;
  }
  return null;
}

gameTest('the same input script gives the same dump in the browser as in the native debug build', browser, async (game) => {
  const native = nativeRun();
  await game.open(scriptRun(SCRIPT, [...ARGS, '--dump', '/tmp/dump.json', '--state-hashes', '/tmp/hashes.txt']));
  const end = await game.waitFor('the headless run to end', (p) => p.exited || p.error !== null);
  assert.equal(end.error, null);
  assert.equal(end.exitCode, 0);
  const dump = await game.readFile('/tmp/dump.json'), hashes = await game.readFile('/tmp/hashes.txt');
  assert.ok(dump, 'the browser run wrote no dump');
  const difference = firstDifference(JSON.parse(native.dump), JSON.parse(dump));
  const nativeLines = native.hashes.split('\n'), browserLines = (hashes ?? '').split('\n');
  const line = nativeLines.findIndex((l, i) => l !== browserLines[i]);
  assert.ok(difference === null && line === -1, `the dumps ${difference ? 'differ at ' + difference : 'match'}; ` +
    (line === -1 ? 'the world\'s state matches every second' : `the world's state first differs at second ${line + 1} ` +
      `(native "${nativeLines[line]}", browser "${browserLines[line]}")`));
  assert.equal(dump, native.dump, 'the dumps hold the same values but are written differently');
});

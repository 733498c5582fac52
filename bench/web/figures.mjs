// Figures of the web build: the sizes of what a player downloads (raw, gzip, brotli), the time from page load to the
// first frame in headless chromium (median of five fresh loads), and the frame times of a Level 1 run in the browser
// beside the native game in a window, both traced by the game. Both draw in software: the native window and a
// chromium window on Xvfb use Mesa's llvmpipe (chromium through ANGLE's GL backend); headless chromium uses
// SwiftShader, as the tests do. Without $DISPLAY the script runs itself under xvfb-run.
//
//   node bench/web/figures.mjs [--web DIR] [--native BINARY] [--content DIR] [--skip-native]
//
// The browser tests' harness and npm packages (tests/web) start the browser; ./run web builds the page.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { Game, launchBrowser, scriptRun, serve, SCRIPTS_DIR } from '../../tests/web/harness.mjs';

const argv = process.argv.slice(2);
if (!process.env.DISPLAY) {
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1080x1920x24', process.execPath, ...process.argv.slice(1)],
    { stdio: 'inherit' });
  process.exit(run.status ?? 1);
}
const option = (name, fallback) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : fallback; };
const WEB = path.resolve(option('--web', 'build/web-release/web'));
const NATIVE = path.resolve(option('--native', 'build/release/src/app/paintrunner'));
const CONTENT = path.resolve(option('--content', path.join(path.dirname(NATIVE), '../../content')));
const LOADS = 5;
// The desktop screen on both sides, one device pixel per CSS pixel: the same pixels to fill.
const SCREEN = { width: 540, height: 960, deviceScaleFactor: 1 };

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const ms = (x) => `${x.toFixed(2)} ms`;

function sizes() {
  console.log('| file | raw | gzip -9 | brotli -q 11 |\n|---|---|---|---|');
  const total = [0, 0, 0];
  for (const name of ['index.html', 'paintrunner.js', 'paintrunner.wasm', 'paintrunner.data']) {
    const file = path.join(WEB, name);
    if (!fs.existsSync(file)) { console.log(`| ${name} | missing | | |`); continue; }
    const raw = fs.readFileSync(file);
    const row = [raw.length, zlib.gzipSync(raw, { level: 9 }).length,
      zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length];
    row.forEach((v, i) => { total[i] += v; });
    console.log(`| ${name} | ${row.map(kb).join(' | ')} |`);
  }
  console.log(`| all | ${total.map(kb).join(' | ')} |\n`);
}

// Frame figures from the game's own trace: the work of a frame ("Frame" events) and the interval between frame
// starts, without the first second (start-up and the first scene load).
function frameFigures(traceText) {
  const frames = JSON.parse(traceText).traceEvents.filter((e) => e.name === 'Frame').sort((a, b) => a.ts - b.ts);
  const run = frames.filter((e) => e.ts >= frames[0].ts + 1e6);
  const work = run.map((e) => e.dur / 1000);
  const intervals = run.slice(1).map((e, i) => (e.ts - run[i].ts) / 1000);
  return { frames: run.length, workMedian: median(work), workWorst: Math.max(...work),
    intervalMedian: median(intervals), intervalWorst: Math.max(...intervals) };
}

function printFrames(label, f) {
  console.log(`| ${label} | ${f.frames} | ${ms(f.workMedian)} | ${ms(f.workWorst)} | ${ms(f.intervalMedian)} | ${ms(f.intervalWorst)} |`);
}

async function firstFrames(server) {
  const browser = await launchBrowser();
  try {
    const firsts = [];
    for (let i = 0; i < LOADS; i++) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(SCREEN);
      const game = new Game(page, server.url);
      await game.open();
      const p = await game.firstFrame();
      if (p.error) throw new Error(`the page reported: ${p.error}`);
      firsts.push(p.firstFrameMs);
      await context.close();
    }
    console.log(`First frame after navigation start in headless chromium, ${LOADS} fresh loads: median ` +
      `${ms(median(firsts))} (${firsts.map((x) => x.toFixed(0)).join(', ')} ms)\n`);
  } finally {
    await browser.close();
  }
}

// A Level 1 run in the page, played by its script in real time, traced by the game.
async function browserRun(server, args, headless) {
  const browser = await launchBrowser(args, { headless });
  try {
    const page = (await browser.pages())[0] ?? await browser.newPage();
    await page.setViewport(SCREEN);
    const game = new Game(page, server.url);
    await game.open(scriptRun('level-one.txt', ['--trace', '/tmp/trace.json']));
    const end = await game.waitFor('the Level 1 run to end', (p) => p.exited || p.error !== null, null, 300_000);
    if (end.error) throw new Error(`the page reported: ${end.error}`);
    const renderer = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      const info = gl?.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown';
    });
    return { frames: frameFigures(await game.readFile('/tmp/trace.json')), renderer };
  } finally {
    await browser.close();
  }
}

function nativeFigures() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pr-figures-'));
  try {
    const trace = path.join(dir, 'trace.json');
    const run = spawnSync(NATIVE, ['--content', CONTENT,
      '--data-dir', path.join(dir, 'data'), '--script', path.join(SCRIPTS_DIR, 'level-one.txt'), '--trace', trace],
    { encoding: 'utf8', env: { ...process.env, ALSOFT_DRIVERS: 'null', SDL_AUDIODRIVER: 'dummy' } });
    if (run.status !== 0) throw new Error(`the native run failed (${run.status}): ${run.stderr}`);
    return frameFigures(fs.readFileSync(trace, 'utf8'));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

console.log(`Web build: ${WEB}\n`);
sizes();
const server = await serve(WEB);
await firstFrames(server);
const llvmpipe = await browserRun(server, ['--use-angle=gl', '--ignore-gpu-blocklist'], false);
const swiftshader = await browserRun(server, [], true);
await server.close();
console.log(`A Level 1 run (tests/web/scripts/level-one.txt) on a ${SCREEN.width} x ${SCREEN.height} screen:\n`);
console.log('| where | frames | frame work median | worst | frame interval median | worst |\n|---|---|---|---|---|---|');
printFrames(`chromium window on Xvfb, ${llvmpipe.renderer}`, llvmpipe.frames);
printFrames(`headless chromium, ${swiftshader.renderer}`, swiftshader.frames);
if (!argv.includes('--skip-native')) printFrames('native window on Xvfb, llvmpipe', nativeFigures());

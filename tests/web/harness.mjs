// The browser tests' one harness: serve the web build, start Debian's chromium through puppeteer-core, open the game
// page with a command line and wait on the state the game keeps in `window.paintrunner`.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const puppeteer = await import('puppeteer-core').then((m) => m.default, (e) => {
  throw new Error(`puppeteer-core is not installed in tests/web (./run test installs it from its package-lock.json): ${e.message}`);
});

const HERE = path.dirname(fileURLToPath(import.meta.url));
// The input scripts of the tests, served beside the build under /test-scripts/.
export const SCRIPTS_DIR = path.join(HERE, 'scripts');
export const WEB_DIR = process.env.PR_WEB_DIR ?? path.resolve('build/web-release/web');
// Where a failing test leaves the page's screenshot and console log.
export const OUT_DIR = process.env.PR_WEB_TEST_OUT ?? path.resolve('web-test-output');
// Where the page keeps the progress store: the folder mounted on IndexedDB and the store file in it.
const STORE_MOUNT = '/data';
const STORE_FILE = '/data/paintrunner/prefs.db';
// Generous: the debug build under a loaded machine's software rendering is slow, and a wait ends as soon as it holds.
export const WAIT_MS = 120_000;

// The phone the tests play on: a notched phone's aspect at one device pixel per CSS pixel, cheap to render.
export const PHONE = { width: 400, height: 866, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

const MIME = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8', '.png': 'image/png', '.css': 'text/css', '.ico': 'image/x-icon',
};

// Serves `root` on 127.0.0.1 at a free port (so parallel tests never clash), and the tests' input scripts under
// /test-scripts/, never caching (a reload gets what is on disk).
export async function serve(root) {
  const server = http.createServer((req, res) => {
    const reply = (status, body, type) => {
      res.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store' });
      res.end(body);
    };
    let urlPath;
    try { urlPath = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { return reply(400, 'bad path', 'text/plain'); }
    const file = urlPath.startsWith('/test-scripts/') ? path.join(SCRIPTS_DIR, urlPath.slice('/test-scripts/'.length))
      : path.join(root, urlPath === '/' ? 'index.html' : urlPath);
    const inside = file.startsWith(root + path.sep) || file.startsWith(SCRIPTS_DIR + path.sep);
    if (!inside || !fs.existsSync(file) || !fs.statSync(file).isFile()) return reply(404, 'not found', 'text/plain');
    reply(200, fs.readFileSync(file), MIME[path.extname(file)] ?? 'application/octet-stream');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

function onPath(name) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const p = path.join(dir, name);
    try { fs.accessSync(p, fs.constants.X_OK); return p; } catch { /* next */ }
  }
  return null;
}

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'chromium-headless-shell']) {
    const p = onPath(name);
    if (p) return p;
  }
  throw new Error('no chromium found on PATH (./run test installs Debian\'s chromium when a web build is there; or set CHROMIUM)');
}

// One browser per test file, with a profile folder of its own that lives as long as the browser (a reload must find
// the stored progress). `args` adds switches, e.g. to take WebGL away; `headless: false` opens a window on $DISPLAY.
export async function launchBrowser(args = [], { headless = true } = {}) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'pr-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless,
    userDataDir,
    args: [
      ...(headless ? ['--headless'] : []), '--enable-unsafe-swiftshader', '--disable-dev-shm-usage',
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      '--autoplay-policy=no-user-gesture-required',
      // The machine's closed network refuses these background connections; without them the browser waits on them.
      '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync',
      ...args,
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

// The page's query string for a game command line, files fetched into the game's file system and the store mode.
export function query({ args = [], fetch = [], store } = {}) {
  const q = [];
  if (args.length) q.push('args=' + encodeURIComponent(args.join(' ')));
  for (const f of fetch) q.push('fetch=' + encodeURIComponent(f));
  if (store) q.push('store=' + encodeURIComponent(store));
  return q.length ? '?' + q.join('&') : '';
}

// The page options that put one of tests/web/scripts into the game's file system and play it.
export function scriptRun(name, args = []) {
  return { args: ['--script', `/tmp/${name}`, ...args], fetch: [`/test-scripts/${name}:/tmp/${name}`] };
}

export class Game {
  constructor(page, baseUrl) {
    this.page = page;
    this.baseUrl = baseUrl;
    this.console = [];
    page.on('console', (m) => this.console.push(`[${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => this.console.push(`[pageerror] ${e.message}`));
    page.on('requestfailed', (r) => this.console.push(`[requestfailed] ${r.url()} ${r.failure()?.errorText ?? ''}`));
  }

  // A reader of the stored progress in every page the test opens, the way the page's IDBFS keeps it: one record per
  // file, keyed by its path, in the database named after the folder mounted on it.
  async install() {
    await this.page.evaluateOnNewDocument((mount, file) => {
      window.__storedProgress = async () => {
        const db = await new Promise((resolve, reject) => {
          const open = indexedDB.open(mount);
          open.onsuccess = () => resolve(open.result);
          open.onerror = () => reject(open.error);
        });
        try {
          if (!db.objectStoreNames.contains('FILE_DATA')) return null;
          const entry = await new Promise((resolve, reject) => {
            const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(file);
            get.onsuccess = () => resolve(get.result);
            get.onerror = () => reject(get.error);
          });
          if (!entry?.contents) return null;
          let text = '';
          for (const byte of new Uint8Array(entry.contents)) text += String.fromCharCode(byte);
          return btoa(text);
        } finally {
          db.close();
        }
      };
    }, STORE_MOUNT, STORE_FILE);
  }

  async open(options = {}) {
    await this.page.goto(this.baseUrl + query(options), { waitUntil: 'load' });
  }

  // What the game says about itself, and what the page shows as text: put in every failure message.
  async state() {
    return this.page.evaluate(() => {
      const p = window.paintrunner;
      const keys = ['loaded', 'firstFrameMs', 'frames', 'scene', 'panel', 'paused', 'exited', 'exitCode', 'error', 'storage', 'synced'];
      return {
        paintrunner: p ? Object.fromEntries(keys.map((k) => [k, p[k]])) : null,
        text: (document.body?.innerText ?? '').trim().slice(0, 400),
      };
    }).catch((e) => ({ unreadable: e.message }));
  }

  // Waits until `predicate(window.paintrunner, arg)` holds in the page (the predicate runs there: it sees only its
  // arguments); on time-out the error names what was expected and what the page showed.
  async waitFor(what, predicate, arg = null, timeout = WAIT_MS) {
    try {
      await this.page.waitForFunction((source, a) => {
        const p = window.paintrunner;
        return !!p && (0, eval)(`(${source})`)(p, a);
      }, { timeout, polling: 50 }, predicate.toString(), arg);
    } catch (e) {
      throw new Error(`expected ${what} within ${timeout / 1000} s; the page showed ${JSON.stringify(await this.state())}` +
        ` (${e.message.split('\n')[0]})`);
    }
    return (await this.state()).paintrunner;
  }

  async firstFrame() {
    return this.waitFor('the first frame drawn', (p) => p.error !== null || (p.loaded && p.firstFrameMs !== null && p.frames > 0));
  }

  // Level 1 completed by its script in a headless run of the page: the stored progress then holds Level 2.
  async completeLevelOne() {
    await this.open(scriptRun('level-one.txt', ['--headless']));
    const end = await this.waitFor('the headless Level 1 run to end', (p) => p.exited || p.error !== null);
    assert.equal(end.error, null, `the headless run reported an error: ${end.error}`);
    assert.equal(end.exitCode, 0, 'the headless Level 1 run should exit with 0');
    await this.waitFor('a finished sync of the store', (p) => p.synced >= 1);
    await this.waitForStoredProgress();
  }

  // The store file as IndexedDB holds it (base64; null when there is none).
  async storedProgress() {
    return this.page.evaluate(() => window.__storedProgress());
  }

  // Waits until the store file in IndexedDB is the one the game last wrote: its last save reached storage.
  async waitForStoredProgress() {
    try {
      await this.page.waitForFunction(async (file) => {
        const stored = await window.__storedProgress();
        let written = '';
        for (const byte of FS.readFile(file)) written += String.fromCharCode(byte);
        return stored !== null && stored === btoa(written);
      }, { timeout: WAIT_MS, polling: 100 }, STORE_FILE);
    } catch (e) {
      throw new Error(`expected the game's last save of ${STORE_FILE} in IndexedDB within ${WAIT_MS / 1000} s; the page ` +
        `showed ${JSON.stringify(await this.state())} (${e.message.split('\n')[0]})`);
    }
  }

  async readFile(file) {
    return this.page.evaluate((f) => window.paintrunner.readFile(f), file);
  }

  async pixels() {
    return decodePng(await this.page.screenshot({ type: 'png' }));
  }
}

// A test with a fresh page in its own browser context (its own storage), whose failure leaves the page's
// screenshot and console log in OUT_DIR.
export function gameTest(name, getContext, body, { viewport = PHONE } = {}) {
  test(name, async () => {
    const { browser, server } = getContext();
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    const game = new Game(page, server.url);
    await game.install();
    try {
      await body(game);
    } catch (e) {
      const base = path.join(OUT_DIR, name.replace(/[^A-Za-z0-9]+/g, '-'));
      fs.mkdirSync(OUT_DIR, { recursive: true });
      await page.screenshot({ path: base + '.png' }).catch(() => {});
      fs.writeFileSync(base + '.console.log', game.console.join('\n') + '\n');
      const where = `\n  (the page's screenshot: ${base}.png, its console: ${base}.console.log)`;
      if (typeof e.stack === 'string') e.stack = e.stack.replace(e.message, e.message + where);
      e.message += where;
      throw e;
    } finally {
      await context.close();
    }
  });
}

// A decoded screenshot: width, height and RGBA bytes, with helpers to count colours in a part of the picture.
export class Picture {
  constructor(width, height, rgba) { Object.assign(this, { width, height, rgba }); }
  at(x, y) {
    const i = (y * this.width + x) * 4;
    return [this.rgba[i], this.rgba[i + 1], this.rgba[i + 2]];
  }
  // Share of the pixels in the box (fractions of the picture) within `tolerance` of `rgb` on every channel.
  share(rgb, box = { x0: 0, y0: 0, x1: 1, y1: 1 }, tolerance = 12) {
    let hit = 0, all = 0;
    for (let y = Math.floor(box.y0 * this.height); y < Math.floor(box.y1 * this.height); y++) {
      for (let x = Math.floor(box.x0 * this.width); x < Math.floor(box.x1 * this.width); x++) {
        const c = this.at(x, y);
        all++;
        if (Math.abs(c[0] - rgb[0]) <= tolerance && Math.abs(c[1] - rgb[1]) <= tolerance && Math.abs(c[2] - rgb[2]) <= tolerance) hit++;
      }
    }
    return all ? hit / all : 0;
  }
  // Share of the pixels that differ from `other` by more than `tolerance` on some channel.
  changedFrom(other, tolerance = 8) {
    let changed = 0;
    for (let i = 0; i < this.rgba.length; i += 4) {
      if (Math.abs(this.rgba[i] - other.rgba[i]) > tolerance || Math.abs(this.rgba[i + 1] - other.rgba[i + 1]) > tolerance ||
          Math.abs(this.rgba[i + 2] - other.rgba[i + 2]) > tolerance) changed++;
    }
    return changed / (this.rgba.length / 4);
  }
}

// Enough PNG for the browser's screenshots: 8-bit RGB or RGBA, not interlaced.
export function decodePng(buf) {
  let pos = 8, width = 0, height = 0, colourType = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4); colourType = data[9];
      if (data[8] !== 8 || data[12] !== 0 || (colourType !== 2 && colourType !== 6)) throw new Error('unsupported PNG');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = colourType === 6 ? 4 : 3, stride = width * bpp;
  const rgba = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? line[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      rgba[o] = line[x * bpp]; rgba[o + 1] = line[x * bpp + 1]; rgba[o + 2] = line[x * bpp + 2];
      rgba[o + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    prev = line;
  }
  return new Picture(width, height, rgba);
}

// The browser and server of one test file, started before its tests and closed after them.
export function browserFixture({ args = [] } = {}) {
  const ctx = {};
  before(async () => {
    ctx.server = await serve(WEB_DIR);
    ctx.browser = await launchBrowser(args);
  });
  after(async () => {
    await ctx.browser?.close();
    await ctx.server?.close();
  });
  return () => ctx;
}

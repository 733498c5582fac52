// A content package that fails to load or was built for another version of the page, and program code that fails to
// load or is not the page's (a stale cached copy): a clear message on the page, the game does not start, and the
// stored progress is left as it was.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { WEB_DIR, browserFixture, gameTest } from './harness.mjs';

const browser = browserFixture();

// The page's own package with its build id (stamped in it as text) changed to another one of the same length.
function packageOfAnotherVersion(buildId) {
  const data = fs.readFileSync(path.join(WEB_DIR, 'paintrunner.data'));
  const at = data.indexOf(Buffer.from(buildId, 'latin1'));
  assert.ok(at >= 0, `the content package should hold the page's build id ${buildId}`);
  const other = buildId.replace(/[0-9a-f]/gi, (d) => ((parseInt(d, 16) + 1) % 16).toString(16));
  Buffer.from(other, 'latin1').copy(data, at);
  return data;
}

// What is answered, for the page file ending in the last entry.
const CASES = [
  ['a content package that fails to load', () => ({ status: 404, contentType: 'text/plain', body: 'not found' }),
    /content could not be loaded/i, '.data'],
  ['a content package from another version', (buildId) => ({ status: 200, contentType: 'application/octet-stream',
    body: packageOfAnotherVersion(buildId) }), /another version/i, '.data'],
  ['program code that fails to load', () => ({ status: 404, contentType: 'text/plain', body: 'not found' }),
    /could not start/i, '.wasm'],
  ['program code that is not the game\'s', () => ({ status: 200, contentType: 'application/wasm',
    body: Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 2, 3]) }), /could not start/i, '.wasm'],
];

for (const [what, answer, expected, file] of CASES) {
  gameTest(`${what} gets a message on the page and the stored progress is kept`, browser, async (game) => {
    await game.completeLevelOne();
    const buildId = await game.page.evaluate(() => Module.paintrunnerBuildId);
    const stored = await game.storedProgress();
    assert.ok(stored, 'Level 1 completed: the progress is stored');

    const page = game.page;
    const reply = answer(buildId);
    const onRequest = (r) => (new URL(r.url()).pathname.endsWith(file) ? r.respond(reply) : r.continue());
    await page.setRequestInterception(true);
    page.on('request', onRequest);
    await game.open();
    const p = await game.waitFor('a message on the page', (p) => p.error !== null);
    assert.match(p.error, expected);
    assert.ok((await game.state()).text.includes(p.error), `the message "${p.error}" should be on the page`);
    assert.equal(p.frames, 0, 'the game should not have started');
    assert.equal(await game.storedProgress(), stored, 'the stored progress should be untouched');

    page.off('request', onRequest);
    await page.setRequestInterception(false);
    await game.open();
    const again = await game.waitFor('the game with its own package', (p) => p.error !== null || (p.frames > 0 && p.scene.startsWith('Level')));
    assert.equal(again.error, null);
    assert.equal(again.scene, 'Level 2', 'the progress made before is still there');
  });
}

// Progress in the browser: kept in IndexedDB across reloads, or in memory (and said so) where storage is blocked.
import assert from 'node:assert/strict';
import { browserFixture, gameTest } from './harness.mjs';

const browser = browserFixture();

gameTest('a completed level survives a reload: the page opens on Level 2', browser, async (game) => {
  await game.completeLevelOne();
  await game.open();
  const p = await game.waitFor('the stored level after the reload', (p) => p.error !== null || (p.frames > 0 && p.scene.startsWith('Level')));
  assert.equal(p.error, null);
  assert.equal(p.storage, 'idbfs');
  assert.equal(p.scene, 'Level 2', 'Level 1 was completed before the reload');
});

// Blocked storage as Chromium with site data blocked shows it: opening a database throws.
async function blockIndexedDb(page) {
  await page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = () => {
      throw new DOMException("Failed to execute 'open' on 'IDBFactory': access to the Indexed Database API is denied in this context.", 'SecurityError');
    };
  });
}

for (const [how, prepare, options] of [
  ['blocked by the browser', blockIndexedDb, {}],
  ['turned off with ?store=memory', async () => {}, { store: 'memory' }],
]) {
  gameTest(`with storage ${how} the page says progress is kept in memory and the game plays`, browser, async (game) => {
    await prepare(game.page);
    await game.open(options);
    const p = await game.waitFor('the first frame', (p) => p.frames > 0);
    assert.equal(p.storage, 'memory');
    assert.match(p.error ?? '', /memory/i, `the message should say that progress is kept in memory: "${p.error}"`);
    assert.ok((await game.state()).text.includes(p.error), `the message "${p.error}" should be on the page`);
    await game.waitFor('Level 1 on its start panel', (p) => p.scene === 'Level 1' && p.panel === 'StartPanel');
    const { width, height } = game.page.viewport();
    await game.page.mouse.click(width / 2, height / 2);
    await game.waitFor('the run started by a tap', (p) => p.panel === 'GamePlayPanel');
  });
}

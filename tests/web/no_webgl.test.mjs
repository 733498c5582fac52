// A browser without WebGL2: the page says so instead of drawing.
import assert from 'node:assert/strict';
import { browserFixture, gameTest } from './harness.mjs';

const browser = browserFixture({ args: ['--disable-webgl'] });

gameTest('without WebGL2 the page shows a message naming it', browser, async (game) => {
  await game.open();
  const p = await game.waitFor('an error on the page', (p) => p.error !== null);
  assert.match(p.error, /WebGL ?2/, `the message should name WebGL2: "${p.error}"`);
  assert.ok((await game.state()).text.includes(p.error), `the message "${p.error}" should be on the page, not only in the console`);
  assert.equal(p.firstFrameMs, null, 'no frame should have been drawn');
});

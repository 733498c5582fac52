// The app pause rule on a hidden page: another tab in front hides the game's page; the game pauses, opens its
// pause panel over the run, and resumes when the page is shown again.
import assert from 'node:assert/strict';
import { browserFixture, gameTest } from './harness.mjs';

const browser = browserFixture();

gameTest('a hidden page pauses the run and a shown page resumes it', browser, async (game) => {
  await game.open();
  await game.waitFor('Level 1 on its start panel', (p) => p.scene === 'Level 1' && p.panel === 'StartPanel');
  const { width, height } = game.page.viewport();
  await game.page.touchscreen.tap(width / 2, height / 2);
  const run = await game.waitFor('the run started by a touch', (p) => p.panel === 'GamePlayPanel');
  assert.equal(run.paused, false);

  const other = await game.page.browserContext().newPage();
  await other.bringToFront();
  assert.equal(await game.page.evaluate(() => document.visibilityState), 'hidden');
  await game.waitFor('the game paused while its page is hidden', (p) => p.paused === true);

  await game.page.bringToFront();
  await other.close();
  const back = await game.waitFor('the game resumed once its page is shown', (p) => p.paused === false);
  const resumed = await game.waitFor('frames drawn again after the resume', (p, since) => p.frames > since + 10, back.frames);
  assert.equal(resumed.panel, 'PausePanel', 'the run was paused by going to the background: its pause panel should be open');
});

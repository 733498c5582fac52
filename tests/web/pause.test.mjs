// The app pause rule on a hidden page: another tab in front hides the game's page; the run pauses (its pause panel
// opens over it) and the game resumes drawing when the page is shown again.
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

  // The game hears the page go hidden at once, but draws (and so reports) nothing until it is shown again.
  const other = await game.page.browserContext().newPage();
  await other.bringToFront();
  assert.equal(await game.page.evaluate(() => document.visibilityState), 'hidden');
  await game.page.bringToFront();
  await other.close();
  const back = await game.waitFor('the run paused by the hidden page: its pause panel open', (p) => p.panel === 'PausePanel');
  assert.equal(back.scene, 'Level 1');
  const resumed = await game.waitFor('the game resumed and drawing again once its page is shown',
    (p, since) => p.paused === false && p.frames > since + 10, back.frames);
  assert.equal(resumed.panel, 'PausePanel', 'the pause panel stays open until the player goes on');
});

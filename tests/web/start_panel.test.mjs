// The page loads, draws the start panel of Level 1, and a tap on it starts the run.
import assert from 'node:assert/strict';
import { browserFixture, gameTest } from './harness.mjs';

const browser = browserFixture();

// The start panel's colours: the three upgrade cards along the bottom, and the sky above the track.
const CARD = [143, 179, 223];
const SKY = [204, 232, 250];
const CARD_BAND = { x0: 0, y0: 0.8, x1: 1, y1: 0.96 };
const SKY_BAND = { x0: 0, y0: 0, x1: 1, y1: 0.05 };

async function startPanel(game) {
  await game.open();
  const first = await game.firstFrame();
  assert.equal(first.error, null, `the page reported an error: ${first.error}`);
  return game.waitFor('Level 1 on its start panel', (p) => p.scene === 'Level 1' && p.panel === 'StartPanel');
}

function percent(share) { return `${(share * 100).toFixed(1)} %`; }

gameTest('the page draws the start panel of Level 1 as its first picture', browser, async (game) => {
  const p = await startPanel(game);
  assert.ok(p.firstFrameMs > 0, `firstFrameMs should be a time after navigation start, was ${p.firstFrameMs}`);
  const picture = await game.pixels();
  const cards = picture.share(CARD, CARD_BAND), sky = picture.share(SKY, SKY_BAND);
  assert.ok(cards > 0.25, `expected the upgrade cards' colour ${CARD} over a quarter of the bottom band, found ${percent(cards)}`);
  assert.ok(sky > 0.5, `expected the sky's colour ${SKY} over half of the top band, found ${percent(sky)}`);
});

gameTest('a tap on the start panel starts Level 1 and the runner rides down the track', browser, async (game) => {
  await startPanel(game);
  const { width, height } = game.page.viewport();
  await game.page.mouse.click(width / 2, height / 2);
  const run = await game.waitFor('the gameplay panel after the tap', (p) => p.panel === 'GamePlayPanel');
  assert.equal(run.scene, 'Level 1');
  const before = await game.pixels();
  await game.waitFor('30 more frames of the run', (p, until) => p.frames >= until, run.frames + 30);
  const after = await game.pixels();
  const cards = after.share(CARD, CARD_BAND), moved = after.changedFrom(before);
  assert.ok(cards < 0.02, `expected the start panel's cards gone in the run, still ${percent(cards)} of the bottom band`);
  assert.ok(moved > 0.1, `expected the track to scroll by as the runner rides (over 10 % of the picture changed), ${percent(moved)} changed`);
});

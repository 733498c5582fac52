// The pictures of the game in a browser in docs/screenshots/: headless chromium on a phone (390 x 844 CSS pixels at
// three device pixels each), the start panel of Level 1 and a moment of its run.
//
//   node tests/web/take_screenshots.mjs [OUT_DIR]      (after ./run web)
import path from 'node:path';
import { Game, launchBrowser, serve, WEB_DIR } from './harness.mjs';

const out = path.resolve(process.argv[2] ?? 'docs/screenshots');
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const server = await serve(WEB_DIR);
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const game = new Game(page, server.url);
  await game.open();
  const first = await game.firstFrame();
  if (first.error) throw new Error(`the page reported: ${first.error}`);
  await game.waitFor('Level 1 on its start panel', (p) => p.scene === 'Level 1' && p.panel === 'StartPanel');
  await page.screenshot({ path: path.join(out, 'web-start-panel-phone.png') });
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height / 2);
  await game.waitFor('the run', (p) => p.panel === 'GamePlayPanel');
  // Three seconds into the run, paint on the first gates. The game runs on the wall clock here; frames are slow
  // at three device pixels per CSS pixel in software, so they are no measure of time.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 3000)));
  await page.screenshot({ path: path.join(out, 'web-run-phone.png') });
  console.log(`Screenshots: ${out}/web-start-panel-phone.png, ${out}/web-run-phone.png`);
} finally {
  await browser.close();
  await server.close();
}

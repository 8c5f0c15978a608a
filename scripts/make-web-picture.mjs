// Makes the README's picture of the page (docs/pictures/web-page.png): the
// launcher built for the browser (scripts/build-web.sh) in headless
// Chromium, a new game's first level after a few steps.
//
//   node scripts/make-web-picture.mjs [OUTPUT]   (default docs/pictures/web-page.png)
import {writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {Browser, serve, sleep} from '../tests/web/browser.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const output = process.argv[2] || join(ROOT, 'docs/pictures/web-page.png');
const server = await serve(join(ROOT, 'build-web/launcher'));
const browser = await Browser.launch([800, 640]);
try {
  await browser.navigate(server.url);
  await browser.until("Module.vortanPage.status === 'waiting'");
  // The cover's key; the logo and the title end at a key each; New game
  // (the menu's first entry); the level's intro; then right and down.
  await browser.press('Space');
  for (const [code, seconds] of [['Space', 2], ['Space', 2.5], ['Enter', 2], ['Space', 3]]) {
    await sleep(seconds * 1000);
    await browser.press(code);
  }
  await sleep(3000);
  await browser.press('ArrowRight', 1.2);
  await sleep(100);
  await browser.press('ArrowDown', 0.6);
  await sleep(500);
  writeFileSync(output, await browser.screenshot());
  console.log(`the page's picture written to ${output}`);
} finally {
  await browser.close();
  server.close();
}

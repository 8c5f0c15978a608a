// How long the level editor in the page takes to answer a change, in
// headless Chromium: on each shipped level named (default 1 10 20 30), five
// short walls drawn with the mouse along the top of the playfield, each the
// time from the button's release to the next picture the page shows, which
// comes once the editor has run the level checker on the changed level and
// drawn it. The editor opens the shipped level itself (`vortan --edit`).
//
//   node tools/measure/editor_web.mjs [LEVEL...]   (after scripts/build-web.sh)
import {Browser, serve, WEB} from '../../tests/web/browser.mjs';

const levels = process.argv.length > 2 ? process.argv.slice(2) : ['1', '10', '20', '30'];
const TEXTS = `(Module.FS.analyzePath('/tmp/prints.log').exists ?
    new TextDecoder('latin1').decode(Module.FS.readFile('/tmp/prints.log')) : '').split('\\n')`;
const WALLS = 5;

const server = await serve(WEB);
const browser = await Browser.launch([960, 760]);
try {
  for (const level of levels) {
    await browser.navigate(server.url + `?print-log&arg=--edit&arg=/data/levels/level${level}`);
    await browser.until("Module.vortanPage.status === 'waiting'");
    await browser.key('Space', true);
    await browser.key('Space', false);
    await browser.until(`${TEXTS}.some((text) => text.includes('Editing level'))`, 60);
    // Each picture's time, counted from the last release of a button.
    await browser.evaluate(`(() => {
      const page = Module.vortanPage;
      const presented = page.presented;
      page.presentedAt = [];
      page.presented = function() {
        page.presentedAt.push(performance.now());
        return presented.apply(this, arguments);
      };
      window.addEventListener('pointerup', () => {
        page.releasedAt = performance.now();
        page.presentedAt = [];
      }, true);
    })()`);
    const before = await browser.evaluate(`${TEXTS}.length`);
    await browser.key('Digit2', true);
    await browser.key('Digit2', false);
    await browser.until(`${TEXTS}.length > ${before}`);
    const [left, top, scale] = await browser.evaluate(`(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.left, r.top, r.width / 320];
    })()`);
    const times = [];
    for (let i = 0; i < WALLS; i++) {
      const y = top + 16.5 * scale;
      const mouse = (type, x, buttons) => browser.send('Input.dispatchMouseEvent', {
        type, x: left + x * scale, y, button: type === 'mouseMoved' ? 'none' : 'left', buttons, clickCount: 1});
      await mouse('mousePressed', 4.5 + 40 * i, 1);
      await mouse('mouseMoved', 28.5 + 40 * i, 1);
      await mouse('mouseReleased', 28.5 + 40 * i, 0);
      await browser.until('Module.vortanPage.presentedAt.length > 0', 60);
      times.push(await browser.evaluate('Module.vortanPage.presentedAt[0] - Module.vortanPage.releasedAt'));
      const drawn = await browser.evaluate(`${TEXTS}.filter((text) => / Wall \\d/.test(text)).length`);
      if (drawn === 0) throw new Error(`level ${level}: no wall was drawn`);
    }
    times.sort((a, b) => a - b);
    console.log(`level ${level}: release to picture ${times.map((t) => t.toFixed(0)).join(' ')} ms ` +
                `(median ${times[Math.floor(WALLS / 2)].toFixed(0)})`);
  }
} finally {
  await browser.close();
  server.close();
}

// The page on a phone, played with nothing but the DevTools protocol's touch
// events (no keyboard or mouse events at all), in headless Chromium:
// - a desktop page shows no touch controls; on a phone they come, and the
//   picture is 4:3, as large as fits and clear of them, standing and lying;
// - from the logo through the menu to level 1 and its code, a few steps on
//   the d-pad, a save into slot 3 with a name typed on the on-screen
//   keyboard; after a reload, the save continued from the menu, by taps.
//
//   node --test tests/web/     (scripts/test-web.sh builds the page first)
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {join} from 'node:path';

import {sleep, serveAndLaunch, closeServedAndLaunched, WEB} from './browser.mjs';
import {box, dpadPoint, emulatePhone, letterKey, tap, touchDown, touchUp} from './touch.mjs';


let server;
let browser;

before(async () => {
  assert.ok(existsSync(join(WEB, 'vortan.wasm')), `${WEB} has no build (scripts/test-web.sh builds it)`);
  ({server, browser} = await serveAndLaunch());
});

after(async () => {
  await closeServedAndLaunched({server, browser});
});

// ---- The programs' prints and clock -------------------------------------

async function prints() {
  return browser.evaluate(`Module.FS.analyzePath('/tmp/prints.log').exists ?
      new TextDecoder('latin1').decode(Module.FS.readFile('/tmp/prints.log')) : ''`);
}
// Until a print's text matches `pattern` (a string of a regular expression);
// its match.
async function printed(pattern, seconds = 20) {
  const expression = `(() => {
    const text = Module.FS.analyzePath('/tmp/prints.log').exists ?
        new TextDecoder('latin1').decode(Module.FS.readFile('/tmp/prints.log')) : '';
    return new RegExp(${JSON.stringify(pattern)}, 'm').test(text);
  })()`;
  await browser.until(expression, seconds);
  return (await prints()).match(new RegExp(pattern, 'm'));
}
// Until `count` prints match `pattern`.
async function printedTimes(pattern, count) {
  await browser.until(`(() => {
    const text = Module.FS.analyzePath('/tmp/prints.log').exists ?
        new TextDecoder('latin1').decode(Module.FS.readFile('/tmp/prints.log')) : '';
    return (text.match(new RegExp(${JSON.stringify(pattern)}, 'gm')) || []).length >= ${count};
  })()`);
}

// ---- Fingers ------------------------------------------------------------

const KEY_BUTTON = {ENTER: '#keys [data-code="Enter"]', F2: '#keys [data-code="F2"]'};

async function typeOnScreen(text) {
  if (await browser.evaluate("document.getElementById('letters').hidden")) await tap(browser, '#abc');
  for (const character of text) {
    const capital = character !== character.toLowerCase();
    const shifted = await browser.evaluate("document.getElementById('shift').getAttribute('aria-pressed') === 'true'");
    if (capital !== shifted) await tap(browser, '#shift');
    await tap(browser, letterKey(character.toLowerCase()));
    await sleep(30);
  }
  await tap(browser, letterKey('Enter'));
}

// ---- The tests ----------------------------------------------------------

// The canvas 4:3, as large as its area lets it, and clear of the controls.
async function assertFitted(what) {
  // The layout follows a turn of the screen at the next frame.
  await browser.until(`(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const area = document.getElementById('screen').getBoundingClientRect();
    return canvas.width === Math.floor(Math.min(area.width, area.height * 4 / 3));
  })()`);
  const canvas = await box(browser, '#canvas');
  const area = await box(browser, '#screen');
  const [width, height] = await browser.evaluate('[innerWidth, innerHeight]');
  assert.ok(Math.abs(canvas.width * 3 / 4 - canvas.height) <= 1, `${what}: ${canvas.width} x ${canvas.height} is not 4:3`);
  assert.equal(canvas.width, Math.floor(Math.min(area.width, area.height * 4 / 3)), `${what}: as large as fits`);
  assert.ok(canvas.left >= 0 && canvas.top >= 0 && canvas.right <= width && canvas.bottom <= height, `${what}: on the screen`);
  for (const control of ['#dpad', '#keys', '#bar']) {
    const other = await box(browser, control);
    const apart = other.right <= canvas.left || other.left >= canvas.right || other.bottom <= canvas.top ||
                  other.top >= canvas.bottom;
    assert.ok(apart, `${what}: ${control} covers the picture`);
  }
  assert.ok((await box(browser, '#dpad')).width >= 120, `${what}: a d-pad for a thumb`);
}

test('touch controls: none on a desktop, fitted beside the picture on a phone', async () => {
  await browser.navigate(server.url);
  await browser.until("Module.vortanPage.status === 'waiting'");
  assert.equal(await browser.evaluate("document.getElementById('touch').hidden"), true, 'controls on a desktop');

  await emulatePhone(browser, 390, 844);
  await browser.navigate(server.url);
  await browser.until("Module.vortanPage.status === 'waiting'");
  await tap(browser, '#cover');
  await browser.until('Module.vortanPage.firstFrame !== null');
  assert.equal(await browser.evaluate("document.getElementById('touch').hidden"), false, 'no controls on a phone');
  await assertFitted('standing');
  await tap(browser, '#abc');
  await assertFitted('standing, the keyboard open');
  await tap(browser, '#abc');
  await emulatePhone(browser, 844, 390);
  await browser.until('innerWidth > innerHeight');
  await assertFitted('lying');
});

test('played by touch from the logo to level 1, saved with a typed name, continued after a reload', async () => {
  await emulatePhone(browser, 390, 844);
  await browser.send('Storage.clearDataForOrigin', {origin: server.url.replace(/\/$/, ''), storageTypes: 'all'});
  await browser.navigate(server.url + '?measure&print-log');
  await browser.until("Module.vortanPage.status === 'waiting'");
  // The cover, the logo and the title, each lifted by a tap.
  const toMenu = async () => {
    await tap(browser, '#cover');
    await browser.until('Module.vortanPage.firstFrame !== null');
    await sleep(1500);
    await tap(browser, '#canvas');
    await sleep(2000);
    await tap(browser, '#canvas');
    await printed('New game$');
  };
  await toMenu();
  await tap(browser, KEY_BUTTON.ENTER);
  await printed(' Level code:[A-Z]{4}$');

  // Level 1: a tap on its intro, a few steps on the d-pad, then F2, slot 3
  // and the name "pat" on the on-screen keyboard.
  await printedTimes('Press a key', 1);
  await tap(browser, '#canvas');
  await sleep(1500);
  for (const arrow of ['DOWN', 'RIGHT']) {
    const [x, y] = await dpadPoint(browser, arrow);
    await touchDown(browser, x, y);
    await sleep(300);
    await touchUp(browser);
  }
  await tap(browser, KEY_BUTTON.F2);
  await printed(' Save number\\?$');
  await typeOnScreen('3');
  await printed(' Name\\?$');
  await typeOnScreen('pat');
  const savesFile = "new TextDecoder('latin1').decode(Module.FS.readFile('/player/data/vortan/GFX/SM.gfx'))";
  await browser.until(`/^3,"pat/m.test(${savesFile}) && !Module.vortanPage.files.busy()`);
  const saves = await browser.evaluate(savesFile);
  assert.match(saves, /^3,"pat {5}",1,\d+\r$/m, `slot 3: "pat", level 1: ${JSON.stringify(saves)}`);

  // A reload, and the save continued by taps: Continue a saved game (below
  // New game), its only slot, Enter; the game goes on at level 1.
  await browser.reload();
  await browser.until("Module.vortanPage.status === 'waiting'");
  await toMenu();
  const [x, y] = await dpadPoint(browser, 'DOWN');
  await touchDown(browser, x, y);
  await sleep(50);
  await touchUp(browser);
  await sleep(300);
  await tap(browser, KEY_BUTTON.ENTER);
  await printed('pat');
  await sleep(300);
  await tap(browser, KEY_BUTTON.ENTER);
  await printed(' Level 1$');
});

// The page on a phone, played with nothing but the DevTools protocol's touch
// events (no keyboard or mouse events at all), in headless Chromium:
// - a desktop page shows no touch controls; on a phone they come, and the
//   picture is 4:3, as large as fits and clear of them, standing and lying,
//   inside the area a notch and the system's bars leave;
// - from the logo through the menu (its entry tapped) to level 1, its code,
//   the walk to its exit (steer.mjs) and level 2, and a save into slot 3
//   with a name; the code, the slot and the name typed on the on-screen
//   keyboard, which opens by itself at each of the game's prompts and closes
//   after; after a reload, the save continued from the menu, by taps.
//
//   node --test tests/web/     (scripts/test-web.sh builds the page first)
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {join} from 'node:path';

import {serveAndLaunch, closeServedAndLaunched, WEB} from './browser.mjs';
import {playerShown, walk, walkInto} from './steer.mjs';
import {box, emulatePhone, letterKey, tap, touchDown, touchUp} from './touch.mjs';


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
function printedExpression(pattern) {
  return `(() => {
    const text = Module.FS.analyzePath('/tmp/prints.log').exists ?
        new TextDecoder('latin1').decode(Module.FS.readFile('/tmp/prints.log')) : '';
    return new RegExp(${JSON.stringify(pattern)}, 'm').test(text);
  })()`;
}
async function printed(pattern, seconds = 20) {
  await browser.until(printedExpression(pattern), seconds);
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

// A tap on a text the program printed on the graphics screen (its 8 x 8
// cells), in the middle of it as the page shows the picture: a menu's entry.
async function tapPrinted(text) {
  const [, row, column] = await printed(`^\\S+ G (\\d+) (\\d+) \\d+ ${text}$`);
  const canvas = await box(browser, '#canvas');
  const x = (column - 1) * 8 + text.length * 4;
  const y = (row - 1) * 8 + 4;
  await touchDown(browser, canvas.left + x * canvas.width / 320, canvas.top + y * canvas.height / 200);
  await touchUp(browser);
}

const LETTERS_SHOWN = "!document.getElementById('letters').hidden";

// Types `text` on the on-screen keyboard, which the game's prompt opened,
// and ends the line with its Enter.
async function answer(text) {
  await browser.until(LETTERS_SHOWN);
  for (const character of text) {
    const capital = character !== character.toLowerCase();
    const shifted = await browser.evaluate("document.getElementById('shift').getAttribute('aria-pressed') === 'true'");
    if (capital !== shifted) await tap(browser, '#shift');
    await tap(browser, letterKey(character.toLowerCase()));
  }
  await tap(browser, letterKey('Enter'));
}

// ---- The tests ----------------------------------------------------------

// The canvas 4:3, as large as its area lets it; it and each control shown
// inside the screen's safe area (clear of a notch and the system's bars),
// none over another, nothing beyond the screen, buttons for a thumb.
const SHOWN = ['#canvas', '#dpad', '#keys', '#letters', '#bar'];
async function assertFitted(what, [width, height], insets = {}) {
  const {left = 0, top = 0, right = 0, bottom = 0} = insets;
  // The layout follows a turn of the screen at the next frame.
  await browser.until(`(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const area = document.getElementById('screen').getBoundingClientRect();
    return innerWidth === ${width} && canvas.width === Math.floor(Math.min(area.width, area.height * 4 / 3));
  })()`);
  const page = await browser.evaluate(`[innerWidth, innerHeight, document.documentElement.scrollWidth,
                                        document.documentElement.scrollHeight]`);
  assert.deepEqual(page, [width, height, width, height], `${what}: the page is the screen, nothing beyond it`);
  const canvas = await box(browser, '#canvas');
  const area = await box(browser, '#screen');
  assert.ok(Math.abs(canvas.width * 3 / 4 - canvas.height) <= 1, `${what}: ${canvas.width} x ${canvas.height} is not 4:3`);
  assert.equal(canvas.width, Math.floor(Math.min(area.width, area.height * 4 / 3)), `${what}: as large as fits`);
  const boxes = [];
  for (const selector of SHOWN) {
    const shown = await box(browser, selector);
    if (shown.width === 0) continue;
    assert.ok(shown.left >= left && shown.top >= top && shown.right <= width - right && shown.bottom <= height - bottom,
              `${what}: ${selector} ${JSON.stringify(shown)} outside the safe area`);
    for (const [other, was] of boxes) {
      const apart = shown.right <= was.left || shown.left >= was.right || shown.bottom <= was.top ||
                    shown.top >= was.bottom;
      assert.ok(apart, `${what}: ${selector} over ${other}`);
    }
    boxes.push([selector, shown]);
  }
  assert.ok((await box(browser, '#dpad')).width >= 120, `${what}: a d-pad for a thumb`);
  const lowest = await browser.evaluate(`Math.min(...[...document.querySelectorAll('#keys button, #letters button')]
      .filter((b) => b.offsetParent !== null).map((b) => b.getBoundingClientRect().height))`);
  assert.ok(lowest >= 36, `${what}: a key ${lowest} px high`);
}

// A phone standing and lying, its notch and the system's bars at the edges.
const STANDING = [[390, 844], {top: 47, bottom: 34}];
const LYING = [[844, 390], {left: 47, right: 47, bottom: 21}];
const SMALL_STANDING = [[360, 640], {}];
const SMALL_LYING = [[640, 360], {}];

test('touch controls: none on a desktop, fitted beside the picture on a phone', async () => {
  await browser.navigate(server.url);
  await browser.until("Module.vortanPage.status === 'waiting'");
  assert.equal(await browser.evaluate("document.getElementById('touch').hidden"), true, 'controls on a desktop');

  await emulatePhone(browser, ...STANDING[0], STANDING[1]);
  await browser.navigate(server.url);
  await browser.until("Module.vortanPage.status === 'waiting'");
  await tap(browser, '#cover');
  await browser.until('Module.vortanPage.firstFrame !== null');
  assert.equal(await browser.evaluate("document.getElementById('touch').hidden"), false, 'no controls on a phone');
  for (const [name, [size, insets]] of Object.entries({STANDING, LYING, SMALL_STANDING, SMALL_LYING})) {
    await emulatePhone(browser, ...size, insets);
    await assertFitted(name, size, insets);
    await tap(browser, '#abc');
    await assertFitted(`${name}, the keyboard open`, size, insets);
    await tap(browser, '#abc');
  }
});

// The logo, the title and the menu, each lifted by a tap once it shows.
async function toMenu() {
  await tap(browser, '#cover');
  await printed(' Mol-Dravo$');
  await tap(browser, '#canvas');
  await printed(' Re-created by the Vortan team$');
  await tap(browser, '#canvas');
  await printed(' New game$');
}

// Level 1 walked: each leg to a wall or into a span of places (steer.mjs).
// The card lies at (145, 36): the player picks it up walking over it with x
// in 146..150; the way through the first wall is open for y in 91..99, the
// second's, once the terminal below it has switched its force field off,
// too; the exit is above x 258..270 in the third room.
const TO_THE_CARD = [['RIGHT', 88], ['DOWN', [91, 99]], ['RIGHT', [146, 150]], ['UP', 19]];
const TO_THE_TERMINAL = [['RIGHT', 192]];
const TO_THE_EXIT = [['UP', [91, 99]], ['RIGHT', [258, 270]]];

test('played by touch from the logo to level 2, saved with a typed name, continued after a reload', async (t) => {
  await emulatePhone(browser, 390, 844);
  await browser.send('Storage.clearDataForOrigin', {origin: server.url.replace(/\/$/, ''), storageTypes: 'all'});
  await browser.navigate(server.url + '?measure&print-log');
  await browser.until("Module.vortanPage.status === 'waiting'");
  await toMenu();
  await tapPrinted('New game');
  const code = (await printed(' Level code:([A-Z]{4})$'))[1];
  await printedTimes('Press a key', 1);
  await tap(browser, '#canvas');
  assert.deepEqual(await playerShown(browser), {x: 32, y: 43}, 'the start of level 1');
  assert.ok(await browser.evaluate("document.getElementById('letters').hidden"), 'letters while nothing is typed');

  const legs = [];
  const walkAll = async (route) => {
    for (const [arrow, to] of route) legs.push(await walk(browser, arrow, to));
  };
  try {
    await walkAll(TO_THE_CARD);
    await printed('^\\S+ G 1 1 2 1$');  // the card's number on the top row
    await walkAll(TO_THE_TERMINAL);
    await walkInto(browser, 'DOWN', printedExpression(' Access granted!$'));
    await walkAll(TO_THE_EXIT);
    await walkInto(browser, 'UP', printedExpression(' Code\\?$'));
  } finally {
    t.diagnostic(`the legs: ${JSON.stringify(legs)}`);
  }
  await answer(code);
  await printed(' Correct!$');
  await browser.until(`!(${LETTERS_SHOWN})`);
  await printed(' Level 2$');

  // Level 2: F2, slot 3 and the name "pat" on the on-screen keyboard.
  await printedTimes('Press a key', 2);
  await tap(browser, '#canvas');
  await playerShown(browser);
  await tap(browser, KEY_BUTTON.F2);
  await printed(' Save number\\?$');
  await answer('3');
  await printed(' Name\\?$');
  await answer('pat');
  await browser.until(`!(${LETTERS_SHOWN})`);
  const savesFile = "new TextDecoder('latin1').decode(Module.FS.readFile('/player/data/vortan/GFX/SM.gfx'))";
  await browser.until(`/^3,"pat/m.test(${savesFile}) && !Module.vortanPage.files.busy()`);
  const saves = await browser.evaluate(savesFile);
  assert.match(saves, /^3,"pat {5}",2,\d+\r$/m, `slot 3: "pat", level 2: ${JSON.stringify(saves)}`);

  // A reload, and the save continued by taps: on the menu's entry Continue
  // a saved game, then Enter for its only slot; the game goes on at level 2.
  await browser.reload();
  await browser.until("Module.vortanPage.status === 'waiting'");
  await toMenu();
  await tapPrinted('Continue a saved game');
  await printed('pat');
  await tap(browser, KEY_BUTTON.ENTER);
  await printed(' Level 2$');
});

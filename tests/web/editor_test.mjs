// The level editor in the page, in headless Chromium, drawn with nothing but
// the DevTools protocol's mouse and touch events (keys only for the editor's
// keys): started from the page's "Level editor" on the player's own pack, a
// frame of walls, the start, the exit and a card walled in, the checker's
// mark on it, the card dragged out and the mark gone, the level played to
// its exit and the editor back with what happened, saved, exported as a
// download; after a reload the level is still there, and more drawn in full
// screen and on a phone, each record where the pointer put it.
//
//   node --test tests/web/editor_test.mjs   (scripts/test-web.sh builds first)
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {Browser, serve, ROOT, WEB} from './browser.mjs';
import {emulatePhone} from './touch.mjs';

const PACK = '/player/data/vortan/my-packs/my-levels.vortanpack';
const LEVELCHECK = process.env.VORTAN_LEVELCHECK || join(ROOT, 'build/tools/levelcheck');
// Pictures of the page, kept (docs/editor.md shows one).
const SHOTS = process.env.VORTAN_WEB_SHOTS || join(ROOT, 'build-web/test-shots');

let server;
const browsers = [];
const scratch = mkdtempSync(join(tmpdir(), 'vortan-web-editor-'));

before(async () => {
  for (const needed of [join(WEB, 'vortan.wasm'), LEVELCHECK]) {
    assert.ok(existsSync(needed), `${needed} is missing (scripts/test-web.sh builds it)`);
  }
  server = await serve(WEB);
});

after(async () => {
  for (const browser of browsers) await browser.close();
  if (server) server.close();
  rmSync(scratch, {recursive: true, force: true});
});

async function launch(size) {
  const browser = await Browser.launch(size);
  browsers.push(browser);
  return browser;
}

// (A phone's picture at one device pixel a CSS pixel.)
async function shot(browser, name, phone = false) {
  mkdirSync(SHOTS, {recursive: true});
  const [width, height, scale] = await browser.evaluate('[innerWidth, innerHeight, 1 / devicePixelRatio]');
  const {data} = await browser.send('Page.captureScreenshot', {format: 'png', ...(phone ?
      {clip: {x: 0, y: 0, width, height, scale}} : {})});
  writeFileSync(join(SHOTS, name + '.png'), Buffer.from(data, 'base64'));
}

// ---- What the editor says and shows ---------------------------------------

const PRINT_TEXTS = `(Module.FS.analyzePath('/tmp/prints.log').exists ?
    new TextDecoder('latin1').decode(Module.FS.readFile('/tmp/prints.log')) : '')
    .split('\\n').filter((line) => line !== '').map((line) => line.split(' ').slice(5).join(' '))`;

// How many texts have been printed so far: a mark to wait from.
function printCount(browser) {
  return browser.evaluate(`${PRINT_TEXTS}.length`);
}
// Until a text printed after `mark` starts with `start`; that text.
async function printedAfter(browser, mark, start, seconds = 30) {
  const find = `${PRINT_TEXTS}.slice(${mark}).find((text) => text.startsWith(${JSON.stringify(start)}))`;
  try {
    await browser.until(`${find} !== undefined`, seconds);
  } catch (error) {
    const texts = await browser.evaluate(`${PRINT_TEXTS}.slice(${mark})`);
    throw new Error(`no print "${start}"; printed since:\n${texts.slice(-20).join('\n')}\n${error.message}`);
  }
  return browser.evaluate(find);
}

// The canvas as the page shows it, and the colour of a screen pixel in the
// picture it holds (the graphics screen is 320 x 200).
function canvasBox(browser) {
  return browser.evaluate(`(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  })()`);
}
function pixel(browser, x, y) {
  return browser.evaluate(`Array.from(Module.vortanPage.canvas.getContext('2d').getImageData(${x}, ${y}, 1, 1).data)
                           .slice(0, 3)`);
}
// Until the pixel's [r, g, b] passes `test` (an expression of r, g and b);
// the pixel then. The page shows a picture at its next display frame.
async function pixelWhen(browser, x, y, test) {
  await browser.until(`(() => {
    const [r, g, b] = Module.vortanPage.canvas.getContext('2d').getImageData(${x}, ${y}, 1, 1).data;
    return ${test};
  })()`);
  return pixel(browser, x, y);
}
function pixelIs(browser, x, y, [r, g, b]) {
  return pixelWhen(browser, x, y, `r === ${r} && g === ${g} && b === ${b}`);
}
const BLACK = [0, 0, 0];

// ---- The pointer ----------------------------------------------------------

// The page's point in the middle of the screen's pixel (x, y), as the page
// scales and places the picture now.
async function pagePoint(browser, x, y) {
  const box = await canvasBox(browser);
  return [box.left + (x + 0.5) * box.width / 320, box.top + (y + 0.5) * box.height / 200];
}

// `button` 'left' (buttons 1) or 'right' (2); `pointerType` 'mouse' or 'pen'.
async function mouse(browser, type, [x, y], down, {button = 'left', pointerType = 'mouse'} = {}) {
  const bit = button === 'right' ? 2 : 1;
  await browser.send('Input.dispatchMouseEvent', {type, x, y, button: type === 'mouseMoved' ? 'none' : button,
                                                  buttons: down ? bit : 0, clickCount: 1, pointerType});
}
// A button from one screen pixel to another, through the middle.
async function drag(browser, [x1, y1], [x2, y2], options = {}) {
  await mouse(browser, 'mouseMoved', await pagePoint(browser, x1, y1), false, options);
  await mouse(browser, 'mousePressed', await pagePoint(browser, x1, y1), true, options);
  await mouse(browser, 'mouseMoved', await pagePoint(browser, (x1 + x2) / 2, (y1 + y2) / 2), true, options);
  await mouse(browser, 'mouseMoved', await pagePoint(browser, x2, y2), true, options);
  await mouse(browser, 'mouseReleased', await pagePoint(browser, x2, y2), false, options);
}
async function click(browser, at, options) {
  await drag(browser, at, at, options);
}
async function touchDrag(browser, [x1, y1], [x2, y2]) {
  const [a, b] = await pagePoint(browser, x1, y1);
  const [c, d] = await pagePoint(browser, x2, y2);
  await browser.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: a, y: b, id: 1}]});
  await browser.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: (a + c) / 2, y: (b + d) / 2, id: 1}]});
  await browser.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: c, y: d, id: 1}]});
  await browser.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

// A key of the editor, and what it says as it takes it (so that the pointer
// events after it meet the tool it chose).
async function editorKey(browser, code, says, key) {
  const mark = await printCount(browser);
  await browser.key(code, true, key);
  await browser.key(code, false, key);
  return printedAfter(browser, mark, says);
}

// The page opened (`query`), the cover lifted with a key, the pack's page
// up (`says`: what it says first), then its first level.
async function startEditor(browser, query, says) {
  await browser.navigate(server.url + query);
  await browser.until("Module.vortanPage.status === 'waiting'");
  const mark = await printCount(browser);
  await browser.key('Space', true);
  await browser.key('Space', false);
  await printedAfter(browser, mark, says);
  await editorKey(browser, 'Enter', 'Level 1  Tab the pack');
}

// The file's text in the page's file system ('' when there is none), and
// its record in the browser's storage (null when none), as expressions of
// the page.
const fileText = (path) => `(Module.FS.analyzePath('${path}').exists ?
    new TextDecoder('latin1').decode(Module.FS.readFile('${path}')) : '')`;
const storedText = (path) => `(async () => {
    const database = await new Promise((resolve, reject) => {
      const request = indexedDB.open('/player');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const value = await new Promise((resolve) => {
      const request = database.transaction('FILE_DATA').objectStore('FILE_DATA').get(${JSON.stringify(path)});
      request.onsuccess = () => resolve(request.result);
    });
    database.close();
    return value ? new TextDecoder('latin1').decode(value.contents) : null;
  })()`;

// The pack's level 1 as its lines (a pack's lines end in LF), and as its
// records: each its numbers.
function levelLines(pack) {
  const lines = pack.split('\n');
  const start = lines.indexOf('[levels\\level1]');
  assert.ok(start >= 0, pack);
  const end = lines.indexOf('', start);
  return lines.slice(start + 1, end);
}
function records(pack) {
  return levelLines(pack).map((line) => line.split(',').map(Number));
}

// S: the pack saved, named the first time.
async function save(browser, named) {
  const mark = await printCount(browser);
  await browser.key('KeyS', true);
  await browser.key('KeyS', false);
  if (!named) {
    await printedAfter(browser, mark, 'Pack title?');
    await browser.type('Cage');
    await enter(browser, 'Author?');
    await browser.type('Tester');
    await enter(browser, 'Saved my-levels.vortanpack');
  } else {
    await printedAfter(browser, mark, 'Saved my-levels.vortanpack');
  }
  return browser.evaluate(fileText(PACK));
}
async function enter(browser, says) {
  const mark = await printCount(browser);
  await browser.key('Enter', true);
  await browser.key('Enter', false);
  return printedAfter(browser, mark, says);
}

// ---- The test -------------------------------------------------------------

const FRAME = [[[0, 12], [316, 12]], [[0, 12], [0, 196]], [[316, 12], [316, 196]], [[0, 196], [316, 196]]];
const CAGE = [[[140, 40], [180, 40]], [[140, 40], [140, 70]], [[180, 40], [180, 70]], [[140, 70], [180, 70]]];
const START = [100, 100];
const EXIT = [130, 96];
const CARD = [157, 53];
// The card dragged out of the cage: picked at a point of its picture and
// put down 58 pixels left and 61 down.
const CARD_PICKED = [159, 55];
const CARD_PUT = [101, 116];
const CARD_OUT = [CARD[0] - 58, CARD[1] + 61];

test('draws and plays a level by pointer', async () => {
  const browser = await launch([960, 760]);
  // The page's control starts the editor.
  await browser.navigate(server.url + '?print-log&downloads');
  await browser.until("Module.vortanPage.status === 'waiting'");
  const loaded = browser.event('Page.loadEventFired');
  await browser.click('#editor');
  await loaded;
  assert.match(await browser.evaluate('location.search'), /[?&]edit\b/);
  assert.equal(await browser.evaluate("document.getElementById('editor').textContent"), 'Back to the game');
  await browser.until("Module.vortanPage.status === 'waiting'");
  await browser.key('Space', true);
  await browser.key('Space', false);
  await browser.until(`${PRINT_TEXTS}.some((text) => text.startsWith('A new pack: Enter draws its first level'))`);
  await editorKey(browser, 'Enter', 'Level 1  Tab the pack');

  // The snap grid at one pixel: every record is where the pointer was.
  await editorKey(browser, 'KeyG', 'Snap grid 8');
  await editorKey(browser, 'KeyG', 'Snap grid 1');
  await editorKey(browser, 'Digit2', '2 Wall');
  for (const [a, b] of FRAME.concat(CAGE)) await drag(browser, a, b);
  // The walls' colour: the top one's and the left one's the same (a line
  // being drawn has a colour of its own).
  await browser.until(`(() => {
    const context = Module.vortanPage.canvas.getContext('2d');
    const [a, b] = [context.getImageData(160, 12, 1, 1).data, context.getImageData(0, 100, 1, 1).data];
    return a[0] + a[1] + a[2] > 0 && a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
  })()`);
  const wall = await pixel(browser, 160, 12);
  await editorKey(browser, 'Digit9', '9 Start');
  await click(browser, START);
  await editorKey(browser, 'Digit0', '0 Exit');
  await click(browser, EXIT);
  await editorKey(browser, 'Digit6', '6 Card');
  let mark = await printCount(browser);
  await click(browser, CARD);
  // The checker's mark: a box round the card, and its words in the list
  // of findings (C).
  await printedAfter(browser, mark, 'Card 1');
  await editorKey(browser, 'KeyC', '- the player can never take this card');
  await editorKey(browser, 'Space', 'Card 1');
  const markColour = await pixelWhen(browser, CARD[0] - 3, CARD[1] - 3, 'r > 150 && g < 120 && b < 120');
  assert.deepEqual(await pixel(browser, CARD[0] - 3, CARD[1] + 4), markColour, 'the box\'s left side');
  assert.deepEqual(await pixel(browser, 100, 150), BLACK);
  await shot(browser, 'editor-marked');
  // The card dragged out of its cage: the mark goes.
  await editorKey(browser, 'Digit1', '1 Select');
  await drag(browser, CARD_PICKED, CARD_PUT);
  // The card where it was put, and (once the button is up and the checker
  // has seen it) no mark round it.
  await pixelWhen(browser, CARD_OUT[0] + 3, CARD_OUT[1] + 3, 'r + g + b > 0');
  await pixelIs(browser, CARD_OUT[0] - 3, CARD_OUT[1] - 3, BLACK);
  assert.deepEqual(await pixel(browser, CARD[0] - 3, CARD[1] - 3), BLACK);
  assert.ok(!(await browser.evaluate(`${PRINT_TEXTS}.at(-1)`)).startsWith('the player can never'));
  // The right button selects what it points at, whatever the tool; the
  // page's own menu does not open.
  await editorKey(browser, 'Digit2', '2 Wall');
  mark = await printCount(browser);
  await browser.evaluate(`window.addEventListener('contextmenu', (event) => {
    Module.vortanPage.menuOpened = !event.defaultPrevented;
  })`);
  await click(browser, [316, 100], {button: 'right'});
  await printedAfter(browser, mark, 'Wall 316,12 to 316,196');
  assert.equal(await browser.evaluate('Module.vortanPage.menuOpened'), false, 'the browser\'s menu, kept shut');
  await editorKey(browser, 'Digit1', '1 Select');

  // The page sees the pointer's events the editor takes no further; the
  // game's are the page's as before.
  await browser.evaluate(`window.addEventListener('pointerdown', (event) => {
    (Module.vortanPage.pointerSeen = Module.vortanPage.pointerSeen || []).push(event.defaultPrevented);
  })`);
  await click(browser, [200, 150]);
  assert.equal(await browser.evaluate('(Module.vortanPage.pointerSeen || []).length'), 0, 'the editor took it');
  // Played: a walk right into the exit pass, its code (none: no intro),
  // the next level's key, and back in the editor with what happened.
  mark = await printCount(browser);
  await browser.key('KeyP', true);
  await browser.key('KeyP', false);
  // Once the game plays, a click is no longer taken: the page sees it.
  for (const end = Date.now() + 20000; Date.now() < end;) {
    await click(browser, [200, 150]);
    if (await browser.evaluate('(Module.vortanPage.pointerSeen || []).length > 0')) break;
  }
  assert.deepEqual(await browser.evaluate('Module.vortanPage.pointerSeen'), [false], 'the game\'s click, as before');
  await browser.key('ArrowRight', true);
  await printedAfter(browser, mark, 'Code?');
  await browser.key('ArrowRight', false);
  await enter(browser, 'Press a key');
  await browser.key('Space', true);
  await browser.key('Space', false);
  const outcome = await printedAfter(browser, mark, 'Exit in ');
  assert.match(outcome, /^Exit in \d+\.\d s, 0 hits, 0 deaths/);
  await pixelIs(browser, 160, 12, wall);  // the walls drawn again

  // Saved into the player's folder, and from there into the browser's storage.
  const saved = await save(browser, false);
  assert.deepEqual(records(saved), [
    ...FRAME.concat(CAGE).map(([[x1, y1], [x2, y2]]) => [0, 1, x1, y1, x2, y2]),
    [20, 1, ...START, 2],  // facing down
    [12, 1, ...EXIT],
    [5, 1, ...CARD_OUT, 1],
    [0, 0, 0, 0, 0, 0],
  ]);
  assert.match(saved, /^title = Cage$/m);
  assert.match(saved, /^author = Tester$/m);
  await browser.until(`(async () => (await ${storedText(PACK)}) === ${JSON.stringify(saved)})()`);
  // The level checker's own program finds nothing to say.
  writeFileSync(join(scratch, 'level1'), levelLines(saved).join('\r\n') + '\r\n', 'latin1');
  const check = spawnSync(LEVELCHECK, [join(scratch, 'level1')], {encoding: 'utf8'});
  assert.equal(check.stdout + check.stderr, '', 'levelcheck');
  assert.equal(check.status, 0);

  // Exported: the pack among the downloads, as saved.
  mark = await printCount(browser);
  await browser.key('KeyE', true);
  await browser.key('KeyE', false);
  const exported = (await printedAfter(browser, mark, 'Exported ')).trim().slice('Exported '.length);
  assert.match(exported, /\.vortanpack$/);
  const shared = await browser.evaluate('Module.vortanPage.shared');
  assert.deepEqual(shared.map((file) => file.name), [exported]);
  const pack = Buffer.from(shared[0].bytes).toString('latin1');
  assert.deepEqual(levelLines(pack), levelLines(saved));
  assert.match(pack, /^title = Cage$/m);

  // Reloaded: the pack is read from the browser's storage, its level drawn.
  await browser.until('!Module.vortanPage.files.busy()');
  await startEditor(browser, '?edit&print-log', 'LEVEL PACK my-levels.vortanpack');
  await pixelIs(browser, 160, 12, wall);  // the frame drawn from the file
  assert.notDeepEqual(await pixel(browser, CARD_OUT[0] + 3, CARD_OUT[1] + 3), BLACK, 'the card where it was put');
});

// Drawn in full screen with the mouse and a pen, then on a phone with a finger: each
// wall's ends on the pixels under the pointer.
test('in full screen and on a phone the pointer is on the pixel under it', async () => {
  const browser = await launch([960, 760]);
  await startEditor(browser, '?edit&print-log', 'A new pack');
  const windowBox = await canvasBox(browser);
  await browser.click('#fullscreen');
  await browser.until('document.fullscreenElement !== null');
  await browser.until(`document.getElementById('canvas').getBoundingClientRect().width !== ${windowBox.width}`);
  await editorKey(browser, 'KeyG', 'Snap grid 8');
  await editorKey(browser, 'KeyG', 'Snap grid 1');
  await editorKey(browser, 'Digit2', '2 Wall');
  await drag(browser, [33, 57], [250, 57]);
  await drag(browser, [250, 60], [250, 97], {pointerType: 'pen'});
  const fullScreen = await save(browser, false);
  assert.deepEqual(records(fullScreen), [[0, 1, 33, 57, 250, 57], [0, 1, 250, 60, 250, 97], [0, 0, 0, 0, 0, 0]]);
  await browser.until('!Module.vortanPage.files.busy()');

  // A phone standing: the touch controls under the picture.
  await emulatePhone(browser, 390, 844);
  await startEditor(browser, '?edit&print-log', 'LEVEL PACK');
  assert.ok(await browser.evaluate("document.body.classList.contains('touch')"), 'the touch controls are shown');
  const phoneBox = await canvasBox(browser);
  assert.ok(phoneBox.width <= 390 && phoneBox.width !== windowBox.width, JSON.stringify(phoneBox));
  await editorKey(browser, 'KeyG', 'Snap grid 8');
  await editorKey(browser, 'KeyG', 'Snap grid 1');
  await editorKey(browser, 'Digit2', '2 Wall');
  await touchDrag(browser, [41, 150], [201, 151]);
  await pixelWhen(browser, 120, 150, 'r + g + b > 0');
  await shot(browser, 'editor-phone', true);
  // Not saved: the page may be closed at any moment, so what is not saved
  // is kept beside the pack as it changes, and the pack stays as saved.
  const unsaved = fileText(PACK + '.unsaved');
  await browser.until(`${unsaved}.includes('0,1,41,150,201,151')`);
  assert.deepEqual(records(await browser.evaluate(unsaved)),
                   [[0, 1, 33, 57, 250, 57], [0, 1, 250, 60, 250, 97], [0, 1, 41, 150, 201, 151], [0, 0, 0, 0, 0, 0]]);
  await browser.until('!Module.vortanPage.files.busy()');
  await startEditor(browser, '?edit&print-log', 'LEVEL PACK');
  assert.equal(await browser.evaluate(fileText(PACK)), fullScreen, 'the pack as saved');
  assert.equal(records(await browser.evaluate(unsaved)).length, 4, 'the work not saved, kept');
  // Saved: the pack holds it, and the copy goes.
  await editorKey(browser, 'KeyG', 'Snap grid 8');
  await editorKey(browser, 'KeyG', 'Snap grid 1');
  await editorKey(browser, 'Digit2', '2 Wall');
  await touchDrag(browser, [41, 150], [201, 151]);
  await pixelWhen(browser, 120, 150, 'r + g + b > 0');
  const phone = await save(browser, true);
  // (Gone from the file system, not only from its folder's list.)
  await browser.until(`!Module.FS.analyzePath('${PACK}.unsaved').exists`);
  assert.deepEqual(records(phone),
                   [[0, 1, 33, 57, 250, 57], [0, 1, 250, 60, 250, 97], [0, 1, 41, 150, 201, 151], [0, 0, 0, 0, 0, 0]]);
});

// The menu's "Level editor" opens the same editor in the page, on the same
// pack, and Esc comes back to the menu.
test('the menu\'s Level editor draws by pointer in the page too', async () => {
  const browser = await launch([960, 760]);
  await browser.navigate(server.url + '?print-log&arg=--skip-intro');
  await browser.until("Module.vortanPage.status === 'waiting'");
  await browser.key('Space', true);
  await browser.key('Space', false);
  // The menu's entry shown as chosen (white) is the one Enter starts.
  const chosen = `(Module.FS.analyzePath('/tmp/prints.log').exists ?
      new TextDecoder('latin1').decode(Module.FS.readFile('/tmp/prints.log')) : '')
      .split('\\n').filter((line) => line.split(' ')[4] === '15').map((line) => line.split(' ').slice(5).join(' '))`;
  await browser.until(`${chosen}.at(-1) === 'New game'`);
  for (let step = 0; step < 9 && (await browser.evaluate(`${chosen}.at(-1)`)) !== 'Level editor'; step++) {
    const count = await browser.evaluate(`${chosen}.length`);
    await browser.key('ArrowDown', true);
    await browser.key('ArrowDown', false);
    await browser.until(`${chosen}.length > ${count}`);
  }
  assert.equal(await browser.evaluate(`${chosen}.at(-1)`), 'Level editor');
  await enter(browser, 'A new pack: Enter draws its first level');
  await editorKey(browser, 'Enter', 'Level 1  Tab the pack');
  await editorKey(browser, 'Digit2', '2 Wall');
  await drag(browser, [40, 100], [280, 100]);
  assert.match(await printedAfter(browser, 0, 'Wall 40,100 to 280,100'), /^Wall/);
  await editorKey(browser, 'Escape', 'LEVEL PACK my-levels.vortanpack');
  const mark = await printCount(browser);
  for (let step = 0; step < 2; step++) {
    await browser.key('Escape', true);
    await browser.key('Escape', false);
  }
  await printedAfter(browser, mark, 'New game');

  // The page's button while the launcher runs: it asks first, and stays
  // when the player says no.
  for (const accept of [false, true]) {
    const asked = browser.event('Page.javascriptDialogOpening');
    const loaded = accept ? browser.event('Page.loadEventFired') : null;
    // (The click's release is answered once the question is.)
    const clicked = browser.click('#editor');
    assert.match((await asked).message, /^Leave the game for the level editor\?/);
    await browser.send('Page.handleJavaScriptDialog', {accept});
    await clicked;
    if (loaded) await loaded;
    assert.equal(/[?&]edit\b/.test(await browser.evaluate('location.search')), accept);
  }
});

// The launcher built for the browser, in headless Chromium, against the
// headless backend of the desktop build:
// - a run recorded headless and replayed in the page ends on the very
//   picture the headless snapshot shows (every pixel the palette colour of
//   the snapshot's index);
// - played with the keyboard from the logo to a saved game: the tones are the
//   headless ones, the save is still there after a reload and the menu lists
//   it as the headless menu does;
// - the page's own keys and buttons in a level: full screen on Alt+Enter and
//   on its button, the mute button, the typematic repeat of the key pressed
//   last, and focus loss releasing the held keys and muting as asked, read
//   from what the run recorded it was handed and from the page's output;
// - served over http under a name that is not this machine's address (no
//   secure context, no audio worklet): the tones heard all the same, under
//   the same mute and rest rules.
//
//   node --test tests/web/     (scripts/test-web.sh builds both first)
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, mkdirSync, readFileSync, writeFileSync, rmSync, existsSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {Browser, sleep, serveAndLaunch, closeServedAndLaunched, lanUrl, ROOT, WEB} from './browser.mjs';
import {readIndexedPng, differences} from './png.mjs';

const NATIVE = process.env.VORTAN_NATIVE || join(ROOT, 'build/launcher/vortan');
// Pictures of the pages the tests saw, kept for people to look at.
const SHOTS = process.env.VORTAN_WEB_SHOTS || join(ROOT, 'build-web/test-shots');

let server;
let browser;
const scratch = mkdtempSync(join(tmpdir(), 'vortan-web-test-'));

before(async () => {
  for (const needed of [NATIVE, join(WEB, 'vortan.wasm'), join(WEB, 'index.html')]) {
    assert.ok(existsSync(needed), `${needed} is missing (scripts/test-web.sh builds it)`);
  }
  mkdirSync(SHOTS, {recursive: true});
  ({server, browser} = await serveAndLaunch());
});

after(async () => {
  await closeServedAndLaunched({server, browser});
  rmSync(scratch, {recursive: true, force: true});
});

// ---- One list of steps for both backends --------------------------------
// ['wait', seconds], ['key', NAME] (down, and up 50 ms later),
// ['hold', NAME, seconds], ['snapshot', NAME] (headless only).
const BROWSER_CODES = {SPACE: 'Space', ENTER: 'Enter', DOWN: 'ArrowDown', UP: 'ArrowUp', RIGHT: 'ArrowRight',
                       LEFT: 'ArrowLeft', F2: 'F2', ESC: 'Escape'};
const codeOf = (name) => BROWSER_CODES[name] || (/^[0-9]$/.test(name) ? 'Digit' + name : 'Key' + name);
const KEY_HOLD = 0.05;

function headlessScript(steps) {
  let text = '';
  let pending = 0;
  for (const [kind, a, b] of steps) {
    if (kind === 'wait') {
      pending += a;
    } else if (kind === 'snapshot') {
      text += `+${pending.toFixed(3)} snapshot ${a}\n`;
      pending = 0;
    } else {
      const hold = kind === 'hold' ? b : KEY_HOLD;
      text += `+${pending.toFixed(3)} press ${a}\n+${hold} release ${a}\n`;
      pending = 0;
    }
  }
  return text;
}

async function playInBrowser(steps) {
  for (const [kind, a, b] of steps) {
    if (kind === 'wait') await sleep(a * 1000);
    if (kind === 'key' || kind === 'hold') await browser.press(codeOf(a), kind === 'hold' ? b : KEY_HOLD);
  }
}

// Runs the desktop launcher headless in a fresh home of its own; returns
// {home, dir, player, output}.
function runHeadless(name, steps, {args = [], env = {}, playerFiles = {}, tail = '+1 quit\n'} = {}) {
  const dir = join(scratch, name);
  const home = join(dir, 'home');
  const player = join(home, '.local/share/vortan');
  mkdirSync(join(player, 'GFX'), {recursive: true});
  for (const [file, bytes] of Object.entries(playerFiles)) writeFileSync(join(player, file), bytes);
  writeFileSync(join(dir, 'steps.script'), headlessScript(steps) + tail);
  const run = spawnSync(NATIVE, args, {
    cwd: dir, encoding: 'utf8', timeout: 120000,
    env: {...process.env, HOME: home, XDG_DATA_HOME: '', XDG_CONFIG_HOME: '', VORTAN_HEADLESS: 'steps.script', ...env},
  });
  assert.equal(run.status, 0, `headless ${name}: ${run.stderr}`);
  return {dir, home, player, output: run.stderr};
}

// ---- The page -----------------------------------------------------------

async function openPage(query = '') {
  await browser.navigate(server.url + query);
  await browser.until("Module.vortanPage.status === 'waiting'");
}

// The key that lifts the cover; the launcher starts on it.
async function startPage() {
  await browser.press('Space');
  await browser.until('Module.vortanPage.firstFrame !== null');
}

async function canvasPixels() {
  return browser.evaluate(`(() => {
    const canvas = Module.vortanPage.canvas;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return {width: canvas.width, height: canvas.height, rgba: Array.from(data)};
  })()`);
}

async function assertCanvasShows(png, what) {
  const canvas = await canvasPixels();
  const result = differences(readIndexedPng(png), canvas.rgba, canvas.width, canvas.height);
  assert.equal(result.count, 0, `${what}: ${result.count} pixels differ from ${png}, first ${JSON.stringify(result.first)}`);
}

async function readPageFile(path) {
  return browser.evaluate(`Module.FS.analyzePath(${JSON.stringify(path)}).exists ?
      new TextDecoder('latin1').decode(Module.FS.readFile(${JSON.stringify(path)})) : null`);
}

async function keepShot(name) {
  writeFileSync(join(SHOTS, name + '.png'), await browser.screenshot());
}

// From the start of the launcher: the logo, the title, the menu.
const TO_MENU = [['wait', 1.5], ['key', 'SPACE'], ['wait', 2], ['key', 'SPACE'], ['wait', 2]];
// Practice level 1 (the entry below New game while nothing else is open),
// its intro, and a walk to the right and down.
const TO_PRACTICE_WALK = [['key', 'DOWN'], ['wait', 0.3], ['key', 'ENTER'], ['wait', 2], ['key', 'SPACE'],
                          ['wait', 2], ['hold', 'RIGHT', 0.6], ['wait', 0.3], ['hold', 'DOWN', 0.4], ['wait', 0.3]];

test('a headless run replayed in the page ends on the headless picture', async () => {
  // The walk, then F2: the save asks for its number and the screen stands
  // still, so the picture at the end is the one the snapshot took.
  const steps = [...TO_MENU, ...TO_PRACTICE_WALK, ['key', 'F2'], ['wait', 1], ['snapshot', 'walked']];
  const run = runHeadless('replay', steps, {args: ['--record', 'walk.rec']});
  const recording = readFileSync(join(run.dir, 'walk.rec'));

  await openPage('?arg=--replay&arg=/tmp/walk.rec');
  await browser.evaluate(`Module.FS.writeFile('/tmp/walk.rec', Uint8Array.from(atob('${recording.toString('base64')}'),
                                                                               (c) => c.charCodeAt(0)))`);
  await startPage();
  await browser.until("Module.vortanPage.status === 'ended'", 60);
  await keepShot('replayed-walk');
  assert.match(browser.console.join('\n'), /the replay ended where the recording did/);
  await assertCanvasShows(join(run.dir, 'walked.png'), 'the end of the replayed walk');
});

test('played from the logo to a saved game that a reload keeps', async () => {
  // Sound off and on again (two tones), then F2: slot 3, the name "pat"
  // (a tone as the save starts).
  const walk = [...TO_MENU, ...TO_PRACTICE_WALK];
  const save = [['key', 'S'], ['wait', 0.5], ['key', 'S'], ['wait', 0.5], ['key', 'F2'], ['wait', 0.5], ['key', '3'],
                ['key', 'ENTER'], ['wait', 0.5], ['key', 'P'], ['key', 'A'], ['key', 'T'], ['key', 'ENTER'], ['wait', 1]];
  const steps = [...walk, ...save];
  const reference = runHeadless('play', steps, {env: {VORTAN_TONE_LOG: 'tones.log'}});

  await openPage('?tone-log&listen');
  await startPage();
  await playInBrowser(walk);
  // F12 is the page's: a PNG of the screen among the downloads, the game
  // sees nothing of it.
  const downloads = join(scratch, 'downloads');
  await browser.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true},
                     null);
  const begun = browser.event('Browser.downloadWillBegin');
  await browser.press('F12');
  const {suggestedFilename} = await begun;
  assert.match(suggestedFilename, /^vortan-\d{8}-\d{6}\.png$/);
  const file = join(downloads, suggestedFilename);
  const end = Date.now() + 5000;
  while (!existsSync(file) && Date.now() < end) await sleep(50);
  const png = readFileSync(file);
  assert.deepEqual([...png.subarray(1, 4)], [0x50, 0x4e, 0x47], 'a PNG file');
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [320, 200], 'the screen, pixel for pixel');
  await playInBrowser(save);
  await keepShot('saved');

  // The same tones, the two of the sound key one tick apart, as headless.
  // A shot's hit (its tone of 500 Hz) depends on the very pass it meets the
  // player in, which a walk in real time does not repeat: hits are left out.
  const tones = (text) => text.trim().split('\n').map((line) => line.split(' '))
                              .filter((tone) => !(tone[1] === '500' && tone[2] === '0.5'));
  const shown = tones(await readPageFile('/tmp/tones.log'));
  const wanted = tones(readFileSync(join(reference.dir, 'tones.log'), 'latin1'));
  assert.deepEqual(shown.map((t) => t.slice(1)), wanted.map((t) => t.slice(1)), 'frequencies and ticks');
  assert.ok(wanted.length >= 3, `the reference played ${wanted.length} tones`);
  const gap = (list) => Number(list[1][0]) - Number(list[0][0]);
  assert.ok(Math.abs(gap(shown) - gap(wanted)) < 1e-6, `tones ${gap(shown)} s apart, ${gap(wanted)} s headless`);
  if (await browser.evaluate('Module.vortanPage.audioContext !== null')) {
    assert.ok(await browser.evaluate('Module.vortanPage.soundPeak > 0'), 'the speaker was heard');
  }

  // The save reached IndexedDB.
  await browser.until('Module.vortanPage.files.saves > 0 && !Module.vortanPage.files.busy()');
  const saved = await readPageFile('/player/data/vortan/GFX/SM.gfx');
  assert.match(saved, /^3,"pat {5}",32,\d+\r$/m);

  // A reload: the files come back from IndexedDB, and "Continue a saved
  // game" (now the entry below New game) lists the slot as headless does
  // for the same files.
  await browser.reload();
  await browser.until("Module.vortanPage.status === 'waiting'");
  assert.equal(await readPageFile('/player/data/vortan/GFX/SM.gfx'), saved);
  const toSlots = [...TO_MENU, ['key', 'DOWN'], ['wait', 0.3], ['key', 'ENTER'], ['wait', 1]];
  const slots = runHeadless('slots', [...toSlots, ['snapshot', 'slots']], {
    playerFiles: {'GFX/SM.gfx': saved, 'game.dat': await readPageFile('/player/data/vortan/game.dat'),
                  'speed.dat': await readPageFile('/player/data/vortan/speed.dat')},
  });
  await startPage();
  await playInBrowser(toSlots);
  await keepShot('slots');
  await assertCanvasShows(join(slots.dir, 'slots.png'), 'the saved games after a reload');
});

// ---- The page's own keys, buttons and focus -----------------------------

// Until the game has made `count` more passes (each ends in a wait).
async function passes(count = 2) {
  const start = await browser.evaluate('Module.vortanPage.waits.length');
  await browser.until(`Module.vortanPage.waits.length >= ${start + 2 * count}`);
}

// What the program was handed in the recording's calls: the keyboard
// controller's byte each time it changed, and the keys put into the
// typed-key queue (in hexadecimal).
function delivered(lines) {
  const scans = [];
  const typed = [];
  for (const line of lines) {
    for (const word of line.split(' ')) {
      if (/^s\d+$/.test(word)) scans.push(Number(word.slice(1)));
      if (word.startsWith('+')) typed.push(...word.slice(1).split(','));
      assert.ok(!word.startsWith('='), `a call took keys out of the queue: ${line}`);
    }
  }
  return {scans, typed};
}

async function recordingLines() {
  return browser.evaluate(`(Module._fflush(0),
      new TextDecoder('latin1').decode(Module.FS.readFile('/tmp/keys.rec')).trim().split('\\n'))`);
}

// Presses S twice in the game (sound off and on: a tone each) and waits
// until the page's output has played well past both tones; returns the
// loudest sample the program's sound played and the loudest that left the
// page meanwhile.
async function soundOfTwoTones() {
  const page = 'Module.vortanPage';
  await browser.evaluate(`${page}.soundPeak = 0; ${page}.heard.peak = 0`);
  const tones = "(Module.FS.readFile('/tmp/tones.log').filter((byte) => byte === 10).length)";
  const logged = await browser.evaluate(tones);
  for (let i = 0; i < 2; i++) {
    await browser.press('KeyS');
    await passes();
  }
  await browser.until(`${tones} >= ${logged + 2}`);
  // A tone is a few ticks long and plays 40 ms after its time: half a
  // second of buffers covers it, or the speaker's rest after it (the page
  // then suspends the sound, and the output plays no more buffers).
  const buffers = await browser.evaluate(`${page}.heard.buffers`);
  const sent = await browser.evaluate(`${page}.speaker.sent`);
  await browser.until(`${page}.heard.buffers >= ${buffers + 24} || ${page}.speaker.restedAt >= ${sent}`);
  return browser.evaluate(`({played: ${page}.soundPeak, heard: ${page}.heard.peak})`);
}

// The tones of S until the page's output plays one (a machine too busy for
// the sound can drop a short tone).
async function untilTwoTonesHeard(what) {
  let sound;
  for (let i = 0; i < 4; i++) {
    sound = await soundOfTwoTones();
    if (sound.heard > 0) return;
  }
  assert.fail(`${what}: nothing heard (${JSON.stringify(sound)})`);
}

test('full screen, the mute button, typematic repeat and focus loss in the page', async () => {
  const audio = await browser.evaluate('typeof AudioContext !== "undefined"');
  // A fresh player (the other tests' saves gone), who asked for full screen
  // and for silence while the page is in the background.
  await browser.send('Storage.clearDataForOrigin', {origin: server.url.replace(/\/$/, ''), storageTypes: 'indexeddb'});
  await openPage('?measure&listen&tone-log&arg=--record&arg=/tmp/keys.rec');
  await browser.evaluate(`Module.FS.mkdirTree('/player/config/vortan');
                          Module.FS.writeFile('/player/config/vortan/vortan.cfg',
                                              'fullscreen = yes\\nmute_on_focus_loss = yes\\n')`);
  await startPage();
  await browser.until("document.fullscreenElement && document.fullscreenElement.id === 'screen'");
  await playInBrowser([...TO_MENU, ['key', 'DOWN'], ['wait', 0.3], ['key', 'ENTER'], ['wait', 2], ['key', 'SPACE'],
                       ['wait', 1]]);
  await passes();

  // Full screen as the settings asked, then off and on again on Alt+Enter
  // and on the button, the picture 4:3 at the largest size that fits; the
  // game sees no Enter.
  let mark = (await recordingLines()).length;
  // The canvas fills the area above the buttons, or the whole screen.
  const fitted = `(() => {
    const r = Module.vortanPage.canvas.getBoundingClientRect();
    const area = document.fullscreenElement ? {width: innerWidth, height: innerHeight}
                                            : document.getElementById('screen').getBoundingClientRect();
    const width = Math.floor(Math.min(area.width, area.height * 4 / 3));
    return Math.abs(r.width - width) <= 1 && Math.abs(r.height - width * 3 / 4) <= 1;
  })()`;
  await browser.until(fitted);
  await browser.pressWithAlt('Enter');
  await browser.until('document.fullscreenElement === null');
  await browser.until(fitted);
  for (const enter of [() => browser.pressWithAlt('Enter'), () => browser.click('#fullscreen')]) {
    await enter();
    await browser.until("document.fullscreenElement && document.fullscreenElement.id === 'screen'");
    await browser.until(fitted);
    await browser.pressWithAlt('Enter');
    await browser.until('document.fullscreenElement === null');
    await browser.until(fitted);
  }
  await passes();
  const {scans: fullScreenScans} = delivered((await recordingLines()).slice(mark));
  assert.ok(!fullScreenScans.includes(0x1c) && !fullScreenScans.includes(0x9c), `Enter reached the game: ${fullScreenScans}`);
  await keepShot('page-keys');

  // Typematic repeat: only the key pressed last repeats, and not again once
  // it is up, even while an older key is still held (the browsers that go
  // on repeating that one are not followed). Focus loss releases the held
  // keys, and a key held through it does not repeat afterwards.
  mark = (await recordingLines()).length;
  const blur = () => browser.evaluate("window.dispatchEvent(new FocusEvent('blur'))");
  const focus = () => browser.evaluate("window.dispatchEvent(new FocusEvent('focus'))");
  const steps = [
    () => browser.key('ArrowRight', true),
    () => browser.key('ArrowRight', true, 'ArrowRight', {autoRepeat: true}),
    () => browser.key('ArrowDown', true),
    () => browser.key('ArrowDown', true, 'ArrowDown', {autoRepeat: true}),
    () => browser.key('ArrowDown', false),
    () => browser.key('ArrowRight', true, 'ArrowRight', {autoRepeat: true}),
    () => browser.key('ArrowRight', true, 'ArrowRight', {autoRepeat: true}),
    () => browser.key('ArrowRight', false),
    () => browser.key('ArrowLeft', true),
    () => browser.key('ArrowLeft', true, 'ArrowLeft', {autoRepeat: true}),
    blur,
    () => browser.key('ArrowLeft', true, 'ArrowLeft', {autoRepeat: true}),
    focus,
    () => browser.key('ArrowLeft', true, 'ArrowLeft', {autoRepeat: true}),
    () => browser.key('ArrowDown', true),
    () => browser.key('ArrowDown', false),
    () => browser.key('ArrowLeft', false),
  ];
  for (const step of steps) {
    await step();
    await passes();
  }
  const {scans, typed} = delivered((await recordingLines()).slice(mark));
  const RIGHT = 0x4d, DOWN = 0x50, LEFT = 0x4b, UP = 0x80;
  assert.deepEqual(scans, [RIGHT, DOWN, DOWN | UP, RIGHT | UP, LEFT, LEFT | UP, DOWN, DOWN | UP, LEFT | UP],
                   'the controller\'s bytes');
  assert.deepEqual(typed, ['004d', '004d', '0050', '0050', '004b', '004b', '0050'], 'the typed keys');

  if (!audio) return;
  // This machine's own address is a secure context: the speaker plays in
  // the audio worklet.
  assert.ok(await browser.evaluate(`Module.vortanPage.speaker.node instanceof AudioWorkletNode &&
                                    !Module.vortanPage.speaker.here`), 'the worklet plays the speaker');
  // The mute button silences the page's output, not the game; clicking it
  // takes nothing from the game (its focus is the page's, not the button's).
  await browser.click('#mute');
  assert.equal(await browser.evaluate("document.getElementById('mute').textContent"), 'Sound off');
  let sound;
  for (let i = 0; i < 4 && !(sound?.played > 0); i++) sound = await soundOfTwoTones();
  assert.ok(sound.played > 0 && sound.heard === 0, `muted: ${JSON.stringify(sound)}`);
  await browser.click('#mute');
  assert.equal(await browser.evaluate("document.getElementById('mute').textContent"), 'Sound on');
  await untilTwoTonesHeard('the mute button clicked again');

  // The settings ask for silence while the page has lost focus.
  await blur();
  sound = await soundOfTwoTones();
  assert.deepEqual(sound, {played: 0, heard: 0}, 'out of focus');
  await focus();
  await untilTwoTonesHeard('back in focus');

  // A wait for a key with nothing changing (F2 asks for the slot's
  // number): once the speaker has rested the page sleeps, the sound
  // suspended, the program not woken, no frame asked for, nothing
  // presented, until the key.
  await browser.press('F2');
  const page = 'Module.vortanPage';
  await browser.until(`${page}.speaker.restedAt >= ${page}.speaker.sent && ${page}.audioContext.state === 'suspended'`);
  const counts = `({wakes: ${page}.cost.woken, presents: ${page}.presents, frames: ${page}.frameDelays.length,
                    waits: ${page}.waits.length, sound: ${page}.audioContext.state})`;
  const resting = await browser.evaluate(counts);
  await keepShot('slot-asked');
  assert.deepEqual(await browser.evaluate(counts), resting, 'asleep at the wait');
  await browser.press('Digit3');
  await browser.until(`${page}.cost.woken > ${resting.wakes}`);
});

test('served over http from the player\'s network, the page plays its tones on the main thread', async () => {
  if (!(await browser.evaluate('typeof AudioContext !== "undefined"'))) return;
  const page = 'Module.vortanPage';
  await browser.navigate(lanUrl(server.url) + '?measure&listen&tone-log');
  await browser.until(`${page}.status === 'waiting'`);
  assert.deepEqual(await browser.evaluate("[window.isSecureContext, 'audioWorklet' in BaseAudioContext.prototype]"),
                   [false, false], 'not a secure context: no audio worklet');
  await browser.evaluate(`Module.FS.mkdirTree('/player/config/vortan');
                          Module.FS.writeFile('/player/config/vortan/vortan.cfg', 'mute_on_focus_loss = yes\\n')`);
  await startPage();
  await playInBrowser([...TO_MENU, ['key', 'DOWN'], ['wait', 0.3], ['key', 'ENTER'], ['wait', 2], ['key', 'SPACE'],
                       ['wait', 1]]);
  await passes();
  assert.ok(await browser.evaluate(`${page}.speaker.here && ${page}.speaker.node instanceof ScriptProcessorNode`),
            'the speaker on the main thread');
  await untilTwoTonesHeard('over http');

  // The same rules as the worklet's: the sound button, focus loss, and the
  // graph asleep once the speaker has rested at a wait for a key.
  await browser.click('#mute');
  let sound;
  for (let i = 0; i < 4 && !(sound?.played > 0); i++) sound = await soundOfTwoTones();
  assert.ok(sound.played > 0 && sound.heard === 0, `muted: ${JSON.stringify(sound)}`);
  await browser.click('#mute');
  await untilTwoTonesHeard('the mute button clicked again');
  await browser.evaluate("window.dispatchEvent(new FocusEvent('blur'))");
  sound = await soundOfTwoTones();
  assert.deepEqual(sound, {played: 0, heard: 0}, 'out of focus');
  await browser.evaluate("window.dispatchEvent(new FocusEvent('focus'))");
  await untilTwoTonesHeard('back in focus');
  await browser.press('F2');
  await browser.until(`${page}.speaker.restedAt >= ${page}.speaker.sent && ${page}.audioContext.state === 'suspended'`);
});

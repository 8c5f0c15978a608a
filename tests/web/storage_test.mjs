// The player's files in the browser's storage, in headless Chromium:
// - two tabs: a tab never writes over a file that the other changed after it
//   read it, says it cannot save, and the other tab goes on saving;
// - a full storage: the save ends, the page says so, the game goes on, the
//   stored file is as before; once there is room the next save keeps all;
// - a stored folder the page cannot read whole is never written over: the
//   page offers to download it or to start afresh;
// - a stored timestamp of the wrong type stops nothing;
// - a stored speed slower than the game plays is mended as the page starts;
// - no storage at all: the game plays, the page says nothing is kept;
// - speed and mute kept as they change, and all the files downloaded as one
//   file and loaded into a second, fresh browser;
// - many packs added: what the page keeps it reads back, downloads and loads
//   back whole; past its bounds it writes nothing and says so;
// - loading a download over files it would replace asks first, and writes
//   nothing unless the player says so.
//
//   node --test tests/web/     (scripts/test-web.sh builds the page first)
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, writeFileSync, rmSync, existsSync, readdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {Browser, serve, sleep, ROOT, WEB} from './browser.mjs';

const PLAYER = '/player/data/vortan/';

let server;
let origin;
const scratch = mkdtempSync(join(tmpdir(), 'vortan-storage-test-'));
const browsers = [];

before(async () => {
  assert.ok(existsSync(join(WEB, 'vortan.wasm')), `${WEB} holds no build (scripts/test-web.sh builds it)`);
  server = await serve(WEB);
  origin = server.url.replace(/\/$/, '');
});

after(async () => {
  for (const browser of browsers) await browser.close();
  if (server) server.close();
  rmSync(scratch, {recursive: true, force: true});
});

// A fresh browser (a profile of its own) for each test.
async function freshBrowser() {
  const browser = await Browser.launch();
  browsers.push(browser);
  return browser;
}

// ---- What the storage holds, read and written beside the page ----------
// The page keeps one record a file or folder in the database "/player",
// store "FILE_DATA", keyed by its path: {timestamp: Date, mode, contents}.

const FOLDER = 0o40777;
const FILE = 0o100666;
const slots = (saved) => Array.from({length: 10}, (_, i) => saved[i] || `${i},"*Nothing",0,0`).join('\r\n') + '\r\n';

// The folder an earlier visit left: a game saved in slot 3, progress, speed.
function earlierVisit() {
  return [
    {key: '/player/data', mode: FOLDER}, {key: '/player/data/vortan', mode: FOLDER},
    {key: PLAYER + 'GFX', mode: FOLDER},
    {key: PLAYER + 'GFX/SM.gfx', mode: FILE, text: slots({3: '3,"earlier ",7,60'})},
    {key: PLAYER + 'game.dat', mode: FILE, text: '1100\r\n'},
    {key: PLAYER + 'speed.dat', mode: FILE, text: ' 50 \r\n'},
  ];
}

// Writes records as they are given (a `timestamp` given is stored as it is,
// else the time now as a Date), on a page of the origin that is not the game.
async function putStored(tab, records) {
  await tab.navigate(server.url + 'instructions.html');
  await tab.evaluate(`new Promise((resolve, reject) => {
    const records = ${JSON.stringify(records)};
    const open = indexedDB.open('/player', 21);
    open.onupgradeneeded = () => {
      open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {unique: false});
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const transaction = db.transaction('FILE_DATA', 'readwrite');
      const store = transaction.objectStore('FILE_DATA');
      for (const r of records) {
        const value = {timestamp: 'timestamp' in r ? r.timestamp : new Date(), mode: r.mode};
        if ('text' in r) value.contents = new TextEncoder().encode(r.text);
        if ('contents' in r) value.contents = r.contents;
        store.put(value, r.key);
      }
      transaction.oncomplete = () => { db.close(); resolve(); };
      transaction.onabort = () => { db.close(); reject(transaction.error); };
    };
  })`);
}

// What is stored for `key`: {text, timestamp: its type} or null.
async function stored(tab, key) {
  return tab.evaluate(`new Promise((resolve, reject) => {
    const open = indexedDB.open('/player');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(${JSON.stringify(key)});
      get.onsuccess = () => {
        db.close();
        const r = get.result;
        if (!r) { resolve(null); return; }
        resolve({text: ArrayBuffer.isView(r.contents) ? new TextDecoder('latin1').decode(r.contents) : null,
                 timestamp: r.timestamp instanceof Date ? 'Date' : typeof r.timestamp});
      };
    };
  })`);
}
const storedText = async (tab, name) => (await stored(tab, PLAYER + name))?.text ?? null;

// ---- The page -----------------------------------------------------------

async function openPage(tab, query = '') {
  await tab.navigate(server.url + '?measure&arg=--skip-intro' + query);
  await tab.until("Module.vortanPage.status === 'waiting'");
}

// The tab in front (a tab behind others gets no time for its game).
async function startPage(tab) {
  await tab.send('Page.bringToFront');
  await tab.press('Space');
  await tab.until('Module.vortanPage.firstFrame !== null');
  await sleep(1000);  // the menu
}

// What the page tells the player, or '' while it tells nothing.
async function notice(tab) {
  return tab.evaluate("(() => { const n = document.getElementById('notice'); return n && !n.hidden ? n.textContent : ''; })()");
}

// Until the page's saves are done.
async function settled(tab) {
  await tab.until('Module.vortanPage.files && !Module.vortanPage.files.busy()');
}

// Until the game has made `count` more passes (each ends in a wait).
async function passes(tab, count = 3) {
  const start = await tab.evaluate('Module.vortanPage.waits.length');
  await tab.until(`Module.vortanPage.waits.length >= ${start + 2 * count}`);
}

async function press(tab, ...codes) {
  for (const code of codes) {
    await tab.press(code);
    await sleep(150);
  }
}

// From the menu: New game (the first entry), past the level's intro.
async function newGame(tab) {
  await press(tab, 'Enter');
  await sleep(1500);
  await press(tab, 'Space');
  await sleep(1500);
}

// F2 in a level: the slot, the name.
async function saveGame(tab, slot, name) {
  await press(tab, 'F2');
  await sleep(300);
  await press(tab, 'Digit' + slot, 'Enter');
  await sleep(300);
  await tab.type(name);
  await press(tab, 'Enter');
  await sleep(300);
}

async function download(tab, click) {
  const folder = mkdtempSync(join(scratch, 'downloads-'));
  await tab.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder, eventsEnabled: true}, null);
  const begun = tab.event('Browser.downloadWillBegin');
  await click();
  const {suggestedFilename} = await begun;
  const file = join(folder, suggestedFilename);
  const end = Date.now() + 5000;
  while (!(existsSync(file) && readdirSync(folder).length === 1) && Date.now() < end) await sleep(50);
  await sleep(100);
  return {name: suggestedFilename, bytes: readFileSync(file)};
}

// Chooses `path` in the page's file input for loading files.
async function chooseFile(tab, path) {
  const {result} = await tab.send('Runtime.evaluate', {expression: "document.getElementById('import-file')"});
  await tab.send('DOM.setFileInputFiles', {files: [path], objectId: result.objectId});
}

// ---- Two tabs -----------------------------------------------------------

// Told by the other tab that it saved, or not (the check when writing holds
// alone).
for (const told of [true, false]) {
test(`two tabs (${told ? 'told' : 'not told'} of the other's save): neither writes over what the other saved, ` +
     'and the one that cannot save says so', async () => {
  const a = await freshBrowser();
  await putStored(a, earlierVisit());
  const b = await a.newTab();
  if (!told) await b.send('Page.addScriptToEvaluateOnNewDocument', {source: 'delete window.BroadcastChannel;'});
  await openPage(a);
  await openPage(b);
  // A saves into slot 4; B, opened before that save, starts a game and quits.
  await startPage(a);
  await newGame(a);
  await saveGame(a, 4, 'pat');
  await settled(a);
  assert.match(await storedText(a, 'GFX/SM.gfx'), /^4,"pat {5}",1,100\r$/m);
  await startPage(b);
  await newGame(b);
  await press(b, 'KeyQ');
  await sleep(1000);
  await settled(b);
  const saves = await storedText(a, 'GFX/SM.gfx');
  assert.match(saves, /^4,"pat {5}",1,100\r$/m, 'the save of tab A');
  assert.match(saves, /^3,"earlier ",7,60\r$/m, 'the earlier save');
  assert.equal(await storedText(a, 'game.dat'), '1100\r\n');
  assert.match(await notice(b), told ? /saved in another tab/ : /changed in another tab/, 'tab B says why it cannot save');
  assert.equal(await notice(a), '', 'tab A says nothing');
  // B's later save stays in B alone: B says so at once and gives it as a
  // download, which holds it beside A's save as B read it.
  await b.send('Page.bringToFront');
  await newGame(b);
  await saveGame(b, 6, 'bob');
  await settled(b);
  assert.match(await notice(b), told ? /saved in another tab.*last change is not saved/ :
                                      /changed in another tab.*last change is not saved/);
  assert.doesNotMatch(await storedText(a, 'GFX/SM.gfx'), /^6,"bob/m, 'not stored');
  const kept = await download(b, () => b.evaluate(`document.querySelector('[data-action="export-tab"]').click()`));
  const files = JSON.parse(kept.bytes.toString()).files;
  assert.match(Buffer.from(files['data/vortan/GFX/SM.gfx'], 'base64').toString('latin1'), /^6,"bob {5}",1,100\r$/m);
  // A, whose files nobody changed behind its back, goes on saving.
  await a.send('Page.bringToFront');
  await saveGame(a, 5, 'sam');
  await settled(a);
  assert.match(await storedText(a, 'GFX/SM.gfx'), /^5,"sam {5}",1,100\r$/m);
  assert.equal(await notice(a), '');
});
}

// ---- A full storage -----------------------------------------------------

// Fills the origin's storage to its quota with another database.
async function fillStorage(tab) {
  return tab.evaluate(`new Promise((resolve) => {
    const open = indexedDB.open('filler');
    open.onupgradeneeded = () => open.result.createObjectStore('s');
    open.onsuccess = () => {
      const db = open.result;
      let size = 65536, n = 0;
      const put = () => {
        const transaction = db.transaction('s', 'readwrite');
        transaction.objectStore('s').put(new Uint8Array(size), n++);
        transaction.oncomplete = put;
        transaction.onabort = () => { if (size > 1) { size >>= 1; put(); } else { db.close(); resolve(n); } };
      };
      put();
    };
  })`);
}

test('a full storage: the save ends with a message, the game goes on, the file stays', async () => {
  const tab = await freshBrowser();
  // The quota is set before the origin stores anything (the browser checks
  // it against what it counted at the first write).
  await tab.navigate(server.url + 'instructions.html');
  await tab.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 400000});
  await putStored(tab, earlierVisit());
  await openPage(tab);
  await startPage(tab);
  await newGame(tab);
  await settled(tab);
  const before = await storedText(tab, 'GFX/SM.gfx');
  await fillStorage(tab);

  await saveGame(tab, 4, 'aaa');
  await passes(tab);  // the game goes on
  await tab.until(`/could not be saved/i.test(document.getElementById('notice')?.textContent || '')`);
  await settled(tab);
  assert.equal(await storedText(tab, 'GFX/SM.gfx'), before, 'the stored saves as before');

  // Room again: the next save keeps both.
  await tab.evaluate(`new Promise((resolve) => { const r = indexedDB.deleteDatabase('filler'); r.onsuccess = r.onerror = resolve; })`);
  await saveGame(tab, 5, 'bbb');
  await settled(tab);
  const saves = await storedText(tab, 'GFX/SM.gfx');
  assert.match(saves, /^4,"aaa {5}",1,100\r$/m);
  assert.match(saves, /^5,"bbb {5}",1,100\r$/m);
  assert.equal(await notice(tab), '', 'the message gone once the files are kept');
});

// ---- No storage at all --------------------------------------------------

test('no storage (a private window): the game plays and the page says nothing is kept', async () => {
  const tab = await freshBrowser();
  await tab.send('Page.addScriptToEvaluateOnNewDocument', {
    source: "IDBFactory.prototype.open = function() { throw new DOMException('no storage here', 'SecurityError'); };",
  });
  await openPage(tab);
  assert.match(await notice(tab), /not kept/i);
  await startPage(tab);
  await newGame(tab);
  await saveGame(tab, 4, 'aaa');
  await passes(tab);
  assert.match(await tab.evaluate(`new TextDecoder().decode(Module.FS.readFile('${PLAYER}GFX/SM.gfx'))`),
               /^4,"aaa {5}",1,100\r$/m, 'saved for as long as the page is open');
});

// ---- What the storage holds is untrusted --------------------------------

test('a damaged stored entry: nothing is written over, the files can be downloaded, or started afresh', async () => {
  const tab = await freshBrowser();
  const broken = earlierVisit();
  broken.find((r) => r.key === PLAYER + 'GFX').mode = 0;  // neither a file nor a folder
  await putStored(tab, broken);
  await tab.navigate(server.url + '?arg=--skip-intro');
  await tab.until("Module.vortanPage.status === 'waiting' || document.getElementById('notice')?.hidden === false");
  await tab.press('Space');  // a key does not start the game over the damaged folder
  await sleep(3000);
  assert.equal(await storedText(tab, 'GFX/SM.gfx'), slots({3: '3,"earlier ",7,60'}));
  assert.notEqual(await tab.evaluate('Module.vortanPage.status'), 'running');
  assert.match(await notice(tab), /cannot be read/i);

  // The download holds every file that can be read.
  const file = await download(tab, () => tab.click('#notice button[data-action="export"]'));
  const files = JSON.parse(file.bytes.toString('utf8')).files;
  assert.equal(Buffer.from(files['data/vortan/GFX/SM.gfx'], 'base64').toString('latin1'), slots({3: '3,"earlier ",7,60'}));
  assert.equal(await storedText(tab, 'GFX/SM.gfx'), slots({3: '3,"earlier ",7,60'}));

  // A fresh start, the player's choice: the launcher's first files.
  // (The key pressed above starts the launcher once the page may.)
  await tab.click('#notice button[data-action="fresh"]');
  await tab.until("Module.vortanPage.status === 'running'");
  await tab.until('Module.vortanPage.files.saves > 0 && !Module.vortanPage.files.busy()');
  assert.equal(await storedText(tab, 'GFX/SM.gfx'), slots({}));
  assert.equal(await notice(tab), '');
});

test('damaged entries of every kind stop the page before the game', async () => {
  const tab = await freshBrowser();
  const cases = [
    ['a mode as text', (r) => r.key === PLAYER + 'game.dat', (r) => { r.mode = String(FILE); }],
    ['contents that are not bytes', (r) => r.key === PLAYER + 'game.dat', (r) => { delete r.text; r.contents = '1111'; }],
    ['a file inside a file', null, (records) => records.push({key: PLAYER + 'game.dat/x', mode: FILE, text: '1'})],
    ['a name outside the folder', null, (records) => records.push({key: '/elsewhere', mode: FILE, text: '1'})],
    ['more records than the page writes', null, (records) => {
      for (let i = records.length; i <= 4096; i++) records.push({key: `${PLAYER}notes/${i}`, mode: FILE, text: 'x'});
    }],
  ];
  for (const [what, which, change] of cases) {
    await tab.send('Storage.clearDataForOrigin', {origin, storageTypes: 'indexeddb'});
    const records = earlierVisit();
    if (which) change(records.find(which));
    else change(records);
    await putStored(tab, records);
    await tab.navigate(server.url + '?arg=--skip-intro');
    await tab.until("/cannot be read/i.test(document.getElementById('notice')?.textContent || '')").catch(() => {
      assert.fail(`${what}: the page did not say the files cannot be read`);
    });
    assert.equal(await storedText(tab, 'GFX/SM.gfx'), slots({3: '3,"earlier ",7,60'}), what);
  }
});

test('a stored timestamp of the wrong type stops nothing', async () => {
  const tab = await freshBrowser();
  const records = earlierVisit();
  records.find((r) => r.key === PLAYER + 'speed.dat').timestamp = 'yesterday';
  records.find((r) => r.key === PLAYER + 'game.dat').timestamp = 12345;
  await putStored(tab, records);
  await openPage(tab);
  assert.equal(await notice(tab), '');
  await startPage(tab);
  await newGame(tab);
  await press(tab, 'Period', 'KeyQ');  // a slower game, then back to the menu
  await sleep(1000);
  await settled(tab);
  assert.deepEqual(await stored(tab, PLAYER + 'speed.dat'), {text: ' 60 \r\n', timestamp: 'Date'});
  assert.equal(await storedText(tab, 'GFX/SM.gfx'), slots({3: '3,"earlier ",7,60'}));
  assert.equal(await notice(tab), '');
});

// A speed the keys reach only after some 100,000 presses of "." (a pass of
// 200 s) looked like a hang at every visit: the launcher puts the first-run
// speed back, saying what was there; the slowest speed the game plays stays.
test('a stored speed slower than the game plays is mended at the start; the slowest played is kept', async () => {
  for (const [speed, after] of [['1000000\r\n', ' 70 \r\n'], ['5000\r\n', '5000\r\n']]) {
    const tab = await freshBrowser();
    const records = earlierVisit();
    records.find((r) => r.key === PLAYER + 'speed.dat').text = speed;
    await putStored(tab, records);
    await openPage(tab);
    await startPage(tab);
    await settled(tab);
    assert.equal(await storedText(tab, 'speed.dat'), after, speed);
    const told = tab.console.some((line) => line.includes('a speed slower than the game plays'));
    assert.equal(told, after !== speed, tab.console.join('\n'));
  }
});

// ---- Kept on the device, carried to another ------------------------------

test('speed and mute kept as they change; saves and progress carried to a fresh browser in one file', async () => {
  const first = await freshBrowser();
  await putStored(first, earlierVisit());
  await openPage(first);
  await startPage(first);
  await newGame(first);
  await saveGame(first, 4, 'pat');
  await press(first, 'Comma', 'Comma');
  await first.click('#mute');
  await settled(first);
  // Left without Q: the speed and the mute are kept all the same.
  await first.reload();
  await first.until("Module.vortanPage.status === 'waiting'");
  assert.equal(await storedText(first, 'speed.dat'), ' 30 \r\n');
  assert.equal(await first.evaluate("document.getElementById('mute').textContent"), 'Sound off');

  const file = await download(first, () => first.click('#export'));
  assert.match(file.name, /^vortan-files-\d{8}-\d{6}\.json$/);

  const second = await freshBrowser();
  await openPage(second);
  const path = join(scratch, file.name);
  writeFileSync(path, file.bytes);
  const loaded = second.event('Page.loadEventFired');
  await chooseFile(second, path);
  await loaded;  // the page starts again on the loaded files
  await second.until("Module.vortanPage.status === 'waiting'");
  for (const name of ['GFX/SM.gfx', 'game.dat', 'speed.dat']) {
    assert.equal(await storedText(second, name), await storedText(first, name), name);
  }
  assert.match(await storedText(second, 'GFX/SM.gfx'), /^4,"pat {5}",1,100\r$/m);
  assert.equal(await second.evaluate("document.getElementById('mute').textContent"), 'Sound off');
  // The launcher takes them as they are (it repairs nothing).
  await startPage(second);
  await settled(second);
  assert.equal(await storedText(second, 'game.dat'), '1100\r\n');

  // A file that is not one of these changes nothing.
  writeFileSync(path, '{"files": {"../x": "AA=="}}');
  await chooseFile(second, path);
  await second.until("/not a download/i.test(document.getElementById('notice')?.textContent || '')");
  assert.equal(await storedText(second, 'game.dat'), '1100\r\n');
});

// ---- Many packs: what the page keeps it reads back whole ---------------

// How many records the storage holds.
async function storedCount(tab) {
  return tab.evaluate(`new Promise((resolve, reject) => {
    const open = indexedDB.open('/player');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const count = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').count();
      count.onsuccess = () => { open.result.close(); resolve(count.result); };
    };
  })`);
}

// A pack of thirty levels (the first-steps pack's first level thirty times).
function thirtyLevels(title) {
  const level = readFileSync(join(ROOT, 'examples/first-steps.vortanpack'), 'latin1').split('[levels\\level2]')[0]
      .split('[levels\\level1]\n')[1];
  let text = `VORTAN LEVEL PACK 1\ntitle = ${title}\nauthor = The tests\n`;
  for (let n = 1; n <= 30; n++) text += `\n[levels\\level${n}]\n${level.trim()}\n`;
  return text + '\n[end]\n';
}

async function choosePack(tab, path) {
  const {result} = await tab.send('Runtime.evaluate', {expression: "document.getElementById('pack-file')"});
  await tab.send('DOM.setFileInputFiles', {files: [path], objectId: result.objectId});
}
const packStatus = (tab) => tab.evaluate("document.getElementById('pack-status').textContent");

test('packs added past 256 files: read back, saved, downloaded and loaded back whole; ' +
     'past the page\'s bound it writes nothing and says so', async () => {
  const tab = await freshBrowser();
  await openPage(tab);
  await startPage(tab);
  for (let k = 1; k <= 8; k++) {
    const path = join(scratch, `pack-${k}.vortanpack`);
    writeFileSync(path, thirtyLevels(`Pack ${k}`));
    await choosePack(tab, path);
    await tab.until(`Module.FS.analyzePath('${PLAYER}packs/pack-${k}/levels/level30').exists`, 60);
    await settled(tab);
  }
  assert.match(await packStatus(tab), /^installed "Pack 8" by The tests \(30 levels\)/);
  const kept = await storedCount(tab);
  assert.ok(kept > 300, `${kept} records stored`);

  // The next visit reads them all and saves into them.
  await tab.reload();
  await tab.until("Module.vortanPage.status === 'waiting'");
  assert.equal(await notice(tab), '');
  await startPage(tab);
  await press(tab, 'Enter');  // the list of packs: the shipped levels, first
  await sleep(500);
  await newGame(tab);
  await saveGame(tab, 6, 'ann');
  await settled(tab);
  assert.match(await storedText(tab, 'GFX/SM.gfx'), /^6,"ann {5}",1,100\r$/m);
  assert.equal(await storedText(tab, 'packs/pack-8/levels/level30'), await storedText(tab, 'packs/pack-1/levels/level1'));

  // Downloaded whole and loaded back whole in a fresh browser.
  const file = await download(tab, () => tab.click('#export'));
  const files = Object.keys(JSON.parse(file.bytes.toString('utf8')).files);
  assert.ok(files.includes('data/vortan/packs/pack-8/levels/level30'), 'the last pack\'s last level downloaded');
  const second = await freshBrowser();
  await openPage(second);
  const path = join(scratch, 'many-packs.json');
  writeFileSync(path, file.bytes);
  const loaded = second.event('Page.loadEventFired');
  await chooseFile(second, path);
  await loaded;
  await second.until("Module.vortanPage.status === 'waiting'");
  assert.equal(await notice(second), '');
  assert.equal(await storedText(second, 'packs/pack-8/levels/level30'), await storedText(tab, 'packs/pack-8/levels/level30'));
  assert.match(await storedText(second, 'GFX/SM.gfx'), /^6,"ann {5}",1,100\r$/m);

  // Near the bound a pack is refused before anything is written; past it (a
  // program's files) no save writes, and the page says so.
  const fill = (count, from) => tab.evaluate(`(() => {
    const FS = Module.FS;
    if (!FS.analyzePath('${PLAYER}notes').exists) FS.mkdir('${PLAYER}notes');
    for (let i = ${from}; i < ${from + count}; i++) FS.writeFile('${PLAYER}notes/' + i, 'x');
  })()`);
  const before = await storedCount(tab);
  const room = 4096 - before - 20;
  await fill(room, 0);
  await settled(tab);
  assert.equal(await storedCount(tab), before + 1 + room, 'the notes saved');
  await choosePack(tab, join(scratch, 'pack-1.vortanpack'));
  await tab.until("/cannot be added/.test(document.getElementById('pack-status').textContent)");
  assert.match(await packStatus(tab), /at most 4096 files and folders/);
  assert.ok(!(await tab.evaluate(`Module.FS.analyzePath('${PLAYER}packs/pack-1.vortanpack').exists`)));
  await fill(21, room);
  await tab.until("/could not be saved/.test(document.getElementById('notice').textContent)");
  await settled(tab);
  assert.match(await notice(tab), /more than 4096 files and folders/);
  assert.equal(await storedCount(tab), 4096 - 19, 'nothing more written');
  assert.equal(await storedText(tab, 'notes/' + (room + 20)), null);
  // A save of the game is not written either, and the folder stays readable.
  await saveGame(tab, 7, 'bob');
  await settled(tab);
  assert.doesNotMatch(await storedText(tab, 'GFX/SM.gfx'), /^7,"bob/m);
  await tab.reload();
  await tab.until("Module.vortanPage.status === 'waiting'");
  assert.equal(await notice(tab), '');
  assert.match(await tab.evaluate(`new TextDecoder().decode(Module.FS.readFile('${PLAYER}GFX/SM.gfx'))`),
               /^6,"ann {5}",1,100\r$/m);
});

// ---- Loading a download asks before it replaces anything ----------------

test('loading an older download: the page says what it would replace and asks; ' +
     'nothing is written unless the player loads it', async () => {
  const tab = await freshBrowser();
  await putStored(tab, earlierVisit());
  await openPage(tab);
  await startPage(tab);
  await newGame(tab);
  await saveGame(tab, 6, 'ann');
  await settled(tab);
  const saves = await storedText(tab, 'GFX/SM.gfx');
  assert.match(saves, /^6,"ann {5}",1,100\r$/m);
  // A download of another day: the progress only.
  const path = join(scratch, 'older.json');
  writeFileSync(path, JSON.stringify({format: 'vortan player files', version: 1,
                                      files: {'data/vortan/game.dat': Buffer.from('1111\r\n').toString('base64')}}));
  const question = "/Of yours it replaces/.test(document.getElementById('notice').textContent)";
  await chooseFile(tab, path);
  await tab.until(question);
  const asked = await notice(tab);
  for (const name of ['GFX/SM.gfx', 'game.dat', 'speed.dat']) assert.ok(asked.includes(name), `${name} named: ${asked}`);

  // Mine downloaded first: it holds the save, and nothing is changed.
  const mine = await download(tab, () => tab.click('#notice button[data-action="export-mine"]'));
  const files = JSON.parse(mine.bytes.toString('utf8')).files;
  assert.equal(Buffer.from(files['data/vortan/GFX/SM.gfx'], 'base64').toString('latin1'), saves);
  // Kept: nothing written, and the game saves on.
  await tab.click('#notice button[data-action="keep"]');
  assert.equal(await notice(tab), '');
  assert.equal(await storedText(tab, 'GFX/SM.gfx'), saves);
  assert.equal(await storedText(tab, 'game.dat'), '1100\r\n');
  await saveGame(tab, 7, 'bob');
  await settled(tab);
  assert.match(await storedText(tab, 'GFX/SM.gfx'), /^7,"bob {5}",1,100\r$/m);

  // A save made while the question is shown: the load then writes nothing.
  await chooseFile(tab, path);
  await tab.until(question);
  await saveGame(tab, 8, 'cy');
  await settled(tab);
  await tab.click('#notice button[data-action="load"]');
  await tab.until("/nothing was loaded/.test(document.getElementById('notice').textContent)");
  assert.match(await storedText(tab, 'GFX/SM.gfx'), /^8,"cy {6}",1,100\r$/m);
  assert.equal(await storedText(tab, 'game.dat'), '1100\r\n');

  // Loaded, the player's choice: the file's files, and only them.
  await chooseFile(tab, path);
  await tab.until(question);
  const loaded = tab.event('Page.loadEventFired');
  await tab.click('#notice button[data-action="load"]');
  await loaded;
  await tab.until("Module.vortanPage.status === 'waiting'");
  assert.equal(await storedText(tab, 'game.dat'), '1111\r\n');
  assert.equal(await storedText(tab, 'GFX/SM.gfx'), null);
});

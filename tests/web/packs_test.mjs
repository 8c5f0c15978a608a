// A level pack in the browser: chosen from the player's files on the page,
// it is installed by the launcher (checked as on the desktop) into the
// player's folder kept in IndexedDB, listed, and played: the page shows the
// pack's first level exactly as the desktop build does after the same keys.
//
//   node --test tests/web/packs_test.mjs   (scripts/test-web.sh builds first)
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, mkdirSync, writeFileSync, rmSync, existsSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {sleep, serveAndLaunch, closeServedAndLaunched, ROOT, WEB} from './browser.mjs';
import {readIndexedPng, differences} from './png.mjs';

const NATIVE = process.env.VORTAN_NATIVE || join(ROOT, 'build/launcher/vortan');
const PACK = join(ROOT, 'examples/first-steps.vortanpack');
const PLAYER = '/player/data/vortan';

let server;
let browser;
const scratch = mkdtempSync(join(tmpdir(), 'vortan-web-packs-'));

before(async () => {
  for (const needed of [NATIVE, join(WEB, 'vortan.wasm'), join(WEB, 'index.html')]) {
    assert.ok(existsSync(needed), `${needed} is missing (scripts/test-web.sh builds it)`);
  }
  ({server, browser} = await serveAndLaunch());
});

after(async () => {
  await closeServedAndLaunched({server, browser});
  rmSync(scratch, {recursive: true, force: true});
});

// The desktop launcher, headless, as a player whose HOME is `home`.
function native(home, args, script = '') {
  writeFileSync(join(scratch, 'steps.script'), script);
  const run = spawnSync(NATIVE, args, {
    cwd: scratch, encoding: 'utf8', timeout: 120000,
    env: {...process.env, HOME: home, XDG_DATA_HOME: '', XDG_CONFIG_HOME: '', VORTAN_HEADLESS: 'steps.script'},
  });
  assert.equal(run.status, 0, `vortan ${args.join(' ')}: ${run.stderr}`);
  return run;
}

// The list of packs, the second one (the pack), New game, the intro's key.
const KEYS = [[1, 'ArrowDown', 'DOWN'], [0.3, 'Enter', 'ENTER'], [0.5, 'Enter', 'ENTER'], [2, 'Space', 'SPACE']];
const SETTLE = 2;

test('a pack chosen on the page is installed and plays its first level', async () => {
  // The desktop's picture after the same keys, the pack installed there.
  const home = join(scratch, 'home');
  mkdirSync(home, {recursive: true});
  native(home, ['--install-pack', PACK]);
  let script = '';
  for (const [wait, , name] of KEYS) script += `+${wait} press ${name}\n+0.05 release ${name}\n`;
  native(home, ['--skip-intro'], script + `+${SETTLE} snapshot pack-level1\n+1 quit\n`);

  await browser.navigate(server.url + '?arg=--skip-intro');
  await browser.until("Module.vortanPage.status === 'waiting'");
  await browser.press('Space');
  await browser.until('Module.vortanPage.firstFrame !== null');
  await sleep(1000);
  // On the menu, the player chooses the file in the page's chooser.
  const {root} = await browser.send('DOM.getDocument');
  const {nodeId} = await browser.send('DOM.querySelector', {nodeId: root.nodeId, selector: '#pack-file'});
  await browser.send('DOM.setFileInputFiles', {files: [PACK], nodeId});
  // The menu sees it, the launcher checks and installs it, the list of packs
  // is shown.
  await browser.until(`Module.FS.analyzePath('${PLAYER}/packs/first-steps/levels/level2').exists`);
  await browser.until("/installed \"First steps\"/.test(document.getElementById('pack-status').textContent)");
  assert.ok(!(await browser.evaluate(`Module.FS.analyzePath('${PLAYER}/packs/first-steps.vortanpack').exists`)));
  await sleep(500);
  for (const [wait, code] of KEYS) {
    await sleep(wait * 1000);
    await browser.press(code);
  }
  await sleep(SETTLE * 1000);
  const start = await browser.evaluate(`new TextDecoder().decode(Module.FS.readFile('${PLAYER}/packs/first-steps/LW.CHK'))`);
  assert.equal(start, ' 1 \r\n', 'the game was started at the pack\'s level 1, in the pack\'s folder');
  const canvas = await browser.evaluate(`(() => {
    const canvas = Module.vortanPage.canvas;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return {width: canvas.width, height: canvas.height, rgba: Array.from(data)};
  })()`);
  const result = differences(readIndexedPng(join(scratch, 'pack-level1.png')), canvas.rgba, canvas.width, canvas.height);
  assert.equal(result.count, 0, `${result.count} pixels differ from the desktop's level, first ${JSON.stringify(result.first)}`);
  // The installed pack is kept with the player's files.
  await browser.until('Module.vortanPage.files.saves > 0 && !Module.vortanPage.files.busy()');
});

// The page as an installed app, in headless Chromium on 127.0.0.1 (a
// secure context, as https is): the browser finds nothing missing for an
// install (the manifest, its icons, the service worker), and once the page
// has been opened, it loads and plays with the server gone.
//
//   node --test tests/web/     (scripts/test-web.sh builds the page first)
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {join} from 'node:path';

import {serveAndLaunch, closeServedAndLaunched, WEB} from './browser.mjs';


let server;
let browser;

before(async () => {
  assert.ok(existsSync(join(WEB, 'vortan.wasm')), `${WEB} has no build (scripts/test-web.sh builds it)`);
  ({server, browser} = await serveAndLaunch());
});

after(async () => {
  await closeServedAndLaunched({server, browser});
});

test('installable: a manifest with the game\'s icons, a service worker, a favicon', async () => {
  await browser.navigate(server.url);
  await browser.until("Module.vortanPage.status === 'waiting'");
  await browser.until('navigator.serviceWorker.controller !== null');
  const {installabilityErrors} = await browser.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'what keeps the page from being installed');
  const {url, errors, data} = await browser.send('Page.getAppManifest');
  assert.equal(url, server.url + 'manifest.json');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Vortan');
  // Every icon the manifest names is served, a PNG of its size.
  for (const icon of manifest.icons) {
    const size = await browser.evaluate(`fetch(${JSON.stringify(icon.src)}).then((r) => r.blob())
        .then(createImageBitmap).then((image) => image.width + 'x' + image.height)`);
    assert.equal(size, icon.sizes, icon.src);
  }
  assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512') && manifest.icons.some((icon) => icon.sizes === '192x192'));
  const favicon = await browser.evaluate("document.querySelector('link[rel=icon]').href");
  assert.equal(await browser.evaluate(`fetch(${JSON.stringify(favicon)}).then((r) => r.status)`), 200);
  assert.match(await browser.evaluate("document.querySelector('meta[name=description]').content"), /maze game/);
});

test('the second visit loads and plays with the server gone', async () => {
  await browser.navigate(server.url);
  await browser.until('navigator.serviceWorker.controller !== null');
  server.close();
  // A plain reload (a forced one would pass the service worker by).
  const loaded = browser.event('Page.loadEventFired');
  await browser.send('Page.reload', {});
  await loaded;
  await browser.until("Module.vortanPage.status === 'waiting'");
  assert.equal(await browser.evaluate('fetch("vortan.wasm", {cache: "no-store"}).then((r) => r.ok, () => "no server")'),
               true, 'the game\'s files come from the device');
  // Plays: the cover's key, the logo's first picture, a key that skips it.
  await browser.press('Space');
  await browser.until('Module.vortanPage.firstFrame !== null');
  const presents = await browser.evaluate('Module.vortanPage.presents');
  await browser.press('Space');
  await browser.until(`Module.vortanPage.presents > ${presents + 5}`);
  assert.equal(await browser.evaluate("Module.vortanPage.status"), 'running');
});

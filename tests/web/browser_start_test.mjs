// A browser that cannot start, or starts and never answers, fails the step
// waiting on it within its time limit, with what the browser printed; it
// never leaves the tests hanging.
//
//   node --test tests/web/browser_start_test.mjs   (no build needed)
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {chmodSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {Browser} from './browser.mjs';

// Launches with CHROMIUM set to a shell script of `body`; returns the error.
async function launchFailure(body, options) {
  const folder = mkdtempSync(join(tmpdir(), 'vortan-fake-browser-'));
  const program = join(folder, 'chromium');
  writeFileSync(program, `#!/bin/sh\n${body}\n`);
  chmodSync(program, 0o755);
  const before = process.env.CHROMIUM;
  process.env.CHROMIUM = program;
  try {
    await Browser.launch(undefined, options);
  } catch (error) {
    return error;
  } finally {
    if (before === undefined) delete process.env.CHROMIUM;
    else process.env.CHROMIUM = before;
    rmSync(folder, {recursive: true, force: true});
  }
  assert.fail('the fake browser was taken for a browser');
}

test('a browser that ends at once fails the start with its own words', async () => {
  const error = await launchFailure('echo "No usable sandbox!" >&2; exit 1');
  assert.match(error.message, /the browser did not start/);
  assert.match(error.message, /status 1/);
  assert.match(error.message, /No usable sandbox!/);
});

test('a browser that is not there fails the start', async () => {
  const error = await launchFailure('exec /nonexistent/chromium');
  assert.match(error.message, /the browser did not start/);
  assert.match(error.message, /status 127/);
});

test('a browser that never answers fails the start at the time limit', async () => {
  const error = await launchFailure('echo "starting" >&2; exec sleep 600', {answerSeconds: 1});
  assert.match(error.message, /Target\.getTargets: no answer within 1 s/);
  assert.match(error.message, /starting/);
});

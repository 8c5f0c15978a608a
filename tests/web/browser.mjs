// Headless Chromium driven through the DevTools protocol on its own pipe
// (--remote-debugging-pipe: JSON messages ended by a NUL byte, written to the
// browser's descriptor 3 and read from its descriptor 4), and a small file
// server for the page on 127.0.0.1. Nothing here downloads a browser: it runs
// the one the system has (CHROMIUM, else chromium). Every step has a time
// limit: a browser that does not start or stops answering fails the test
// with what it printed.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync, readFileSync, readdirSync, existsSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {dirname, join, extname, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

// The repository, and the page's build the tests play (VORTAN_WEB_BUILD
// names another).
export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const WEB = process.env.VORTAN_WEB_BUILD || join(ROOT, 'build-web/launcher');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json',
};

// Serves `folder` on 127.0.0.1 at a free port; resolves to {url, close}
// (close also ends the connections the browser keeps open).
export function serve(folder) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    let file = join(folder, path);
    if (!file.startsWith(folder)) file = folder;
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-store'});
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`, close: () => {
        server.close();
        server.closeAllConnections();
      }});
    });
  });
}

// Resolved to 127.0.0.1 by the browsers launched here, yet not this
// machine's own address to them: lanUrl() is the page as a player's own
// server on his network serves it over http.
export const LAN_NAME = 'vortan-lan.test';
export const lanUrl = (url) => url.replace('//127.0.0.1:', `//${LAN_NAME}:`);

// The longest any one message to the browser may wait for its answer (a
// step that takes longer, such as a game played out, polls with until()).
const ANSWER_SECONDS = 60;

// A page in a fresh headless browser: evaluate, keys, screenshots, reload.
export class Browser {
  // `size` is the window's [width, height]; `answerSeconds` the time limit of
  // each message.
  static async launch(size = [960, 760], {answerSeconds = ANSWER_SECONDS} = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'vortan-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', '--no-first-run', '--no-default-browser-check', `--user-data-dir=${profile}`,
                  '--remote-debugging-pipe', '--autoplay-policy=no-user-gesture-required',
                  // A name for this machine that is not its own address, as
                  // a server on the player's network is: a page served there
                  // over http is not a secure context (LAN_NAME).
                  `--host-resolver-rules=MAP ${LAN_NAME} 127.0.0.1`,
                  `--window-size=${size[0]},${size[1]}`, 'about:blank'];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    // A process group of its own, so that close() can end every process the
    // browser started before its profile is removed.
    const child = spawn(process.env.CHROMIUM || 'chromium', args,
                        {detached: true, stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    const browser = new Browser(child, profile);
    browser.answerSeconds = answerSeconds;
    try {
      const {targetInfos} = await browser.send('Target.getTargets');
      const page = targetInfos.find((t) => t.type === 'page');
      const {sessionId} = await browser.send('Target.attachToTarget', {targetId: page.targetId, flatten: true});
      browser.session = sessionId;
      await browser.send('Page.enable', {}, sessionId);
      await browser.send('Runtime.enable', {}, sessionId);
    } catch (error) {
      await browser.close();
      throw new Error(`the browser did not start: ${error.message}`);
    }
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.console = [];
    // The last of what the browser printed, for the failure that needs it.
    this.output = '';
    child.stderr.on('data', (chunk) => {
      this.output = (this.output + chunk.toString('utf8')).slice(-8000);
    });
    let pending = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end = pending.indexOf(0); end >= 0; end = pending.indexOf(0)) {
        this.receive(JSON.parse(pending.subarray(0, end).toString('utf8')));
        pending = pending.subarray(end + 1);
      }
    });
    this.answerSeconds = ANSWER_SECONDS;
    this.gone = null;
    // A browser that cannot be started or ends fails every step waiting on it.
    const end = (why) => {
      if (this.gone) return;
      this.gone = why;
      for (const {reject, method} of this.waiting.values()) reject(this.failure(`${method}: ${why}`));
      this.waiting.clear();
    };
    // (Once it has ended and all it printed has been read.)
    child.on('error', (error) => end(`cannot run the browser: ${error.message}`));
    child.stdio[3].on('error', () => {});  // writes after its end: told by 'close'
    child.on('close', (code, signal) => end(`the browser ended (${signal ? `signal ${signal}` : `status ${code}`})`));
    this.exited = new Promise((resolve) => child.on('exit', resolve));
  }

  failure(text) {
    return new Error(`${text}\nthe browser printed:\n${this.output || '(nothing)'}`);
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.waiting.get(message.id);
      if (!waiting) return;  // answered after its time limit
      const {resolve, reject, method} = waiting;
      this.waiting.delete(message.id);
      if (message.error) reject(new Error(`${method}: ${message.error.message}`));
      else resolve(message.result);
      return;
    }
    if (message.method === 'Runtime.consoleAPICalled') {
      this.console.push(message.params.args.map((a) => a.value ?? a.description).join(' '));
    }
    if (message.method === 'Runtime.exceptionThrown') {
      this.console.push('exception: ' + JSON.stringify(message.params.exceptionDetails.exception?.description));
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = this.session) {
    if (this.gone) return Promise.reject(this.failure(`${method}: ${this.gone}`));
    const id = this.next++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(this.failure(`${method}: no answer within ${this.answerSeconds} s`));
      }, this.answerSeconds * 1000);
      const settle = (then) => (value) => {
        clearTimeout(timer);
        then(value);
      };
      this.waiting.set(id, {resolve: settle(resolve), reject: settle(reject), method});
    });
  }

  // A second tab of the same browser (the same profile, so the same storage),
  // driven as this one is.
  async newTab() {
    const {targetId} = await this.send('Target.createTarget', {url: 'about:blank'}, null);
    const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true}, null);
    const tab = Object.create(this);
    tab.session = sessionId;
    tab.send = (method, params = {}, session = sessionId) => this.send(method, params, session);
    await tab.send('Page.enable');
    await tab.send('Runtime.enable');
    return tab;
  }

  // The value of a JavaScript expression in the page (promises awaited).
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
    if (result.exceptionDetails) throw new Error(`${expression}: ${result.exceptionDetails.text}`);
    return result.result.value;
  }

  // Waits until the expression is true, looking every 20 ms.
  async until(expression, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (await this.evaluate(expression)) return;
      await sleep(20);
    }
    throw new Error(`not within ${seconds} s: ${expression}\n${this.console.join('\n')}`);
  }

  async navigate(url) {
    const loaded = this.event('Page.loadEventFired');
    await this.send('Page.navigate', {url});
    await loaded;
  }

  async reload() {
    const loaded = this.event('Page.loadEventFired');
    await this.send('Page.reload', {ignoreCache: true});
    await loaded;
  }

  event(method, seconds = this.answerSeconds) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners.splice(this.listeners.indexOf(listener), 1);
        reject(this.failure(`no ${method} within ${seconds} s`));
      }, seconds * 1000);
      const listener = (message) => {
        if (message.method !== method) return;
        if (message.sessionId && message.sessionId !== this.session) return;  // another tab's
        clearTimeout(timer);
        this.listeners.splice(this.listeners.indexOf(listener), 1);
        resolve(message.params);
      };
      this.listeners.push(listener);
    });
  }

  // A key by its KeyboardEvent code ("ArrowDown", "KeyA", "F2", "Enter");
  // `autoRepeat` marks a held key's repeat, `alt` holds Alt with it.
  async key(code, down, key = keyOfCode(code), {autoRepeat = false, alt = false} = {}) {
    await this.send('Input.dispatchKeyEvent', {
      type: down ? 'keyDown' : 'keyUp', code, key, windowsVirtualKeyCode: virtualKeyCode(code), autoRepeat,
      modifiers: alt ? 1 : 0, ...(down && key.length === 1 ? {text: key} : {}),
    });
  }
  // Alt held while `code` is pressed.
  async pressWithAlt(code) {
    await this.send('Input.dispatchKeyEvent', {type: 'keyDown', code: 'AltLeft', key: 'Alt', modifiers: 1,
                                               windowsVirtualKeyCode: 18});
    await this.key(code, true, keyOfCode(code), {alt: true});
    await this.key(code, false, keyOfCode(code), {alt: true});
    await this.send('Input.dispatchKeyEvent', {type: 'keyUp', code: 'AltLeft', key: 'Alt', windowsVirtualKeyCode: 18});
  }
  // A click of the left mouse button in the middle of the element.
  async click(selector) {
    const [x, y] = await this.evaluate(`(() => {
      const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    })()`);
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', clickCount: 1});
    }
  }
  async press(code, holdSeconds = 0.05) {
    await this.key(code, true);
    await sleep(holdSeconds * 1000);
    await this.key(code, false);
  }
  // Types text one character at a time on the keys that type it.
  async type(text) {
    for (const character of text) {
      const code = codeOfCharacter(character);
      await this.key(code, true, character);
      await sleep(20);
      await this.key(code, false, character);
      await sleep(40);
    }
  }

  async screenshot() {
    const {data} = await this.send('Page.captureScreenshot', {format: 'png'});
    return Buffer.from(data, 'base64');
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close', {}, null), sleep(3000)]);
    } catch {
      // already gone
    }
    await Promise.race([this.exited, sleep(5000)]);
    // The browser's helpers (renderer, GPU, utilities) may outlive it a
    // moment, still writing into the profile.
    const group = this.child.pid;
    try {
      process.kill(-group, 'SIGKILL');
    } catch {
      // all gone already
    }
    const end = Date.now() + 5000;
    while (groupAlive(group) && Date.now() < end) await sleep(50);
    try {
      rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
    } catch (error) {
      console.warn(`the browser's profile ${this.profile} was not removed: ${error.message}`);
    }
  }
}

// True while a process of the process group is left.
function groupAlive(group) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (Number(readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ')[2]) === group) return true;
    } catch {
      // gone meanwhile
    }
  }
  return false;
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

const NAMED = {Enter: ['Enter', 13], Escape: ['Escape', 27], Space: [' ', 32], ArrowUp: ['ArrowUp', 38],
               ArrowDown: ['ArrowDown', 40], ArrowLeft: ['ArrowLeft', 37], ArrowRight: ['ArrowRight', 39],
               Backspace: ['Backspace', 8], Comma: [',', 188], Period: ['.', 190]};

function keyOfCode(code) {
  if (NAMED[code]) return NAMED[code][0];
  if (/^Key[A-Z]$/.test(code)) return code.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  return code;  // F1..F12
}

function virtualKeyCode(code) {
  if (NAMED[code]) return NAMED[code][1];
  if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3);
  if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
  if (/^F[0-9]+$/.test(code)) return 111 + Number(code.slice(1));
  return 0;
}

function codeOfCharacter(character) {
  if (/[a-zA-Z]/.test(character)) return 'Key' + character.toUpperCase();
  if (/[0-9]/.test(character)) return 'Digit' + character;
  if (character === ' ') return 'Space';
  throw new Error(`no key types ${character}`);
}

// The page served and a browser started, for a test file's `before`;
// closeServedAndLaunched ends both (either may be missing after a failed start).
export async function serveAndLaunch() {
  const server = await serve(WEB);
  return {server, browser: await Browser.launch()};
}

export async function closeServedAndLaunched({server, browser}) {
  if (browser) await browser.close();
  if (server) server.close();
}

// The figures of the build for the browser, in headless Chromium:
// - download: the .wasm, .js and .data (and the page's own files),
//   gzip-compressed at level 9;
// - load: from the start of the page's navigation to the logo's first
//   picture, the start key pressed as the page begins to load;
// - playing level 1 at speed 70 for SECONDS (default 20), the player
//   shuffling right and left as tools/measure/cpu_of_process.sh does:
//   the CPU of the tab (the renderer and GPU processes) and the pacing of the
//   game's passes (its waits of 14 ms), beside the native window's CPU
//   measured at the same time (cpu_of_process.sh under xvfb-run).
//
// - the tab at a wait with nothing changing (the held cards shown, a key
//   awaited);
// - the bare pages (bare.html), the same browser in the same run.
// LEVEL=31 plays the Unbeatable Level instead (unlocked in the page's
// progress file, started from the menu; the native game through LW.CHK).
// PHONE=1 plays on an emulated phone with the touch controls (touch events
// only) and THROTTLE=4 slows Chromium's CPU four times (the DevTools
// protocol's CPU throttling): a low-end phone. AND_PHONE=4 plays once more
// after the bare pages, in a second browser, on such a phone throttled 4x
// (the window again beside it): all the figures in one run. BARE=0 leaves
// the bare pages out, BARE=full,idle keeps those. PROFILE=FILE also takes a DevTools CPU profile of the page while it
// plays (written to FILE, .cpuprofile, and its top functions printed; it
// slows the page, so its figures are only shares). TRACE=FILE records a
// trace of the browser over the same span instead and prints, for each
// thread of the tab, the time of its tasks by kind (where the work of a
// thread goes that the profile calls "(program)").
//
//   node tools/measure/web/web_figures.mjs [SECONDS]     (after scripts/build-web.sh and scripts/build.sh)
import {spawn} from 'node:child_process';
import {readFileSync, readdirSync, existsSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

import {Browser, serve, sleep} from '../../../tests/web/browser.mjs';
import {dpadPoint, emulatePhone, tap, touchDown, touchUp} from '../../../tests/web/touch.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const WEB = join(ROOT, 'build-web/launcher');
const SECONDS = Number(process.argv[2] || 20);
// The window's size (WIDTHxHEIGHT) and the launcher's options (?arg=...).
const SIZE = (process.env.WINDOW || '960x760').split('x').map(Number);
const QUERY = process.env.QUERY || '';
const LOADS = 5;
const LEVEL = Number(process.env.LEVEL || 1);
// (AND_PHONE sets them for its second run.)
let PHONE = Boolean(process.env.PHONE);
let THROTTLE = Number(process.env.THROTTLE || 1);
const PROFILE = process.env.PROFILE || '';
const TRACE = process.env.TRACE || '';
const TRACE_CATEGORIES = ['toplevel', 'devtools.timeline', 'blink', 'cc', 'viz', 'audio', 'v8', 'webaudio'];

function downloadSize() {
  const sizes = {};
  for (const name of ['vortan.wasm', 'vortan.js', 'vortan.data', 'index.html', 'page.js', 'style.css']) {
    sizes[name] = gzipSync(readFileSync(join(WEB, name)), {level: 9}).length;
  }
  return sizes;
}

// Seconds of processor time of a process so far (user and system, all its
// threads), from /proc.
function cpuSeconds(pid) {
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) / 100;  // utime, stime in clock ticks (100 Hz)
  } catch {
    return 0;
  }
}

// Seconds of processor time of each thread of a process so far, by the
// thread's name (threads of one name added up).
function threadSeconds(pid) {
  const threads = {};
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return threads;
  }
  for (const task of tasks) {
    try {
      const stat = readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      threads[name] = (threads[name] || 0) + (Number(fields[11]) + Number(fields[12])) / 100;
    } catch {
      // gone meanwhile
    }
  }
  return threads;
}

// The browser's processes by kind: browser, renderer, gpu-process, utility...
function browserProcesses(rootPid) {
  const parent = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parent.set(Number(entry), Number(stat.split(') ')[1].split(' ')[1]));
    } catch {
      // gone
    }
  }
  const kinds = {};
  for (const pid of parent.keys()) {
    let p = pid;
    while (p > 1 && p !== rootPid) p = parent.get(p) ?? 1;
    if (p !== rootPid) continue;
    let command = '';
    try {
      command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch {
      continue;
    }
    const kind = (command.match(/--type=([a-z-]+)/) || [null, pid === rootPid ? 'browser' : 'other'])[1];
    (kinds[kind] ||= []).push(pid);
  }
  return kinds;
}

function percentile(sorted, share) {
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
}

async function measureLoads(browser, url) {
  const firstFrames = [];
  for (let i = 0; i < LOADS; i++) {
    await browser.navigate('about:blank');
    const committed = browser.event('Page.frameNavigated');
    browser.send('Page.navigate', {url});
    await committed;
    // The start key as early as the page can take it: the launcher starts
    // as soon as the program is ready.
    await browser.until("typeof Module !== 'undefined'", 10);
    await browser.press('Space', 0.02);
    await browser.until('Module.vortanPage.firstFrame !== null', 20);
    firstFrames.push(await browser.evaluate('Module.vortanPage.firstFrame'));
  }
  return firstFrames;
}

// The native window's CPU over the same span (xvfb-run, xdotool).
function startNative(seconds) {
  const native = spawn('xvfb-run', ['-a', '-s', '-screen 0 400x300x24', 'env', 'KEYS=space Right Left', 'SETTLE=3',
                                    `LEVEL=${LEVEL}`,
                                    join(ROOT, 'tools/measure/cpu_of_process.sh'), String(seconds),
                                    join(ROOT, 'build/game/vortan1'), '/V7R4TN1GO'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  let output = '';
  native.stdout.on('data', (chunk) => { output += chunk; });
  return new Promise((resolve) => native.on('exit', () => resolve(output)));
}

// Percent of a core that each kind of the browser's processes, and each
// thread of the renderer and GPU processes, used while `during` ran.
// With TRACE set, a trace of the same span, its file named by `label`.
async function measureTab(browser, during, label) {
  const trace = TRACE ? startTrace(browser) : null;
  const kinds = browserProcesses(browser.child.pid);
  const before = Object.fromEntries(Object.entries(kinds).map(([k, pids]) => [k, pids.map(cpuSeconds)]));
  const threadsOf = () => Object.fromEntries(['renderer', 'gpu-process'].map(
      (kind) => [kind, (kinds[kind] || []).map(threadSeconds)]));
  const threadsBefore = threadsOf();
  const start = Date.now();
  await during();
  const span = (Date.now() - start) / 1000;
  const cpu = {};
  for (const [kind, pids] of Object.entries(kinds)) {
    cpu[kind] = pids.reduce((sum, pid, i) => sum + cpuSeconds(pid) - before[kind][i], 0) / span * 100;
  }
  const threads = {};
  for (const [kind, list] of Object.entries(threadsOf())) {
    list.forEach((after, i) => {
      for (const [name, seconds] of Object.entries(after)) {
        const used = (seconds - (threadsBefore[kind][i]?.[name] || 0)) / span * 100;
        if (used >= 0.1) threads[`${kind}/${name}`] = Number(((threads[`${kind}/${name}`] || 0) + used).toFixed(2));
      }
    });
  }
  if (trace) showTrace(await trace.stop(), span, TRACE.replace(/(\.json)?$/, `.${label}.json`));
  return {span, cpu, threads, tab: (cpu.renderer || 0) + (cpu['gpu-process'] || 0)};
}

// The same browser showing a bare canvas instead (bare.html: the browser's
// own cost of a timer, of a changing canvas, of both).
async function measureBare(browser, url, mode) {
  await browser.navigate(`${url}bare.html?mode=${mode}`);
  await sleep(2000);
  return measureTab(browser, () => sleep(SECONDS * 1000), `bare-${mode.split('&')[0]}`);
}

// A key, or on the phone the control that gives it.
const CONTROLS = {Space: '#canvas', Enter: '#keys [data-code="Enter"]'};
async function press(browser, code, seconds = 0.05) {
  if (!PHONE) return browser.press(code, seconds);
  if (code.startsWith('Arrow')) {
    const [x, y] = await dpadPoint(browser, code.slice(5).toUpperCase());
    await touchDown(browser, x, y);
    await sleep(seconds * 1000);
    return touchUp(browser);
  }
  return tap(browser, CONTROLS[code], seconds);
}

async function measurePlay(browser, url) {
  if (PHONE) await emulatePhone(browser, 390, 844);
  await browser.navigate(url + '?measure&print-log' + QUERY);
  await browser.until("Module.vortanPage.status === 'waiting'");
  if (LEVEL === 31) {
    // The Unbeatable Level open in the progress file, once the page has read
    // the player's folder; the page starts the menu afresh.
    await browser.until("Module.vortanPage.files && Module.vortanPage.files.state !== 'loading'");
    await browser.evaluate(`Module.FS.mkdirTree('/player/data/vortan');
                            Module.FS.writeFile('/player/data/vortan/game.dat', '0001\\r\\n')`);
  }
  if (THROTTLE > 1) await browser.send('Emulation.setCPUThrottlingRate', {rate: THROTTLE});
  if (PHONE) await tap(browser, '#cover');
  else await browser.press('Space');
  // The logo, the title, the menu's entry, the level's intro.
  const toLevel = [['Space', 1.5], ['Space', 2]];
  if (LEVEL === 31) toLevel.push(['ArrowDown', 2]);
  toLevel.push(['Enter', LEVEL === 31 ? 0.3 : 2]);
  for (const [code, wait] of toLevel) {
    await sleep(wait * 1000);
    await press(browser, code);
  }
  await sleep(2500);
  const prints = await browser.evaluate("new TextDecoder().decode(Module.FS.readFile('/tmp/prints.log'))");
  const title = prints.split('\n').filter((line) => / G 10 \d+ 4 /.test(line)).pop();
  console.log('the level:', title ? title.split(' 4 ').slice(1).join(' 4 ') : '(no intro printed)');
  const native = startNative(SECONDS);
  await sleep(3000);  // the native program settles as long
  const waitsBefore = await browser.evaluate('Module.vortanPage.waits.length');
  const presentsBefore = await browser.evaluate('Module.vortanPage.presentTimes.length');
  const framesBefore = await browser.evaluate('Module.vortanPage.frameDelays.length');
  const costBefore = await browser.evaluate('({...Module.vortanPage.cost})');
  if (PROFILE) {
    await browser.send('Profiler.enable');
    await browser.send('Profiler.setSamplingInterval', {interval: 200});
    await browser.send('Profiler.start');
  }
  const tab = await measureTab(browser, async () => {
    const start = Date.now();
    while (Date.now() - start < SECONDS * 1000) {
      for (const code of ['Space', 'ArrowRight', 'ArrowLeft']) {
        await press(browser, code, 0.3);
        await sleep(100);
      }
    }
  }, 'play');
  if (PROFILE) showProfile((await browser.send('Profiler.stop')).profile);
  const waits = await browser.evaluate(`Module.vortanPage.waits.slice(${waitsBefore})`);
  const presentTimes = await browser.evaluate(`Module.vortanPage.presentTimes.slice(${presentsBefore})`);
  const frameDelays = await browser.evaluate(`Module.vortanPage.frameDelays.slice(${framesBefore})`);
  const costAfter = await browser.evaluate('({...Module.vortanPage.cost})');
  const cost = Object.fromEntries(Object.keys(costAfter).map((k) => [k, costAfter[k] - costBefore[k]]));
  return {...tab, waits, presentTimes, frameDelays, cost, native: await native};
}

// The profile's samples by the function they were in (self time), the
// largest shares first.
function showProfile(profile) {
  writeFileSync(PROFILE, JSON.stringify(profile));
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const self = new Map();
  for (const id of profile.samples) {
    const {functionName, url} = byId.get(id).callFrame;
    const name = `${functionName || '(anonymous)'} ${url.split('/').pop()}`.trim();
    self.set(name, (self.get(name) || 0) + 1);
  }
  const total = profile.samples.length;
  const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, 25);
  console.log(`profile (${total} samples, ${PROFILE}):`);
  for (const [name, count] of top) console.log(`  ${(count / total * 100).toFixed(1).padStart(5)}%  ${name}`);
}

// A trace of the whole browser; stop() resolves to its events.
function startTrace(browser) {
  const events = [];
  const listener = (message) => {
    if (message.method === 'Tracing.dataCollected') events.push(...message.params.value);
  };
  browser.listeners.push(listener);
  const started = browser.send('Tracing.start', {traceConfig: {includedCategories: TRACE_CATEGORIES},
                                                 transferMode: 'ReportEvents'}, null);
  return {
    async stop() {
      await started;
      const complete = browser.event('Tracing.tracingComplete', 60);
      await browser.send('Tracing.end', {}, null);
      await complete;
      browser.listeners.splice(browser.listeners.indexOf(listener), 1);
      return events;
    },
  };
}

// The tasks of each thread, in milliseconds a second: each thread's total,
// then the tasks by where they were posted from, the largest first.
function showTrace(events, span, file) {
  writeFileSync(file, JSON.stringify(events));
  const threadName = new Map();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') threadName.set(`${e.pid}:${e.tid}`, e.args.name);
  }
  const byThread = new Map();
  const byTask = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || e.name !== 'ThreadControllerImpl::RunTask') continue;
    const thread = threadName.get(`${e.pid}:${e.tid}`) || `${e.pid}:${e.tid}`;
    const key = `${thread} ${e.args?.src_file?.split('/').pop()}:${e.args?.src_func}`;
    byThread.set(thread, (byThread.get(thread) || 0) + (e.dur || 0) / 1000);
    const sum = byTask.get(key) || {ms: 0, count: 0};
    sum.ms += (e.dur || 0) / 1000;
    sum.count++;
    byTask.set(key, sum);
  }
  console.log(`trace (${file}): tasks, ms a second`);
  console.log('  ' + [...byThread].sort((a, b) => b[1] - a[1]).map(([t, ms]) => `${t} ${(ms / span).toFixed(2)}`)
                                  .join(', '));
  for (const [key, {ms, count}] of [...byTask].sort((a, b) => b[1].ms - a[1].ms).slice(0, 20)) {
    console.log(`  ${(ms / span).toFixed(2).padStart(7)} ms/s ${(count / span).toFixed(1).padStart(6)}/s  ${key}`);
  }
}

// The game at a wait with nothing changing: "+" shows the held cards and
// waits for a key.
async function measureWait(browser) {
  await browser.key('Equal', true, '+');
  await sleep(50);
  await browser.key('Equal', false, '+');
  await sleep(2000);
  const costBefore = await browser.evaluate('({...Module.vortanPage.cost})');
  const tab = await measureTab(browser, () => sleep(SECONDS * 1000), 'wait');
  const costAfter = await browser.evaluate('({...Module.vortanPage.cost})');
  const cost = Object.fromEntries(Object.keys(costAfter).map((k) => [k, costAfter[k] - costBefore[k]]));
  await browser.press('Space');
  return {...tab, cost};
}

// The gaps between presents, in display frames (of 1000/60 ms): a gap of
// two or more is a frame the display showed without the picture changed
// (missed, when the game changed the screen at every pass).
function presentGaps(times) {
  const frame = 1000 / 60;
  const gaps = times.slice(1).map((t, i) => (t - times[i]) / frame);
  const sorted = [...gaps].sort((a, b) => a - b);
  return {presents: times.length, missedFrames: gaps.reduce((sum, g) => sum + Math.max(0, Math.round(g) - 1), 0),
          gapsOfTwoOrMore: gaps.filter((g) => g >= 1.5).length,
          gapFrames: [0.5, 0.99, 1].map((q) => Number(percentile(sorted, q).toFixed(2)))};
}

// The game's passes: waits whose deadline lies 14 ms after the one before.
function pacing(waits) {
  const passes = [];
  for (let i = 2; i < waits.length; i += 2) {
    if (Math.abs(waits[i] - waits[i - 2] - 0.014) < 1e-7) passes.push({deadline: waits[i], returned: waits[i + 1],
                                                                          previous: waits[i - 1]});
  }
  const periods = passes.map((p) => p.returned - p.previous);
  const lateness = passes.map((p) => p.returned - p.deadline).sort((a, b) => a - b);
  const mean = periods.reduce((a, b) => a + b, 0) / periods.length;
  return {passes: passes.length, meanPeriodMs: mean * 1000, errorPercent: (mean / 0.014 - 1) * 100,
          latenessMs: [0.5, 0.95, 0.99, 1].map((q) => percentile(lateness, q) * 1000)};
}

const server = await serve(WEB);
const bare = await serve(dirname(fileURLToPath(import.meta.url)));
const browser = await Browser.launch(SIZE);
try {
  const sizes = downloadSize();
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);
  console.log('download, gzip -9 bytes:', JSON.stringify(sizes), 'total', total,
              `(${(total / 1048576).toFixed(3)} MiB)`);
  const loads = await measureLoads(browser, server.url);
  console.log('load to first frame, ms:', loads.map((t) => t.toFixed(0)).join(' '),
              'median', [...loads].sort((a, b) => a - b)[Math.floor(loads.length / 2)].toFixed(0));
  const show = (what, tab) => {
    console.log(`${what}: tab CPU (renderer + gpu-process) ${tab.tab.toFixed(2)}% over ${tab.span.toFixed(1)} s;`,
                'by process kind', JSON.stringify(Object.fromEntries(Object.entries(tab.cpu).map(
                    ([k, v]) => [k, Number(v.toFixed(2))]))));
    console.log('  by thread:', JSON.stringify(tab.threads));
  };
  const showPlay = (what, play) => {
    show(what, play);
    console.log('native window, same span:', play.native.trim().split('\n')[0]);
    const spent = (ms) => `${ms.toFixed(0)} ms (${(ms / play.span / 10).toFixed(2)}% of a core)`;
    console.log(`the page's work: ${play.cost.presents} presents (${(play.cost.presents / play.span).toFixed(1)} a second),`,
                `converting and putting the picture ${spent(play.cost.presentMs)},`,
                `${play.cost.wakes} wakes of the program (${(play.cost.wakes / play.span).toFixed(1)} a second)`,
                `running ${spent(play.cost.runMs)}`);
    console.log('pacing:', JSON.stringify(pacing(play.waits)));
    console.log('presents, gaps in display frames:', JSON.stringify(presentGaps(play.presentTimes)));
    // A changed screen asks for the next frame: one that begins more than a
    // display frame after the asking missed a frame.
    const delays = [...play.frameDelays].sort((a, b) => a - b);
    console.log('frames asked for:', JSON.stringify({asked: delays.length,
        laterThanAFrame: delays.filter((d) => d > 1000 / 60 + 0.5).length,
        delayMs: [0.5, 0.99, 1].map((q) => Number(percentile(delays, q).toFixed(1)))}));
  };
  const play = await measurePlay(browser, server.url);
  showPlay('playing', play);
  const waiting = await measureWait(browser);
  show('at a wait, nothing changing', waiting);
  console.log(`  the page's work: ${waiting.cost.presents} presents, ${waiting.cost.wakes} wakes of the program`);
  if (THROTTLE > 1) await browser.send('Emulation.setCPUThrottlingRate', {rate: 1});
  const fps = (play.cost.presents / play.span).toFixed(1);
  // BARE=0: the game's figures alone; BARE=full,idle: those bare pages.
  const allModes = ['idle', 'timer', 'raf', 'draw', 'full', 'webgl', 'both', `both&fps=${fps}`];
  const modes = process.env.BARE === '0' ? [] : process.env.BARE ? process.env.BARE.split(',') : allModes;
  for (const mode of modes) {
    show(`bare page, ${mode}`, await measureBare(browser, bare.url, mode));
  }
  if (process.env.AND_PHONE) {
    await browser.close();
    [PHONE, THROTTLE] = [true, Number(process.env.AND_PHONE)];
    const phone = await Browser.launch(SIZE);
    try {
      showPlay(`on a phone, CPU throttled ${THROTTLE}x`, await measurePlay(phone, server.url));
    } finally {
      await phone.close();
    }
  }
} finally {
  await browser.close();
  server.close();
  bare.close();
}
if (!existsSync(join(ROOT, 'build/game/vortan1'))) console.log('(no native build: scripts/build.sh)');

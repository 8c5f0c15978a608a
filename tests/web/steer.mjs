// The player walked by a finger on the d-pad, steered by what the page's
// picture shows, as a player steers: a finger's lift reaches the game a few
// passes after the finger decided to lift (the picture is a frame behind the
// game, the message to the browser and its answer take their time, more so
// on a busy machine), so a walk held for a measured time, or released the
// moment the picture shows a place, ends a varying number of pixels further
// on. Each leg here stops where a wall stops the player, or aims inside a
// span of positions and, when the lift came too late or too early, steps
// back or on, a step at a time, by the picture. The page must run with
// ?measure (its waits are how the game's passes are counted).
import {dpadPoint, touchDown, touchUp} from './touch.mjs';

// In the page: the player's box (top-left x and y) on the picture, or null.
// Only the player's images have white (colour 15) in the playfield of the
// levels walked here: the three top rows of each image, columns 1 to 5
// facing up or down, 2 to 4 facing left or right.
const PLAYER_AT = `function() {
  const canvas = Module.vortanPage.canvas;
  if (canvas.width !== 320 || canvas.height !== 200) return null;
  const data = canvas.getContext('2d').getImageData(0, 11, 320, 189).data;
  let top = -1, left = 320, right = -1;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i] !== 255 || data[i + 1] !== 255 || data[i + 2] !== 255) continue;
    const y = 11 + Math.floor(i / 4 / 320), x = (i / 4) % 320;
    if (top < 0) top = y;
    if (y > top + 2) break;
    left = Math.min(left, x);
    right = Math.max(right, x);
  }
  if (top < 0) return null;
  return {x: left - (right - left === 4 ? 1 : 2), y: top};
}`;

// In the page, at each display frame until `condition` (a function of the
// player's place, or null when he is not on the picture) holds: that place.
async function playerWhen(browser, condition, seconds = 30) {
  return browser.evaluate(`new Promise((resolve, reject) => {
    const at = ${PLAYER_AT};
    const condition = ${condition};
    const end = performance.now() + ${seconds * 1000};
    const look = () => {
      const place = at();
      if (condition(place)) resolve(place);
      else if (performance.now() > end) reject(new Error('the player: ' + JSON.stringify(place)));
      else requestAnimationFrame(look);
    };
    look();
  })`);
}

export async function playerAt(browser) {
  return browser.evaluate(`(${PLAYER_AT})()`);
}

// Until the player is on the picture.
export async function playerShown(browser) {
  return playerWhen(browser, '(place) => place !== null');
}

// Once the player has stood still for four passes of the game: his place.
async function standing(browser) {
  return browser.evaluate(`new Promise((resolve, reject) => {
    const at = ${PLAYER_AT};
    const waits = Module.vortanPage.waits;
    const end = performance.now() + 30000;
    let last = null, since = waits.length;
    const look = () => {
      const place = at();
      if (!last || !place || place.x !== last.x || place.y !== last.y) {
        last = place;
        since = waits.length;
      }
      if (place && waits.length >= since + 8) resolve(place);
      else if (performance.now() > end) reject(new Error('the player never stood: ' + JSON.stringify(place)));
      else requestAnimationFrame(look);
    };
    look();
  })`);
}

const AXIS = {UP: 'y', DOWN: 'y', LEFT: 'x', RIGHT: 'x'};
const SIGN = {UP: -1, DOWN: 1, LEFT: -1, RIGHT: 1};
const BACK = {UP: 'DOWN', DOWN: 'UP', LEFT: 'RIGHT', RIGHT: 'LEFT'};

// Holds `arrow` on the d-pad until the player's place passes `reached` (a
// function of his coordinate), then lifts; his place once he stands.
async function hold(browser, arrow, reached) {
  const axis = AXIS[arrow];
  const [x, y] = await dpadPoint(browser, arrow);
  await touchDown(browser, x, y);
  let seen;
  try {
    seen = await playerWhen(browser, `(place) => place !== null && (${reached})(place.${axis})`);
  } finally {
    await touchUp(browser);
  }
  return {seen, stood: await standing(browser)};
}

// Walks `arrow` until the player's coordinate is `to`: a number where a
// wall stops him, or [low, high], anywhere inside. Returns what the walk
// took: where the lift was decided, where he stood, and the steps after.
export async function walk(browser, arrow, to) {
  const axis = AXIS[arrow];
  const sign = SIGN[arrow];
  const [low, high] = Array.isArray(to) ? to : [to, to];
  const near = sign > 0 ? low : high;
  const {seen, stood} = await hold(browser, arrow, `(v) => ${sign} * (v - ${near}) >= 0`);
  const leg = {arrow, to, seen: seen[axis], stood: stood[axis], steps: []};
  let place = stood;
  // A wall leaves no room to be wrong; a span can be passed or not reached.
  while (place[axis] < low || place[axis] > high) {
    if (leg.steps.length >= 12) throw new Error(`no place in ${JSON.stringify(to)}: ${JSON.stringify(leg)}`);
    const onward = sign * (place[axis] - near) < 0;
    const step = onward ? arrow : BACK[arrow];
    const from = place[axis];
    ({stood: place} = await hold(browser, step, `(v) => v !== ${from}`));
    leg.steps.push(place[axis]);
  }
  return leg;
}

// Holds `arrow` until `done` (an expression of the page) is true, then lifts:
// a walk into something that stops the player and answers (a terminal, the
// exit).
export async function walkInto(browser, arrow, done, seconds = 30) {
  const [x, y] = await dpadPoint(browser, arrow);
  await touchDown(browser, x, y);
  try {
    await browser.until(done, seconds);
  } finally {
    await touchUp(browser);
  }
}

// A phone in the browser of browser.mjs: its screen and touch emulation, and
// fingers on the page through the DevTools protocol's touch events (no mouse
// and no keyboard events).
// A phone's screen, `width` x `height` CSS pixels, that is touched; `insets`
// ({top, right, bottom, left}) are the edges a notch and the system's bars
// take.
export async function emulatePhone(browser, width, height, insets = {}) {
  await browser.send('Emulation.setDeviceMetricsOverride',
                     {width, height, deviceScaleFactor: 3, mobile: true,
                      screenOrientation: width < height ? {type: 'portraitPrimary', angle: 0}
                                                        : {type: 'landscapePrimary', angle: 90}});
  await browser.send('Emulation.setSafeAreaInsetsOverride', {insets});
  await browser.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
}

// The middle of the element, and its box.
export async function box(browser, selector) {
  return browser.evaluate(`(() => {
    const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return {x: r.x + r.width / 2, y: r.y + r.height / 2, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
            width: r.width, height: r.height};
  })()`);
}

export async function touchDown(browser, x, y) {
  await browser.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]});
}
export async function touchUp(browser) {
  await browser.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

// A tap in the middle of the element: the finger lifts once the page has
// had its landing (each message is answered after the page's handlers ran).
export async function tap(browser, selector) {
  const {x, y} = await box(browser, selector);
  await touchDown(browser, x, y);
  await touchUp(browser);
}

// The point of the d-pad for an arrow: towards its edge.
export async function dpadPoint(browser, arrow) {
  const pad = await box(browser, '#dpad');
  const [dx, dy] = {UP: [0, -1], DOWN: [0, 1], LEFT: [-1, 0], RIGHT: [1, 0]}[arrow];
  return [pad.x + dx * pad.width * 0.35, pad.y + dy * pad.height * 0.35];
}

// A key of the on-screen keyboard by its label.
export function letterKey(label) {
  return `#letters button[data-label="${label}"]`;
}

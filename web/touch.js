// The controls of a touch screen: a d-pad, the game's command keys and, for
// the level codes and the names of saved games, an on-screen keyboard that
// opens by itself while the game waits for a typed line. Each control hands
// the page's key listeners (the web backend's) the very events a keyboard
// would: a key down when the thumb lands, the held key's repeats, the key up
// when it lifts, Shift around a capital. A tap on the picture is the space
// bar. The controls stay hidden until the screen is touched, or on a device
// whose only pointer is a finger.
(function() {
  'use strict';
  const page = Module.vortanPage;
  const touch = document.getElementById('touch');
  const dpad = document.getElementById('dpad');
  const keys = document.getElementById('keys');
  const letters = document.getElementById('letters');
  const abc = document.getElementById('abc');
  const screen = document.getElementById('screen');

  function send(code, key, down, repeat, shift) {
    window.dispatchEvent(new KeyboardEvent(down ? 'keydown' : 'keyup',
                                           {code, key, repeat, shiftKey: shift, bubbles: true, cancelable: true}));
  }

  // A held key repeats as a keyboard's does: after half a second, 30 times a
  // second, and only the key pressed last.
  const REPEAT_DELAY_MS = 500;
  const REPEAT_INTERVAL_MS = 1000 / 30;
  let repeating = null;  // {code, key, shift, timer}
  function stopRepeat() {
    if (repeating) clearTimeout(repeating.timer);
    repeating = null;
  }
  function press(code, key, shift = false) {
    if (shift) send('ShiftLeft', 'Shift', true, false, true);
    send(code, key, true, false, shift);
    stopRepeat();
    const held = {code, key, shift, timer: 0};
    const again = function() {
      send(code, key, true, true, shift);
      held.timer = setTimeout(again, REPEAT_INTERVAL_MS);
    };
    held.timer = setTimeout(again, REPEAT_DELAY_MS);
    repeating = held;
  }
  function release(code, key, shift = false) {
    if (repeating && repeating.code === code) stopRepeat();
    send(code, key, false, false, shift);
    if (shift) send('ShiftLeft', 'Shift', false, false, false);
  }

  // The key each finger holds, by pointer: [code, key, shift].
  const held = new Map();
  function hold(event, code, key, shift = false) {
    event.preventDefault();
    lift(event);
    held.set(event.pointerId, [code, key, shift]);
    press(code, key, shift);
  }
  function lift(event) {
    const key = held.get(event.pointerId);
    if (!key) return;
    held.delete(event.pointerId);
    release(...key);
  }
  window.addEventListener('pointerup', lift, true);
  window.addEventListener('pointercancel', lift, true);

  // The d-pad: the direction of the thumb from its middle, changing as the
  // thumb slides without lifting.
  const ARROWS = ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp'];
  function arrowAt(event) {
    const box = dpad.getBoundingClientRect();
    const x = event.clientX - (box.left + box.width / 2);
    const y = event.clientY - (box.top + box.height / 2);
    if (Math.hypot(x, y) < box.width * 0.12) return null;
    return ARROWS[(Math.round(Math.atan2(y, x) / (Math.PI / 2)) + 4) % 4];
  }
  function steer(event) {
    const arrow = arrowAt(event);
    const current = held.get(event.pointerId);
    if (current && current[0] === arrow) return;
    if (arrow) hold(event, arrow, arrow);
    else lift(event);
  }
  dpad.addEventListener('pointerdown', function(event) {
    if (dpad.setPointerCapture) dpad.setPointerCapture(event.pointerId);
    steer(event);
  });
  dpad.addEventListener('pointermove', function(event) {
    if (held.has(event.pointerId)) steer(event);
  });

  for (const button of keys.querySelectorAll('button[data-code]')) {
    button.addEventListener('pointerdown', function(event) { hold(event, button.dataset.code, button.dataset.key); });
  }

  // The on-screen keyboard: digits, letters (capitals while Shift is on),
  // space, Backspace and Enter.
  const ROWS = ['1234567890', 'qwertyuiop', 'asdfghjkl', '^zxcvbnm<', ' >'];
  let capitals = false;
  function letterKey(character) {
    if (character === '^') return {label: 'Shift', shift: true};
    if (character === '<') return {label: 'Del', code: 'Backspace', key: 'Backspace'};
    if (character === '>') return {label: 'Enter', code: 'Enter', key: 'Enter'};
    if (character === ' ') return {label: 'Space', code: 'Space', key: ' '};
    if (/[0-9]/.test(character)) return {label: character, code: 'Digit' + character, key: character};
    return {label: character, code: 'Key' + character.toUpperCase(), key: character, letter: true};
  }
  for (const row of ROWS) {
    const line = document.createElement('div');
    for (const character of row) {
      const spec = letterKey(character);
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = spec.label;
      button.dataset.label = spec.label;
      button.dataset.letter = spec.letter ? character : '';
      if (spec.code) button.dataset.code = spec.code;
      if (spec.shift) button.id = 'shift';
      button.addEventListener('pointerdown', function(event) {
        if (spec.shift) {
          event.preventDefault();
          capitals = !capitals;
          button.setAttribute('aria-pressed', String(capitals));
          for (const b of letters.querySelectorAll('button[data-letter]')) {
            if (b.dataset.letter) b.textContent = capitals ? b.dataset.letter.toUpperCase() : b.dataset.letter;
          }
          return;
        }
        const shift = Boolean(spec.letter && capitals);
        hold(event, spec.code, shift ? spec.key.toUpperCase() : spec.key, shift);
      });
      line.appendChild(button);
    }
    letters.appendChild(line);
  }
  function showLetters(shown) {
    letters.hidden = !shown;
    abc.setAttribute('aria-pressed', String(shown));
  }
  // Opened by the player, it stays until he closes it; opened because the
  // game waits for a typed line (a level code, a save's number or name), it
  // closes when the line is done.
  let openedForLine = false;
  abc.addEventListener('pointerdown', function(event) {
    event.preventDefault();
    openedForLine = false;
    showLetters(letters.hidden);
  });
  page.onTextWanted = function(wanted) {
    if (touch.hidden) return;
    if (wanted && letters.hidden) {
      openedForLine = true;
      showLetters(true);
    } else if (!wanted && openedForLine) {
      openedForLine = false;
      showLetters(false);
    }
  };

  // A tap on the picture while the game runs: the space bar.
  screen.addEventListener('pointerdown', function(event) {
    if (event.pointerType !== 'mouse' && page.status === 'running') hold(event, 'Space', ' ');
  });

  // The page answers a finger's landing itself: while a touch's landing
  // waits for an answer (the browser would scroll the page), the browser
  // holds back the page's timers, the game's passes among them, up to a
  // tenth of a second.
  for (const element of [touch, screen]) {
    element.addEventListener('touchstart', function(event) { event.preventDefault(); }, {passive: false});
    element.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  }

  function show() {
    if (!touch.hidden) return;
    touch.hidden = false;
    document.body.classList.add('touch');
    if (page.textWanted) page.onTextWanted(true);
  }
  window.addEventListener('pointerdown', function(event) {
    if (event.pointerType === 'touch') show();
  }, true);
  if (window.matchMedia && matchMedia('(hover: none) and (pointer: coarse)').matches) show();
})();

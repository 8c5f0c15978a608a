// The page's side of the web backend: the canvas, the sound graph, full
// screen and downloads. The page (web/page.js) keeps its state in
// Module.vortanPage; these functions are what the backend's C++ calls.
mergeInto(LibraryManager.library, {
  vortan_web_present: function(rgba, width, height, regions, count) {
    const page = Module.vortanPage;
    const canvas = page.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      page.context = null;
    }
    if (!page.context) page.context = canvas.getContext('2d', {alpha: false});
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    for (let i = 0; i < count; i++) {
      const r = (regions >> 2) + 4 * i;
      page.context.putImageData(image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
    }
    page.presented();
  },

  vortan_web_set_title: function(title) {
    document.title = UTF8ToString(title);
  },

  vortan_web_set_shape: function(aspect, integerScaling, fullscreen) {
    Module.vortanPage.setShape(aspect, integerScaling !== 0, fullscreen !== 0);
  },

  vortan_web_toggle_fullscreen: function() {
    Module.vortanPage.toggleFullscreen();
  },

  // A file among the browser's downloads.
  $vortanDownload: function(blob, fileName) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  },

  vortan_web_download_screen__deps: ['$vortanDownload'],
  vortan_web_download_screen: function(name) {
    const fileName = UTF8ToString(name);
    Module.vortanPage.canvas.toBlob(function(blob) { vortanDownload(blob, fileName); }, 'image/png');
  },

  // A file the program wrote, offered to the player (an exported level
  // pack); the page's ?downloads keeps a copy of each for its tests.
  vortan_web_share_file__deps: ['$vortanDownload'],
  vortan_web_share_file: function(path) {
    const filePath = UTF8ToString(path);
    const bytes = FS.readFile(filePath);
    const name = filePath.slice(filePath.lastIndexOf('/') + 1);
    const shared = Module.vortanPage.shared;
    if (shared) shared.push({name: name, bytes: Array.from(bytes)});
    vortanDownload(new Blob([bytes], {type: 'application/octet-stream'}), name);
  },

  vortan_web_waited: function(deadline, returned) {
    const waits = Module.vortanPage.waits;
    if (waits) waits.push(deadline, returned);
  },

  // A sleep of the program (Asyncify): a timer of `ms` milliseconds (none
  // below 0) and, when `wakeable`, vortan_web_wake, whichever comes first.
  // Timers count whole milliseconds: the sleep is rounded up, so that it
  // wakes once, at or just after its end, never just before it to sleep
  // again for the rest. A timer set from a timer's task (as every sleep
  // after the first is) fires 4 ms after at the soonest, so a shorter sleep
  // first sends a message to the page itself and sets its timer from the
  // message's task, where the browser does not hold it back.
  vortan_web_sleep: function(ms, wakeable) {
    return Asyncify.handleSleep(function(wakeUp) {
      const page = Module.vortanPage;
      let asleep = true;
      let timer = null;
      const wake = function() {
        if (!asleep) return;
        asleep = false;
        if (timer !== null) clearTimeout(timer);
        if (page.wake === wake) page.wake = null;
        if (page.cost) page.cost.woken++;
        wakeUp();
      };
      if (ms >= 4) {
        timer = setTimeout(wake, Math.ceil(ms));
      } else if (ms >= 0) {
        if (!page.yielding) page.yielding = {channel: new MessageChannel(), count: 0};
        const yielding = page.yielding;
        const mine = ++yielding.count;
        const due = performance.now() + ms;
        yielding.channel.port1.onmessage = function(event) {
          if (event.data === mine && asleep) timer = setTimeout(wake, Math.max(0, Math.ceil(due - performance.now())));
        };
        yielding.channel.port2.postMessage(mine);
      }
      page.wake = wakeable ? wake : null;
    });
  },

  // From an event handler inside the program: the sleep ends once the
  // handler has returned.
  vortan_web_wake: function() {
    const wake = Module.vortanPage.wake;
    if (wake) Promise.resolve().then(wake);
  },

  // ?measure: how long after its asking each frame began (the display
  // frame's own time, so more than a frame means a frame was missed;
  // page.frameDelays, milliseconds).
  vortan_web_request_frame: function(backend) {
    const page = Module.vortanPage;
    page.frameBackend = backend;
    const asked = page.frameDelays ? performance.now() : 0;
    requestAnimationFrame(function(frameTime) {
      if (page.frameDelays) page.frameDelays.push(frameTime - asked);
      if (page.frameBackend) Module['_vortan_web_frame'](page.frameBackend);
    });
  },

  // The pointer on the picture: the mouse, a pen and fingers through the
  // page's Pointer Events, handed to the backend (vortan_web_pointer) with
  // where they are on the picture as the page scales and places it. The
  // backend takes them only for a program that asked for the pointer; what
  // it takes goes no further in the page (a finger's tap is then no space
  // bar of the touch controls), what it leaves is the page's as before.
  // Only the first finger points; a second button pressed or let go while
  // one is held comes as a move of the Pointer Events.
  vortan_web_listen_pointer: function(backend) {
    const page = Module.vortanPage;
    page.pointerBackend = backend;
    if (!backend || page.pointerListened) return;
    page.pointerListened = true;
    const canvas = page.canvas;
    const MOVE = 0, DOWN = 1, UP = 2;
    // event.button: the services' button and its bit in event.buttons.
    const BUTTONS = {0: [0, 1], 2: [1, 2]};
    let held = 0;  // the bits of the buttons down that the program took
    let lastDownTaken = false;
    const hand = function(kind, event, button) {
      if (!page.pointerBackend || !event.isPrimary) return false;
      const box = canvas.getBoundingClientRect();
      const taken = Module['_vortan_web_pointer'](page.pointerBackend, kind, event.clientX - box.left,
                                                  event.clientY - box.top, box.width, box.height, button) !== 0;
      if (taken) {
        event.preventDefault();
        event.stopPropagation();
      }
      return taken;
    };
    const press = function(event, down) {
      const known = BUTTONS[event.button];
      if (!known) return;
      const button = known[0];
      const bit = known[1];
      if (down) {
        lastDownTaken = hand(DOWN, event, button);
        if (!lastDownTaken) return;
        held |= bit;
        if (canvas.setPointerCapture) canvas.setPointerCapture(event.pointerId);
      } else if (held & bit) {
        held &= ~bit;
        hand(UP, event, button);
      }
    };
    canvas.addEventListener('pointerdown', function(event) { press(event, true); });
    canvas.addEventListener('pointerup', function(event) { press(event, false); });
    canvas.addEventListener('pointermove', function(event) {
      if (event.button !== -1 && BUTTONS[event.button]) {
        press(event, (event.buttons & BUTTONS[event.button][1]) !== 0);
      } else {
        hand(MOVE, event, 0);
      }
    });
    // A finger taken away by the browser (a gesture of its own): the
    // buttons go up where it was.
    canvas.addEventListener('pointercancel', function(event) {
      for (const code of [0, 2]) {
        if (held & BUTTONS[code][1]) press({button: code, clientX: event.clientX, clientY: event.clientY,
                                            isPrimary: event.isPrimary, preventDefault() {}, stopPropagation() {}},
                                           false);
      }
    });
    canvas.addEventListener('contextmenu', function(event) {
      if (lastDownTaken) event.preventDefault();
    });
  },

  vortan_web_forget_frames: function() {
    Module.vortanPage.frameBackend = 0;
  },

  // The program waits for a typed line, or no longer: the page's keyboard
  // for a touch screen opens and closes (touch.js).
  vortan_web_text_wanted: function(wanted) {
    const page = Module.vortanPage;
    page.textWanted = wanted !== 0;
    if (page.onTextWanted) page.onTextWanted(page.textWanted);
  },

  vortan_web_cost: function(wakes, runMs, presentMs) {
    const cost = Module.vortanPage.cost;
    if (cost) {
      cost.wakes = wakes;
      cost.runMs = runMs;
      cost.presentMs = presentMs;
    }
  },

  // The page made the audio context on the player's first key or click
  // (browsers start sound only then) and began loading the speaker's
  // worklet (page.js). Returns 1, or 0 for no sound. Messages sent before
  // the worklet is ready wait for it. A page without an audio worklet
  // (browsers give it only to https pages and this machine's own address),
  // or whose worklet did not load, plays the speaker on the main thread.
  vortan_web_audio_open__deps: ['$vortanSpeakerHere'],
  vortan_web_audio_open: function(audio, amplitude) {
    const page = Module.vortanPage;
    const context = page.audioContext;
    if (!context) return 0;
    const speaker = {node: null, waiting: [], sent: 0, paused: false, suspended: false, rests: 0, restedAt: 0,
                     audio: audio, here: false};
    page.speaker = speaker;
    // The speaker rests and has been sent nothing since it said so (`seen`,
    // the messages it had had): the graph sleeps until the next tone.
    speaker.rested = function(seen) {
      if (page.speaker !== speaker || seen !== speaker.sent || speaker.paused || speaker.suspended) return;
      speaker.suspended = true;
      speaker.rests++;
      speaker.restedAt = seen;
      context.suspend();
    };
    if (!page.speakerModule) {
      vortanSpeakerHere(page, speaker);
      return 1;
    }
    page.speakerModule.then(function(bytes) {
      if (page.speaker !== speaker) return;
      const node = new AudioWorkletNode(context, 'vortan-speaker', {
        numberOfInputs: 0, outputChannelCount: [1], processorOptions: {bytes: bytes, amplitude: amplitude},
      });
      node.port.onmessage = function(event) { speaker.rested(event.data); };
      node.connect(page.audioOutput);
      if (page.listenToSpeaker) page.listenToSpeaker(node);
      speaker.node = node;
      for (const message of speaker.waiting) node.port.postMessage(message);
      speaker.waiting = null;
      // A speaker that cannot run (its module refused) leaves no sound.
      node.onprocessorerror = function() {
        console.warn('vortan: no sound: the speaker stopped');
        if (page.speaker === speaker) page.speaker = null;
        context.suspend();
      };
    }).catch(function(error) {
      if (page.speaker !== speaker) return;
      console.warn('vortan: the speaker plays on the main thread: ' + error);
      vortanSpeakerHere(page, speaker);
    });
    return 1;
  },

  // The speaker on the main thread: the program's own stream (web_audio.cpp)
  // asked for its samples by a script processor, with the worklet's rules
  // (speaker_worklet.js): the messages as they come, at the audio context's
  // clock, and after REST_SECONDS with nothing to sound the page told once.
  $vortanSpeakerHere: function(page, speaker) {
    const REST_SECONDS = 0.25;
    const BUFFER_SAMPLES = 1024;
    const context = page.audioContext;
    const audio = speaker.audio;
    Module['_vortan_web_speaker_here'](audio, context.sampleRate);
    let restFrom = null;  // currentTime since when the speaker rests
    let restTold = false;  // the page knows: nothing has come since
    speaker.here = true;
    speaker.receive = function(message) {
      restTold = false;
      restFrom = null;
      Module['_vortan_web_speaker_receive'](audio, message[1], message[2] || 0, message[3] || 0, message[4] || 0,
                                            message[5] || 0, context.currentTime);
    };
    const node = context.createScriptProcessor(BUFFER_SAMPLES, 0, 1);
    node.onaudioprocess = function(event) {
      const out = event.outputBuffer.getChannelData(0);
      if (page.speaker !== speaker || Module['_vortan_web_speaker_at_rest'](audio)) {
        out.fill(0);
        if (restFrom === null) restFrom = context.currentTime;
        if (!restTold && context.currentTime - restFrom >= REST_SECONDS) {
          restTold = true;
          speaker.rested(speaker.sent);
        }
        return;
      }
      restFrom = null;
      const samples = Module['_vortan_web_speaker_render'](audio, out.length, context.currentTime);
      out.set(HEAPF32.subarray(samples >> 2, (samples >> 2) + out.length));
    };
    node.connect(page.audioOutput);
    if (page.listenToSpeaker) page.listenToSpeaker(node);
    speaker.node = node;
    if (speaker.waiting) for (const message of speaker.waiting) speaker.receive(message);
    speaker.waiting = null;
  },

  vortan_web_audio_send: function(kind, a, b, c, d) {
    const speaker = Module.vortanPage.speaker;
    if (!speaker) return;
    const message = [++speaker.sent, kind, a, b, c, d];
    if (speaker.here) speaker.receive(message);
    else if (speaker.node) speaker.node.port.postMessage(message);
    else if (speaker.waiting) speaker.waiting.push(message);
    if (speaker.suspended && !speaker.paused) {
      speaker.suspended = false;
      Module.vortanPage.audioContext.resume();
    }
  },

  // No sound asked for: the graph the page made sleeps.
  vortan_web_audio_none: function() {
    const context = Module.vortanPage.audioContext;
    if (context) context.suspend();
  },

  vortan_web_audio_close: function() {
    const page = Module.vortanPage;
    const speaker = page.speaker;
    page.speaker = null;
    if (!speaker || !speaker.node) return;
    speaker.node.onaudioprocess = null;
    speaker.node.disconnect();
  },

  // The page out of focus, as the settings ask: the graph sleeps. Back in
  // focus it runs again until the speaker next says it rests.
  vortan_web_audio_pause: function(paused) {
    const page = Module.vortanPage;
    const speaker = page.speaker;
    if (!speaker) return;
    speaker.paused = paused !== 0;
    if (speaker.paused) {
      page.audioContext.suspend();
    } else {
      speaker.suspended = false;
      page.audioContext.resume();
      const message = [++speaker.sent, 4];
      if (speaker.here) speaker.receive(message);
      else if (speaker.node) speaker.node.port.postMessage(message);
    }
  },
});

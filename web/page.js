// The page around the game: the canvas scaled to the largest size that fits,
// the cover that waits for the player's first key or click (browsers start
// sound only after one), the sound and full-screen buttons, and the start of
// the launcher. The web backend (services/web) draws into the canvas and
// plays through the audio graph made here.
var Module = (function() {
  'use strict';
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const screen = document.getElementById('screen');
  const cover = document.getElementById('cover');
  const coverText = document.getElementById('cover-text');
  const muteButton = document.getElementById('mute');
  const editorButton = document.getElementById('editor');
  // ?edit: the level editor (vortan --edit) on the player's own level pack,
  // the one the menu's "Level editor" opens, kept in the browser's storage
  // with his other files.
  const editing = params.has('edit');
  const PLAYER_FOLDER = VortanStorage.ROOT + '/data/vortan';
  const EDITED_FOLDER = PLAYER_FOLDER + '/my-packs';
  const EDITED_PACK = EDITED_FOLDER + '/my-levels.vortanpack';

  const page = {
    canvas: canvas,
    context: null,
    aspect: 4 / 3,
    integerScaling: false,
    presents: 0,
    firstFrame: null,   // performance.now() of the first picture
    startedAt: null,    // when the launcher started
    status: 'loading',  // loading, waiting (the cover), running, ended
    exitStatus: null,
    // Variables the programs see (test hooks: ?tone-log, ?print-log).
    environment: {},
    // ?measure: every wait of the programs, deadline and return, in seconds,
    // and what the programs cost the page (web_backend.cpp).
    waits: params.has('measure') ? [] : null,
    // (woken: the program's wakes as they come, web_library.js.)
    cost: params.has('measure') ? {presents: 0, wakes: 0, woken: 0, runMs: 0, presentMs: 0} : null,
    // ?downloads: a copy of each file the program offered as a download.
    shared: params.has('downloads') ? [] : null,
    presentTimes: params.has('measure') ? [] : null,  // performance.now() of each present
    frameDelays: params.has('measure') ? [] : null,   // web_library.js
    // ?listen: what leaves the page's sound output (after the mute button),
    // and the speaker's own loudest sample (soundPeak).
    heard: params.has('listen') ? {peak: 0, buffers: 0} : null,
    audioContext: null,
    audioOutput: null,
    speakerModule: null,  // the speaker's worklet loaded: its WebAssembly
    speaker: null,        // the speaker's state (web_library.js)
    soundPeak: 0,         // ?listen: the loudest sample the speaker played
    muted: false,
    textWanted: false,  // the program waits for a typed line (touch.js offers its keyboard)
    files: null,        // the player's folder (storage.js)
  };
  if (params.has('tone-log')) page.environment['VORTAN_TONE_LOG'] = '/tmp/tones.log';
  if (params.has('print-log')) page.environment['VORTAN_PRINT_LOG'] = '/tmp/prints.log';

  page.presented = function() {
    page.presents++;
    if (page.cost) page.cost.presents = page.presents;
    if (page.presentTimes) page.presentTimes.push(performance.now());
    if (page.firstFrame === null) page.firstFrame = performance.now();
  };

  function layout() {
    const area = screen.getBoundingClientRect();
    let width = Math.min(area.width, area.height * page.aspect);
    if (page.integerScaling && width >= 320) width = 320 * Math.floor(width / 320);
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor(width / page.aspect) + 'px';
  }
  page.setShape = function(aspect, integerScaling, fullscreen) {
    page.aspect = aspect;
    page.integerScaling = integerScaling;
    layout();
    if (fullscreen && !document.fullscreenElement) page.toggleFullscreen();
  };
  page.toggleFullscreen = function() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screen.requestFullscreen) {
      screen.requestFullscreen().catch(function() {});
    }
  };
  window.addEventListener('resize', layout);
  // The area changes without the window too: the touch controls shown, the
  // on-screen keyboard opened.
  if (window.ResizeObserver) new ResizeObserver(layout).observe(screen);
  document.addEventListener('fullscreenchange', layout);
  layout();

  function showMute() {
    muteButton.textContent = page.muted ? 'Sound off' : 'Sound on';
    muteButton.setAttribute('aria-pressed', String(page.muted));
    if (page.audioOutput) page.audioOutput.gain.value = page.muted ? 0 : 1;
  }
  // The player's folder reads and keeps the mute (storage.js).
  page.setMuted = function(muted) {
    page.muted = muted;
    showMute();
  };
  muteButton.addEventListener('click', function() {
    page.setMuted(!page.muted);
    if (page.keepMuted) page.keepMuted(page.muted);
    muteButton.blur();
  });
  document.getElementById('fullscreen').addEventListener('click', function(event) {
    page.toggleFullscreen();
    event.currentTarget.blur();
  });

  // ?listen: the loudest sample that the output has played, and how many
  // buffers it has played.
  function listen(context, output) {
    const tap = context.createScriptProcessor(1024, 1, 1);
    tap.onaudioprocess = function(event) {
      const samples = event.inputBuffer.getChannelData(0);
      for (let i = 0; i < samples.length; i++) page.heard.peak = Math.max(page.heard.peak, Math.abs(samples[i]));
      page.heard.buffers++;
      event.outputBuffer.getChannelData(0).fill(0);
    };
    output.connect(tap);
    tap.connect(context.destination);  // silent; a tap runs only when it leads somewhere
    // The loudest sample the speaker itself played (before the mute button).
    page.listenToSpeaker = function(speaker) {
      const speakerTap = context.createScriptProcessor(1024, 1, 1);
      speakerTap.onaudioprocess = function(event) {
        const samples = event.inputBuffer.getChannelData(0);
        for (let i = 0; i < samples.length; i++) page.soundPeak = Math.max(page.soundPeak, Math.abs(samples[i]));
        event.outputBuffer.getChannelData(0).fill(0);
      };
      speaker.connect(speakerTap);
      speakerTap.connect(context.destination);
    };
  }

  // The key that lifts the cover is not the game's: its key-up is kept from
  // the game too.
  let startKey = null;
  function start(event) {
    if (page.status !== 'loading' && page.status !== 'waiting') return;
    if (!page.audioContext && window.AudioContext) {
      page.audioContext = new AudioContext();
      page.audioOutput = page.audioContext.createGain();
      page.audioOutput.connect(page.audioContext.destination);
      if (page.heard) listen(page.audioContext, page.audioOutput);
      page.audioContext.resume();
      // The speaker's worklet and its WebAssembly (services/web).
      if (page.audioContext.audioWorklet) {
        page.speakerModule = Promise.all([
          page.audioContext.audioWorklet.addModule('vortan-speaker.js'),
          fetch('vortan-speaker.wasm').then(function(response) { return response.arrayBuffer(); }),
        ]).then(function(loaded) { return loaded[1]; });
      }
      showMute();
    }
    if (event && event.type === 'keydown') startKey = event.code;
    if (event) event.preventDefault();
    page.wanted = true;
    run();
  }
  function run() {
    if (!page.wanted || page.status !== 'waiting') return;
    page.status = 'running';
    cover.hidden = true;
    page.startedAt = performance.now();
    // The launcher's options from the address: ?arg=--skip-intro&arg=...
    if (editing) Module.FS.mkdirTree(EDITED_FOLDER);
    const words = ['vortan'].concat(editing ? ['--edit', EDITED_PACK] : [], params.getAll('arg'));
    const argv = Module._malloc(4 * (words.length + 1));
    words.forEach(function(word, i) { Module.HEAP32[(argv >> 2) + i] = Module.allocateUTF8(word); });
    Module.HEAP32[(argv >> 2) + words.length] = 0;
    Module.ccall('main', 'number', ['number', 'number'], [words.length, argv], {async: true}).then(function(status) {
      page.exitStatus = status;
      // The editor left with Esc: back to the game.
      if (editing && status === 0) switchEditor(false);
      else end('Vortan has ended. Reload the page to play again.');
    }, function(error) {
      end('Vortan stopped: ' + error);
    });
  }
  function end(text) {
    page.status = 'ended';
    coverText.textContent = text;
    cover.hidden = false;
  }
  cover.addEventListener('click', start);
  // A tap: browsers allow sound from the finger's lifting, not its landing.
  cover.addEventListener('pointerup', function(event) {
    if (event.pointerType !== 'mouse') start(event);
  });
  window.addEventListener('keydown', function(event) {
    if (page.status === 'loading' || page.status === 'waiting') start(event);
  }, true);
  window.addEventListener('keyup', function(event) {
    if (startKey !== null && event.code === startKey) {
      startKey = null;
      event.stopImmediatePropagation();
    }
  }, true);

  // The page between the game and the level editor: it loads again with or
  // without ?edit once the player's files are saved. What a running game
  // or editor has not saved is lost, so the player is asked first.
  function switchEditor(edit) {
    const next = new URLSearchParams(location.search);
    if (edit) next.set('edit', '');
    else next.delete('edit');
    const go = function() {
      if (page.files && page.files.busy()) return setTimeout(go, 20);
      location.search = next.toString();
    };
    go();
  }
  editorButton.textContent = editing ? 'Back to the game' : 'Level editor';
  editorButton.addEventListener('click', function(event) {
    event.currentTarget.blur();
    const question = editing ? 'Leave the level editor? What is not saved (S) is lost.'
                             : 'Leave the game for the level editor? What the game has not saved is lost.';
    if (page.status === 'running' && !window.confirm(question)) return;
    switchEditor(!editing);
  });

  // The game's files kept on the device, for the next visit and for play
  // without a network (service-worker.js); browsers allow it only on https
  // and on this machine's own addresses.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('service-worker.js').catch(function(error) {
      console.warn('vortan: the game is not kept for offline play: ' + error);
    });
  }

  // A level pack chosen from the player's files goes into the folder "packs"
  // of the player's folder, where the launcher checks and installs it: as it
  // starts, or when its menu next looks. What the launcher says of it is
  // shown under the bar.
  const packFile = document.getElementById('pack-file');
  const packStatus = document.getElementById('pack-status');
  const PACK_FOLDER = PLAYER_FOLDER + '/packs';
  function dropPack(name, bytes) {
    const FS = Module.FS;
    let path = '';
    for (const part of PACK_FOLDER.split('/').slice(1)) {
      path += '/' + part;
      if (!FS.analyzePath(path).exists) FS.mkdir(path);
    }
    let file = name.replace(/[^A-Za-z0-9._-]/g, '_');
    if (!/\.vortanpack$/.test(file)) file += '.vortanpack';
    FS.writeFile(PACK_FOLDER + '/' + file, bytes);
    packStatus.textContent = file + (page.status === 'running' ? ' is checked and installed at the menu' :
                                                                  ' is checked and installed as Vortan starts');
  }
  packFile.addEventListener('change', function() {
    const file = packFile.files[0];
    packFile.value = '';
    if (!file) return;
    file.arrayBuffer().then(function(buffer) {
      // The player's folder is read from the browser's storage first.
      const whenReady = function() {
        if (!Module.FS || !page.files || page.files.state === 'loading') return setTimeout(whenReady, 50);
        if (page.files.state === 'damaged') {
          packStatus.textContent = 'The pack cannot be added: your files in this browser cannot be read.';
          return;
        }
        // Only what the page can keep and read back (storage.js).
        const full = page.files.roomFor(buffer.byteLength);
        if (full) {
          packStatus.textContent = full;
          return;
        }
        dropPack(file.name, new Uint8Array(buffer));
      };
      whenReady();
    });
  });
  let packReport = false;
  function reported(text) {
    if (/^vortan: .*\.vortanpack: |^vortan: (installed|updated) "/.test(text)) {
      packStatus.textContent = text.replace(/^vortan: /, '');
      packReport = true;
    } else if (packReport && text.startsWith('  ')) {
      packStatus.textContent += '\n' + text;
    } else {
      packReport = false;
    }
  }

  return {
    noInitialRun: true,
    vortanPage: page,
    print: function(text) { console.log(text); },
    printErr: function(text) {
      console.warn(text);
      reported(text);
    },
    onRuntimeInitialized: function() {
      page.status = 'waiting';
      coverText.textContent = 'Click, tap or press a key to start' + (editing ? ' the level editor' : '');
      run();
    },
    onAbort: function(what) { end('Vortan stopped: ' + what); },
  };
})();

// The player's folder (/player: saves, progress, speed, settings, the page's
// mute) kept in the browser's IndexedDB, one record a file or folder keyed
// by its path: {timestamp: Date, mode, contents: bytes (files only)}, the
// layout Emscripten's IDBFS used, so the files of earlier visits are read
// as they are.
//
// - Everything read from the storage is checked; a folder that cannot be
//   read whole is never written over: the page says so and offers to
//   download what it holds or to start afresh, the player's choice.
// - A record is rewritten only while it is still what this tab read (its
//   timestamp and contents, checked in the transaction that writes): a file
//   another tab changed since is never written over. The tab then stops
//   saving and says so; a tab told that another one saved stops at once.
// - One transaction for all that changed: a save that fails (a full
//   storage, an aborted transaction, no storage) leaves every record as it
//   was; the page says so, the game goes on and the next change saves all.
// - The whole folder can be downloaded as one file and loaded back.
var VortanStorage = (function() {
  'use strict';
  const ROOT = '/player';
  const DATABASE = '/player';
  const DATABASE_VERSION = 21;
  const STORE = 'FILE_DATA';
  const TYPE_BITS = 0o170000;
  const FOLDER_TYPE = 0o040000;
  const FILE_TYPE = 0o100000;
  const FOLDER_MODE = FOLDER_TYPE | 0o777;
  const FILE_MODE = FILE_TYPE | 0o666;
  // The bounds of what is read: a file as large as the desktop reads one,
  // the whole folder, and a file of downloaded files.
  const FILE_BYTES = 1 << 20;
  const ENTRIES = 256;
  const NAME_LENGTH = 200;
  const DOWNLOAD_BYTES = 8 << 20;
  const DOWNLOAD_FORMAT = 'vortan player files';
  const MUTE_FILE = ROOT + '/page.cfg';

  // ---- Untrusted records ----------------------------------------------

  // The name inside the folder of a stored key, or null.
  function nameOf(key) {
    if (typeof key !== 'string' || !key.startsWith(ROOT + '/')) return null;
    const name = key.slice(ROOT.length + 1);
    return validName(name) ? name : null;
  }

  function validName(name) {
    if (typeof name !== 'string' || name.length === 0 || name.length > NAME_LENGTH) return false;
    return name.split('/').every((part) => part !== '' && part !== '.' && part !== '..' && !/[\0\\]/.test(part));
  }

  // Bytes of a stored file (IDBFS kept them as a typed array), or null.
  function bytesOf(contents) {
    if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
    if (ArrayBuffer.isView(contents) && !(contents instanceof DataView) && contents.BYTES_PER_ELEMENT === 1) {
      return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
    }
    return null;
  }

  // The time of a stored timestamp, or null when it is not a date.
  function stampOf(timestamp) {
    return timestamp instanceof Date && Number.isFinite(timestamp.getTime()) ? timestamp.getTime() : null;
  }

  function kindOf(value) {
    if (value === null || typeof value !== 'object' || !Number.isInteger(value.mode)) return null;
    if ((value.mode & TYPE_BITS) === FOLDER_TYPE) return 'folder';
    if ((value.mode & TYPE_BITS) === FILE_TYPE) return 'file';
    return null;
  }

  // A stored record as {name, contents (null for a folder), stamp}, or
  // {name, problem}.
  function readRecord(key, value) {
    const name = nameOf(key);
    if (name === null) return {name: String(key).slice(0, 80), problem: 'a name outside the folder'};
    const kind = kindOf(value);
    if (kind === null) return {name, problem: 'neither a file nor a folder'};
    const stamp = stampOf(value.timestamp);
    if (kind === 'folder') return {name, contents: null, stamp};
    const contents = bytesOf(value.contents);
    if (contents === null) return {name, problem: 'its contents are not bytes'};
    if (contents.length > FILE_BYTES) return {name, problem: 'larger than 1 MiB'};
    return {name, contents, stamp};
  }

  // The problems of a folder of entries {name, contents}: too many, or a
  // file with something inside it.
  function shapeProblems(entries) {
    if (entries.length > ENTRIES) return [`more than ${ENTRIES} files`];
    const files = new Set(entries.filter((e) => e.contents !== null).map((e) => e.name));
    const problems = [];
    for (const entry of entries) {
      const parts = entry.name.split('/');
      for (let i = 1; i < parts.length; i++) {
        if (files.has(parts.slice(0, i).join('/'))) problems.push(`${entry.name}: inside a file`);
      }
    }
    return problems;
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  }

  // True when the stored value is still what this tab read (`known`, or
  // nothing when undefined).
  function unchanged(value, known) {
    if (known === undefined) return value === undefined;
    if (value === undefined) return false;
    const kind = kindOf(value);
    if (stampOf(value.timestamp) !== known.stamp) return false;
    if (known.contents === null) return kind === 'folder';
    const contents = kind === 'file' ? bytesOf(value.contents) : null;
    return contents !== null && sameBytes(contents, known.contents);
  }

  // ---- The database ---------------------------------------------------

  function failure(error) {
    if (error && error.name) return error.name + (error.message ? ': ' + error.message : '');
    return String(error || 'the browser gave no reason');
  }

  function open() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(DATABASE, DATABASE_VERSION);
      } catch (error) {
        resolve({failed: failure(error)});
        return;
      }
      request.onupgradeneeded = () => {
        const database = request.result;
        const store = database.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE)
                                                                 : database.createObjectStore(STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = () => {
        const database = request.result;
        // A newer page asking for the database gets it; this one then
        // reports its saves as failed.
        database.onversionchange = () => database.close();
        resolve({database});
      };
      request.onerror = (event) => {
        event.preventDefault();
        resolve({failed: failure(request.error)});
      };
      request.onblocked = () => resolve({failed: 'the storage is held by an older page of Vortan in another tab'});
    });
  }

  // Every record: {records: [[key, value]]} or {failed}.
  function readAll(database) {
    return new Promise((resolve) => {
      const records = [];
      try {
        const transaction = database.transaction(STORE, 'readonly');
        const cursor = transaction.objectStore(STORE).openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (!at) return;
          if (records.length > ENTRIES) {
            transaction.abort();
            return;
          }
          records.push([at.key, at.value]);
          at.continue();
        };
        transaction.oncomplete = () => resolve({records});
        transaction.onabort = () => {
          if (records.length > ENTRIES) resolve({records});
          else resolve({failed: failure(transaction.error)});
        };
      } catch (error) {
        resolve({failed: failure(error)});
      }
    });
  }

  // Writes what differs between `local` (name -> bytes, or null for a
  // folder) and `known` (name -> {contents, stamp}: what is stored, as this
  // tab read or wrote it) in one transaction, if every record it changes is
  // still as known. Resolves to {stamps} (name -> the new stamp; null for a
  // removal), {conflict: name} or {failed}.
  function commit(database, known, local) {
    const writes = [];
    const removals = [];
    for (const [name, contents] of local) {
      const before = known.get(name);
      if (before === undefined || (before.contents === null) !== (contents === null) ||
          (contents !== null && !sameBytes(before.contents, contents))) {
        writes.push(name);
      }
    }
    for (const name of known.keys()) {
      if (!local.has(name)) removals.push(name);
    }
    if (writes.length === 0 && removals.length === 0) return Promise.resolve({stamps: new Map()});
    return new Promise((resolve) => {
      const names = writes.concat(removals);
      const stamps = new Map();
      let conflict = null;
      let checked = 0;
      let transaction;
      try {
        transaction = database.transaction(STORE, 'readwrite');
      } catch (error) {
        resolve({failed: failure(error)});
        return;
      }
      transaction.oncomplete = () => resolve({stamps});
      transaction.onabort = () => resolve(conflict !== null ? {conflict} : {failed: failure(transaction.error)});
      const store = transaction.objectStore(STORE);
      const write = () => {
        const now = Date.now();
        for (const name of writes) {
          const before = known.get(name);
          const stamp = Math.max(now, before && before.stamp !== null ? before.stamp + 1 : 0);
          const contents = local.get(name);
          const value = contents === null ? {timestamp: new Date(stamp), mode: FOLDER_MODE}
                                          : {timestamp: new Date(stamp), mode: FILE_MODE, contents};
          store.put(value, ROOT + '/' + name);
          stamps.set(name, stamp);
        }
        for (const name of removals) {
          store.delete(ROOT + '/' + name);
          stamps.set(name, null);
        }
      };
      try {
        for (const name of names) {
          const request = store.get(ROOT + '/' + name);
          request.onsuccess = () => {
            if (conflict !== null) return;
            if (!unchanged(request.result, known.get(name))) {
              conflict = name;
              transaction.abort();
              return;
            }
            if (++checked === names.length) {
              try {
                write();
              } catch (error) {
                transaction.abort();
              }
            }
          };
        }
      } catch (error) {
        try {
          transaction.abort();
        } catch (ignored) {
          // already ended
        }
        resolve({failed: failure(error)});
      }
    });
  }

  // Replaces every record by `entries` ({name, contents}); resolves to
  // null or the failure.
  function replaceAll(database, entries) {
    return new Promise((resolve) => {
      try {
        const transaction = database.transaction(STORE, 'readwrite');
        const store = transaction.objectStore(STORE);
        store.clear();
        const stamp = new Date();
        for (const entry of entries) {
          store.put(entry.contents === null ? {timestamp: stamp, mode: FOLDER_MODE}
                                            : {timestamp: stamp, mode: FILE_MODE, contents: entry.contents},
                    ROOT + '/' + entry.name);
        }
        transaction.oncomplete = () => resolve(null);
        transaction.onabort = () => resolve(failure(transaction.error));
      } catch (error) {
        resolve(failure(error));
      }
    });
  }

  // ---- The download file ----------------------------------------------

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function downloadText(entries) {
    const files = {};
    for (const entry of entries) {
      if (entry.contents !== null) files[entry.name] = toBase64(entry.contents);
    }
    return JSON.stringify({format: DOWNLOAD_FORMAT, version: 1, files}, null, 1);
  }

  // The entries of a downloaded file's text, or {problem}.
  function readDownload(text) {
    let data;
    try {
      data = JSON.parse(text);
    } catch (error) {
      return {problem: 'it is not JSON'};
    }
    if (data === null || typeof data !== 'object' || data.format !== DOWNLOAD_FORMAT || data.version !== 1 ||
        data.files === null || typeof data.files !== 'object' || Array.isArray(data.files)) {
      return {problem: 'it does not say it holds Vortan\'s files'};
    }
    const entries = [];
    const folders = new Set();
    for (const name of Object.keys(data.files)) {
      if (!validName(name)) return {problem: `a file has a name outside the folder: ${name.slice(0, 80)}`};
      const value = data.files[name];
      let contents = null;
      try {
        if (typeof value === 'string') contents = Uint8Array.from(atob(value), (c) => c.charCodeAt(0));
      } catch (error) {
        // not base64
      }
      if (contents === null) return {problem: `${name}: its contents cannot be read`};
      if (contents.length > FILE_BYTES) return {problem: `${name}: larger than 1 MiB`};
      entries.push({name, contents});
      const parts = name.split('/');
      for (let i = 1; i < parts.length; i++) folders.add(parts.slice(0, i).join('/'));
    }
    for (const folder of folders) {
      if (!(folder in data.files)) entries.push({name: folder, contents: null});
    }
    const problems = shapeProblems(entries);
    if (problems.length > 0) return {problem: problems[0]};
    return {entries};
  }

  function stampText() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}` +
           two(d.getSeconds());
  }

  function offerDownload(entries) {
    const blob = new Blob([downloadText(entries)], {type: 'application/json'});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = `vortan-files-${stampText()}.json`;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  }

  // ---- What the page tells the player ---------------------------------

  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const noticeActions = document.getElementById('notice-actions');

  // Shows `text` with buttons [label, action name, function]; a notice
  // without buttons of its own can be put away.
  function say(text, actions) {
    noticeText.textContent = text;
    noticeActions.replaceChildren();
    for (const [label, name, act] of actions || [['OK', 'close', quiet]]) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.action = name;
      button.addEventListener('click', function(event) {
        event.currentTarget.blur();
        act();
      });
      noticeActions.appendChild(button);
    }
    notice.hidden = false;
  }
  function quiet() {
    notice.hidden = true;
    noticeText.textContent = '';
  }

  // ---- The player's folder in the page --------------------------------
  // `fs` is Emscripten's file system with the folder at /player.

  function attach(fs, page, whenReady) {
    const files = {state: 'loading', saves: 0, saving: false, again: false, failed: false};
    files.busy = function() { return files.saving || files.again; };
    page.files = files;
    let database = null;
    const known = new Map();
    const tab = Math.random().toString(36).slice(2);
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('vortan-player-files') : null;

    function local() {
      const entries = new Map();
      (function walk(folder, prefix) {
        for (const name of fs.readdir(folder)) {
          if (name === '.' || name === '..') continue;
          const path = folder + '/' + name;
          const mode = fs.stat(path).mode;
          if (fs.isDir(mode)) {
            entries.set(prefix + name, null);
            walk(path, prefix + name + '/');
          } else if (fs.isFile(mode)) {
            entries.set(prefix + name, fs.readFile(path));
          }
        }
      })(ROOT, '');
      return entries;
    }

    function stopSaving(text) {
      files.state = 'stale';
      say(text);
    }

    async function save() {
      try {
        do {
          files.again = false;
          const wanted = local();
          const result = await commit(database, known, wanted);
          if (files.state !== 'ready') break;
          if (result.conflict !== undefined) {
            stopSaving(`This tab can no longer save: ${result.conflict} was changed in another tab after this ` +
                       'one read it, and is kept as that tab left it. Reload the page to play on with it.');
          } else if (result.failed !== undefined) {
            failed(result.failed);
          } else {
            for (const [name, stamp] of result.stamps) {
              if (stamp === null) known.delete(name);
              else known.set(name, {contents: wanted.get(name), stamp});
            }
            files.saves++;
            if (result.stamps.size > 0 && channel) channel.postMessage({tab});
            if (files.failed) {
              files.failed = false;
              quiet();
            }
          }
        } while (files.again && files.state === 'ready');
      } catch (error) {
        failed(failure(error));
      } finally {
        files.saving = false;
      }
    }
    function failed(reason) {
      files.failed = true;
      say(`Your last change could not be saved in this browser (${reason}). The saved files are as they ` +
          'were before it; the game goes on, and the next change saves everything again.');
    }

    function changed() {
      if (files.state !== 'ready') return;
      if (files.saving) {
        files.again = true;
        return;
      }
      files.saving = true;
      // After the program's operation (a save writes, removes and renames)
      // has ended: it runs until its next wait.
      setTimeout(save, 0);
    }
    if (channel) {
      channel.onmessage = function(event) {
        if (files.state !== 'ready' || !event.data || event.data.tab === tab) return;
        stopSaving('Vortan was saved in another tab, so this tab no longer saves (it would write over that ' +
                   'save). Reload the page to play on with the files saved there.');
      };
    }

    // Puts the entries into the page's folder; they are what is stored.
    function populate(entries) {
      const sorted = entries.slice().sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
      for (const entry of sorted) {
        const path = ROOT + '/' + entry.name;
        if (entry.contents === null) fs.mkdirTree(path);
        else {
          fs.mkdirTree(path.slice(0, path.lastIndexOf('/')));
          fs.writeFile(path, entry.contents);
        }
      }
      for (const entry of sorted) known.set(entry.name, {contents: entry.contents, stamp: entry.stamp});
    }

    function ready(state) {
      files.state = state;
      readMute();
      whenReady();
    }

    async function load() {
      if (typeof indexedDB === 'undefined' || indexedDB === null) return unavailable('this browser has no storage');
      const opened = await open();
      if (opened.failed) return unavailable(opened.failed);
      database = opened.database;
      const read = await readAll(database);
      if (read.failed) return unavailable(read.failed);
      const entries = [];
      const problems = [];
      for (const [key, value] of read.records) {
        const entry = readRecord(key, value);
        if (entry.problem) problems.push(`${entry.name}: ${entry.problem}`);
        else entries.push(entry);
      }
      problems.push(...shapeProblems(entries));
      if (problems.length > 0) return damaged(read.records, problems);
      populate(entries);
      ready('ready');
    }

    function unavailable(reason) {
      say(`Your files are not kept in this browser (${reason}; a private window?): saves, progress and ` +
          'settings last while the page is open. "Download saves" keeps them in a file.');
      ready('unavailable');
    }

    // Nothing is written and the game does not start until the player
    // chooses.
    function damaged(records, problems) {
      files.state = 'damaged';
      const readable = [];
      for (const [key, value] of records) {
        const name = nameOf(key);
        const contents = value !== null && typeof value === 'object' ? bytesOf(value.contents) : null;
        if (name !== null && contents !== null && contents.length <= FILE_BYTES) readable.push({name, contents});
      }
      const shown = problems.slice(0, 3).join('; ') + (problems.length > 3 ? '; ...' : '');
      say(`Your saved files in this browser cannot be read whole (${shown}). Nothing is written over them. ` +
          'Download what can be read (to load it later, here or elsewhere), or start afresh with new files.',
          [['Download them', 'export', () => offerDownload(readable)], ['Start afresh', 'fresh', async () => {
            const problem = await replaceAll(database, []);
            if (problem) {
              say(`The files could not be removed (${problem}).`);
              return;
            }
            quiet();
            ready('ready');
          }]]);
    }

    // ---- The page's mute, a file of the folder ----
    function readMute() {
      try {
        if (!fs.analyzePath(MUTE_FILE).exists) return;
        const text = new TextDecoder().decode(fs.readFile(MUTE_FILE));
        if (/^muted = yes\s*$/.test(text)) page.setMuted(true);
      } catch (error) {
        // a folder in its place: not muted
      }
    }
    page.keepMuted = function(muted) {
      if (files.state === 'loading' || files.state === 'damaged') return;
      fs.writeFile(MUTE_FILE, `muted = ${muted ? 'yes' : 'no'}\n`);
      changed();
    };

    // ---- The download and the loading of one ----
    document.getElementById('export').addEventListener('click', function(event) {
      event.currentTarget.blur();
      if (files.state === 'loading' || files.state === 'damaged') return;
      offerDownload(Array.from(local(), ([name, contents]) => ({name, contents})));
    });
    const chooser = document.getElementById('import-file');
    document.getElementById('import').addEventListener('click', function(event) {
      event.currentTarget.blur();
      chooser.click();
    });
    chooser.addEventListener('change', async function() {
      const file = chooser.files[0];
      chooser.value = '';
      if (!file) return;
      if (file.size > DOWNLOAD_BYTES) {
        say('This file is not a download of Vortan\'s files: it is too large. Nothing was changed.');
        return;
      }
      const read = readDownload(await file.text());
      if (read.problem) {
        say(`This file is not a download of Vortan's files (${read.problem}). Nothing was changed.`);
        return;
      }
      if (database === null) {
        say('The files cannot be loaded: this browser keeps no storage for the page.');
        return;
      }
      const state = files.state;
      files.state = 'replaced';  // nothing more of this tab's is saved
      const problem = await replaceAll(database, read.entries);
      if (problem) {
        files.state = state;
        say(`The files could not be loaded (${problem}). Nothing was changed.`);
        return;
      }
      if (channel) channel.postMessage({tab});
      location.reload();
    });

    // The program's changes to the folder: files written and closed, names
    // made, renamed and removed.
    const inFolder = (path) => typeof path === 'string' && path.startsWith(ROOT + '/');
    const close = fs.close;
    fs.close = function(stream) {
      const wrote = inFolder(stream.path) && (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      const result = close.apply(this, arguments);
      if (wrote) changed();
      return result;
    };
    for (const name of ['rename', 'unlink', 'rmdir', 'mkdir']) {
      const change = fs[name];
      fs[name] = function(path) {
        const result = change.apply(this, arguments);
        if (inFolder(path)) changed();
        return result;
      };
    }
    load();
  }

  return {attach, ROOT};
})();

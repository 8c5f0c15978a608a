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
// - One set of bounds for the folder (FILE_BYTES, ENTRIES, FOLDER_BYTES):
//   nothing past them is written (a save, a pack added, a loaded file), so
//   whatever is kept is read back whole, downloaded whole and loaded back.
// - The whole folder can be downloaded as one file and loaded back. Loading
//   one in place of files it would replace or remove first says which and
//   asks; it writes only if they are still as shown.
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
  // The bounds of the player's folder, one set for all: the page never
  // writes a folder past them (a save, a loaded file, a pack added) and reads
  // every folder within them (the storage, a downloaded file), so whatever
  // it keeps it reads back whole, downloads whole and loads back. Room for a
  // hundred packs of thirty levels.
  const FILE_BYTES = 1 << 20;
  const ENTRIES = 4096;
  const FOLDER_BYTES = 32 << 20;
  const NAME_LENGTH = 200;
  const BOUNDS_TEXT = `at most ${ENTRIES} files and folders, ${FOLDER_BYTES >> 20} MiB in all`;
  // The largest download of such a folder: its bytes in base64, each name
  // as JSON writes it (a character as up to six bytes) in its line.
  const DOWNLOAD_BYTES = Math.ceil(FOLDER_BYTES / 3) * 4 + ENTRIES * (6 * NAME_LENGTH + 16) + 1024;
  // The most one added pack makes of a file of `bytes`: the file dropped,
  // the pack's folders, its levels (at most 34), its own copy and a new
  // player's files; its levels as long as the pack with every line end
  // written as two bytes.
  const PACK_ENTRIES = 48;
  const packBytes = (bytes) => 4 * bytes + (64 << 10);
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

  // A stored key as a text to look it up by (a key of another type than a
  // text is a damaged record's).
  function keyText(key) {
    return typeof key === 'string' ? key : '\0' + Object.prototype.toString.call(key) + String(key);
  }

  // What the stored records hold: {entries (the records read, {name,
  // contents, stamp}), problems, expected (keyText -> each record read, for
  // replaceAll)}.
  function examine(records) {
    const entries = [];
    const problems = [];
    const expected = new Map();
    for (const [key, value] of records) {
      const entry = readRecord(key, value);
      expected.set(keyText(key), entry);
      if (entry.problem) problems.push(`${entry.name}: ${entry.problem}`);
      else entries.push(entry);
    }
    problems.push(...folderProblems(entries));
    return {entries, problems, expected};
  }

  // The problems of a folder of entries {name, contents (null for a
  // folder)} against the bounds: too many, too large, a name or a file the
  // page does not keep, a file with something inside it.
  function folderProblems(entries) {
    if (entries.length > ENTRIES) return [`more than ${ENTRIES} files and folders`];
    const problems = [];
    let bytes = 0;
    for (const entry of entries) {
      if (!validName(entry.name)) problems.push(`${String(entry.name).slice(0, 80)}: a name the page does not keep`);
      else if (entry.contents !== null && entry.contents.length > FILE_BYTES) problems.push(`${entry.name}: larger than 1 MiB`);
      if (entry.contents !== null) bytes += entry.contents.length;
    }
    if (bytes > FOLDER_BYTES) problems.unshift(`more than ${FOLDER_BYTES >> 20} MiB`);
    const files = new Set(entries.filter((e) => e.contents !== null).map((e) => e.name));
    for (const entry of entries) {
      const parts = String(entry.name).split('/');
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

  // Every record: {records: [[key, value]]} or {failed}. All of them, also
  // past the bounds (the browser's quota bounds them), so that a folder
  // over them is still downloaded whole.
  function readAll(database) {
    return new Promise((resolve) => {
      const records = [];
      try {
        const transaction = database.transaction(STORE, 'readonly');
        const cursor = transaction.objectStore(STORE).openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (!at) return;
          records.push([at.key, at.value]);
          at.continue();
        };
        transaction.oncomplete = () => resolve({records});
        transaction.onabort = () => resolve({failed: failure(transaction.error)});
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

  // Replaces every record by `entries` ({name, contents}) if the records
  // are still `expected` (key -> what readRecord made of it, as the player
  // was shown them). Resolves to null, {changed: true} or {failed}.
  function replaceAll(database, expected, entries) {
    return new Promise((resolve) => {
      let changed = false;
      try {
        const transaction = database.transaction(STORE, 'readwrite');
        const store = transaction.objectStore(STORE);
        const stamp = new Date();
        const replace = () => {
          store.clear();
          for (const entry of entries) {
            store.put(entry.contents === null ? {timestamp: stamp, mode: FOLDER_MODE}
                                              : {timestamp: stamp, mode: FILE_MODE, contents: entry.contents},
                      ROOT + '/' + entry.name);
          }
        };
        let seen = 0;
        const cursor = store.openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (!at) {
            if (seen !== expected.size) {
              changed = true;
              transaction.abort();
            } else {
              replace();
            }
            return;
          }
          const before = expected.get(keyText(at.key));
          seen++;
          if (before === undefined || (!before.problem && !unchanged(at.value, before))) {
            changed = true;
            transaction.abort();
            return;
          }
          at.continue();
        };
        transaction.oncomplete = () => resolve(null);
        transaction.onabort = () => resolve(changed ? {changed} : {failed: failure(transaction.error)});
      } catch (error) {
        resolve({failed: failure(error)});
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
    const problems = folderProblems(entries);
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
    const listed = (entries) => Array.from(entries, ([name, contents]) => ({name, contents}));

    // A tab that no longer saves keeps the player's later changes only in
    // the page: at each one it says so and offers them as a download, so that
    // a reload does not lose them (the editor's work, a game saved here).
    const staleActions = () =>
        [["Download this tab's files", 'export-tab', () => offerDownload(listed(local()))], ['OK', 'close', quiet]];
    let staleReason = '';
    function stopSaving(text) {
      files.state = 'stale';
      staleReason = text;
      say(text, staleActions());
    }
    function changedWhileStale() {
      say(`${staleReason} This tab's last change is not saved either: download this tab's files to keep it ` +
              '("Load saves" takes them back).',
          staleActions());
    }

    async function save() {
      try {
        do {
          files.again = false;
          if (files.state !== 'ready') break;  // a loaded file is being put in place
          const wanted = local();
          const over = folderProblems(listed(wanted));
          if (over.length > 0) {
            files.failed = true;
            say(`Your last change could not be saved in this browser: your files would pass what the page keeps ` +
                `(${over[0]}; ${BOUNDS_TEXT}). The saved files are as they were before it; the game goes on.`);
            break;
          }
          const result = await commit(database, known, wanted);
          if (result.stamps !== undefined) {
            // What is stored now, also when this tab has meanwhile stopped saving.
            for (const [name, stamp] of result.stamps) {
              if (stamp === null) known.delete(name);
              else known.set(name, {contents: wanted.get(name), stamp});
            }
          }
          if (files.state !== 'ready') break;
          if (result.conflict !== undefined) {
            stopSaving(`This tab can no longer save: ${result.conflict} was changed in another tab after this ` +
                       'one read it, and is kept as that tab left it. Reload the page to play on with it.');
          } else if (result.failed !== undefined) {
            failed(result.failed);
          } else {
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
        for (const resolve of idle.splice(0)) resolve();
      }
    }
    // Resolved once no save is under way.
    const idle = [];
    const saved = () => (files.saving ? new Promise((resolve) => idle.push(resolve)) : Promise.resolve());
    function failed(reason) {
      files.failed = true;
      say(`Your last change could not be saved in this browser (${reason}). The saved files are as they ` +
          'were before it; the game goes on, and the next change saves everything again.');
    }

    // Null when the folder has room for a pack of `bytes` more, else why not.
    files.roomFor = function(bytes) {
      const entries = listed(local());
      const total = entries.reduce((sum, e) => sum + (e.contents === null ? 0 : e.contents.length), 0);
      if (entries.length + PACK_ENTRIES <= ENTRIES && total + packBytes(bytes) <= FOLDER_BYTES) return null;
      return `The pack cannot be added: your files in this browser would pass what the page keeps (${BOUNDS_TEXT}; ` +
             `they are ${entries.length} files and folders, ${(total / (1 << 20)).toFixed(1)} MiB).`;
    };

    function changed() {
      if (files.state === 'stale') changedWhileStale();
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
      const stored = examine(read.records);
      if (stored.problems.length > 0) return damaged(read.records, stored);
      populate(stored.entries);
      ready('ready');
    }

    function unavailable(reason) {
      say(`Your files are not kept in this browser (${reason}; a private window?): saves, progress and ` +
          'settings last while the page is open. "Download saves" keeps them in a file.');
      ready('unavailable');
    }

    // The files of stored records that can be read, for a download.
    function readable(records) {
      const entries = [];
      for (const [key, value] of records) {
        const name = nameOf(key);
        const contents = value !== null && typeof value === 'object' ? bytesOf(value.contents) : null;
        if (name !== null && contents !== null && contents.length <= FILE_BYTES) entries.push({name, contents});
      }
      return entries;
    }

    // Nothing is written and the game does not start until the player
    // chooses.
    let showDamaged = null;
    function damaged(records, stored) {
      files.state = 'damaged';
      const problems = stored.problems;
      const shown = problems.slice(0, 3).join('; ') + (problems.length > 3 ? '; ...' : '');
      showDamaged = () => say(
          `Your saved files in this browser cannot be read whole (${shown}). Nothing is written over them. ` +
              'Download what can be read (to load it later, here or elsewhere), or start afresh with new files.',
          [['Download them', 'export', () => offerDownload(readable(records))], ['Start afresh', 'fresh', async () => {
            const result = await replaceAll(database, stored.expected, []);
            if (result) {
              say(result.changed ? 'The files were changed meanwhile (in another tab?) and are kept. Reload the page.'
                                 : `The files could not be removed (${result.failed}).`);
              return;
            }
            quiet();
            ready('ready');
          }]]);
      showDamaged();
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
      const entries = listed(local());
      const over = folderProblems(entries);
      if (over.length > 0) {
        say(`Your files cannot be downloaded whole: they pass what the page loads back (${over[0]}; ${BOUNDS_TEXT}).`);
        return;
      }
      offerDownload(entries);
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
      const download = readDownload(await file.text());
      if (download.problem) {
        say(`This file is not a download of Vortan's files (${download.problem}). Nothing was changed.`);
        return;
      }
      if (database === null) {
        say('The files cannot be loaded: this browser keeps no storage for the page.');
        return;
      }
      // What it would replace, as stored now (another tab may have saved).
      const read = await readAll(database);
      if (read.failed) {
        say(`The files could not be loaded (${read.failed}). Nothing was changed.`);
        return;
      }
      const stored = examine(read.records);
      const lost = losses(stored, download.entries);
      if (lost.length === 0) return loadFiles(stored, download.entries);
      const count = download.entries.filter((e) => e.contents !== null).length;
      say(`Loading ${file.name} puts the ${count} ${count === 1 ? 'file' : 'files'} it holds in place of all your ` +
              `files in this browser. Of yours it replaces or removes: ${lost.join('; ')}. Nothing is changed ` +
              'unless you load it; "Download mine first" keeps yours in a file.',
          [['Download mine first', 'export-mine', () => offerDownload(readable(read.records))],
           ['Load it', 'load', () => loadFiles(stored, download.entries)],
           ['Keep mine', 'keep', () => (files.state === 'damaged' ? showDamaged() : quiet())]]);
    });

    // What of the stored files loading `entries` would lose, for the
    // player: files that differ or are left out, a pack's as the pack.
    function losses(stored, entries) {
      const coming = new Map(entries.map((e) => [e.name, e.contents]));
      const lost = new Set();
      let damagedRecords = stored.expected.size - stored.entries.length;
      for (const entry of stored.entries) {
        if (entry.contents === null) continue;
        const contents = coming.get(entry.name);
        if (contents !== undefined && contents !== null && sameBytes(contents, entry.contents)) continue;
        const pack = /^data\/vortan\/packs\/([^/]+)\/./.exec(entry.name);
        const when = entry.stamp === null ? '' : ` (saved ${new Date(entry.stamp).toLocaleString()})`;
        lost.add(pack ? `the pack folder "${pack[1]}"` : entry.name.replace(/^(data|config)\/vortan\//, '') + when);
      }
      const shown = Array.from(lost).sort();
      const listedLost = shown.slice(0, 8).concat(shown.length > 8 ? [`${shown.length - 8} more`] : []);
      if (damagedRecords > 0) listedLost.push(`${damagedRecords} stored entries that cannot be read`);
      return listedLost;
    }

    // Replaces the stored files by `entries` if they are still `stored`,
    // then starts the page again on them.
    async function loadFiles(stored, entries) {
      const state = files.state;
      files.state = 'replaced';  // no more saves of this tab's begin
      await saved();             // and the one under way has ended
      const result = await replaceAll(database, stored.expected, entries);
      if (result) {
        files.state = state;
        say(result.changed ? 'Your files in this browser were saved meanwhile, so nothing was loaded. Choose the ' +
                                 'file again to see what it would replace now.'
                           : `The files could not be loaded (${result.failed}). Nothing was changed.`);
        if (files.state === 'ready') changed();  // a change of this tab's made meanwhile
        return;
      }
      if (channel) channel.postMessage({tab});
      location.reload();
    }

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

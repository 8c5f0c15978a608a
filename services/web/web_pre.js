// Runs before the programs start: the shipped pictures and levels at /data,
// the player's folder kept in the browser's IndexedDB at /player, saved back
// after every change the programs make to it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  const PLAYER = '/player';
  const page = Module.vortanPage;
  ENV['VORTAN_DATA'] = '/data';
  // The launcher keeps the player's files where the desktop keeps them:
  // $XDG_DATA_HOME/vortan and $XDG_CONFIG_HOME/vortan.
  ENV['XDG_DATA_HOME'] = PLAYER + '/data';
  ENV['XDG_CONFIG_HOME'] = PLAYER + '/config';
  for (const name in page.environment) ENV[name] = page.environment[name];
  FS.mkdir(PLAYER);
  FS.mount(IDBFS, {}, PLAYER);

  // One save to IndexedDB at a time; a change during a save asks for one more.
  const files = {loading: true, saving: false, again: false, saves: 0};
  page.files = files;
  function save() {
    if (files.loading) return;
    if (files.saving) {
      files.again = true;
      return;
    }
    files.saving = true;
    FS.syncfs(false, function(error) {
      files.saving = false;
      if (error) console.error('vortan: the player\'s files were not saved: ' + error);
      else files.saves++;
      if (files.again) {
        files.again = false;
        save();
      }
    });
  }
  files.busy = function() { return files.saving || files.again; };
  const inPlayer = function(path) { return typeof path === 'string' && path.startsWith(PLAYER + '/'); };
  const close = FS.close;
  FS.close = function(stream) {
    const wrote = inPlayer(stream.path) && (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
    const result = close.apply(this, arguments);
    if (wrote) save();
    return result;
  };
  for (const name of ['rename', 'unlink', 'rmdir', 'mkdir']) {
    const change = FS[name];
    FS[name] = function(path) {
      const result = change.apply(this, arguments);
      if (inPlayer(path)) save();
      return result;
    };
  }

  addRunDependency('vortan-player-files');
  FS.syncfs(true, function(error) {
    if (error) console.error('vortan: the player\'s files could not be read: ' + error);
    files.loading = false;
    removeRunDependency('vortan-player-files');
  });
});

// Runs before the programs start: the shipped pictures and levels at /data,
// and the player's folder at /player, kept in the browser's storage by the
// page (web/storage.js); the programs start once it has been read.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  const page = Module.vortanPage;
  ENV['VORTAN_DATA'] = '/data';
  // The launcher keeps the player's files where the desktop keeps them:
  // $XDG_DATA_HOME/vortan and $XDG_CONFIG_HOME/vortan.
  ENV['XDG_DATA_HOME'] = VortanStorage.ROOT + '/data';
  ENV['XDG_CONFIG_HOME'] = VortanStorage.ROOT + '/config';
  for (const name in page.environment) ENV[name] = page.environment[name];
  forgetReplacedFiles();
  FS.mkdir(VortanStorage.ROOT);
  addRunDependency('vortan-player-files');
  VortanStorage.attach(FS, page, function() { removeRunDependency('vortan-player-files'); });
});

// A file renamed over another (every crash-safe write) leaves the file it
// replaced in the table of names of Emscripten's file system, where a lookup
// finds it again once the new one is removed: a file removed after it was
// rewritten would come back, with what it held before. The replaced file
// leaves the table with the rename.
function forgetReplacedFiles() {
  const rename = FS.rename;
  FS.rename = function(oldPath, newPath) {
    let replaced = null;
    try {
      replaced = FS.lookupPath(newPath).node;
    } catch (error) {
      // nothing there yet
    }
    const result = rename.apply(this, arguments);
    if (replaced !== null && FS.lookupPath(newPath).node !== replaced) FS.hashRemoveNode(replaced);
    return result;
  };
}

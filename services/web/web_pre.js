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
  FS.mkdir(VortanStorage.ROOT);
  addRunDependency('vortan-player-files');
  VortanStorage.attach(FS, page, function() { removeRunDependency('vortan-player-files'); });
});

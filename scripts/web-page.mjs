// Puts the page (web/) beside the build for the browser:
// - instructions.html with the README's table of the game's keys (but for
//   the window's own F12 and Alt+Enter: the page says what they do there);
// - the icons, from launcher/icons;
// - service-worker.js, its version the digest of every file it keeps, so
//   that a new build replaces the one kept on a player's device.
//
//   node scripts/web-page.mjs OUTPUT_FOLDER   (scripts/build-web.sh runs it)
import {createHash} from 'node:crypto';
import {copyFileSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const output = resolve(process.argv[2] || join(ROOT, 'build-web/launcher'));
const WINDOW_ONLY = ['`F12`', '`Alt+Enter`'];

const html = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const inline = (text) => html(text).replace(/`([^`]+)`/g, '<code>$1</code>');

// The rows of the README's table under "### Keys in the game".
function keyRows(readme) {
  const section = readme.split('\n### Keys in the game\n')[1];
  if (!section) throw new Error('README.md has no "Keys in the game" table');
  const rows = [];
  for (const line of section.split('\n').slice(1)) {
    if (!line.startsWith('|')) {
      if (rows.length) break;
      continue;
    }
    const cells = line.split('|').slice(1, -1).map((cell) => cell.trim());
    if (cells[0] === 'Key' || /^-+$/.test(cells[0]) || WINDOW_ONLY.includes(cells[0])) continue;
    rows.push(cells);
  }
  return rows;
}

function instructions() {
  const rows = keyRows(readFileSync(join(ROOT, 'README.md'), 'utf8'));
  const table = rows.map(([key, what]) => `<tr><td>${inline(key)}</td><td>${inline(what)}</td></tr>`).join('\n');
  const page = readFileSync(join(ROOT, 'web/instructions.html'), 'utf8');
  if (!page.includes('<!-- keys -->')) throw new Error('web/instructions.html has no <!-- keys --> mark');
  return page.replace('<!-- keys -->', table);
}

mkdirSync(join(output, 'icons'), {recursive: true});
const kept = {};
for (const file of ['index.html', 'style.css', 'page.js', 'storage.js', 'touch.js', 'manifest.json']) {
  kept[file] = readFileSync(join(ROOT, 'web', file));
}
kept['instructions.html'] = Buffer.from(instructions());
for (const size of [16, 32, 48, 64, 128, 192, 256, 512]) {
  kept[`icons/vortan-${size}.png`] = readFileSync(join(ROOT, `launcher/icons/vortan-${size}.png`));
}
const digest = createHash('sha256');
for (const [file, bytes] of Object.entries(kept)) {
  writeFileSync(join(output, file), bytes);
  digest.update(file).update(bytes);
}
for (const file of ['vortan.js', 'vortan.wasm', 'vortan.data', 'vortan-speaker.js', 'vortan-speaker.wasm']) digest.update(file).update(readFileSync(join(output, file)));
const version = digest.digest('hex').slice(0, 16);
writeFileSync(join(output, 'service-worker.js'),
              `const VERSION = '${version}';\n` + readFileSync(join(ROOT, 'web/service-worker.js'), 'utf8'));
console.log(`the page written to ${output} (version ${version})`);

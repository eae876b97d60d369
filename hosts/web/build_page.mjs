// The last step of `make web`, after the page's files are in BUILD_WEB:
//
//   node hosts/web/build_page.mjs BUILD_WEB
//
// writes the size of vardeln.wasm into index.html (its download's progress bar) and the
// service worker sw.js with the list of the page's files and the build's name, a digest of
// them all, so that every change to any file is a new worker with a cache of its own.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const root = process.argv[2];
if (!root) {
  console.error('usage: node hosts/web/build_page.mjs BUILD_WEB');
  process.exit(2);
}
// Not the page's: node's entry point, and the worker itself.
const NOT_CACHED = new Set(['vardeln-node.js', 'sw.js']);

function filesUnder(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const name = prefix + entry.name;
    return entry.isDirectory() ? filesUnder(path.join(dir, entry.name), `${name}/`) : [name];
  }).sort();
}

const index = path.join(root, 'index.html');
const wasmSize = fs.statSync(path.join(root, 'vardeln.wasm')).size;
fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('@WASM_SIZE@', String(wasmSize)));

const files = filesUnder(root).filter((file) => !NOT_CACHED.has(file));
const digest = crypto.createHash('sha256');
for (const file of files) {
  digest.update(`${file}\0`);
  digest.update(fs.readFileSync(path.join(root, file)));
}
const build = digest.digest('hex').slice(0, 16);
// The page itself is asked for as the folder ("./") and as index.html.
const listed = ['./', ...files];
const worker = path.join(root, 'sw.js');
const source = fs.readFileSync(worker, 'utf8')
  .replace("const BUILD = 'unbuilt';", `const BUILD = '${build}';`)
  .replace('const FILES = [];', `const FILES = ${JSON.stringify(listed)};`);
if (!source.includes(build)) throw new Error('sw.js: no BUILD to fill in');
fs.writeFileSync(worker, source);
console.log(`build-web: ${files.length} files cached as vardeln-${build}`);

// A tiny static file server for build-web/ on 127.0.0.1, the way any static web host serves
// it: files only, by extension's type, nothing else.
//
//   node tests/web/static_server.mjs DIR [PORT]     serves DIR until interrupted
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Starts serving `root`; resolves to { server, url, requests, downloads } once listening.
// `requests` collects the path of every request, in order, `downloads` those answered with
// the whole file (not a 304 for a copy the browser holds). `types` replaces the type of an
// extension (".wasm": "application/octet-stream", as some hosts serve it). With `preload`
// ({ path, script }), a test's own: every HTML page gets a script from `path` before its
// first script, and `path` answers with what `script()` returns (tests/web/webdriver.mjs: the
// console hook of a browser whose driver has no console log).
export function serve(root, port = 0, { types = {}, preload = null } = {}) {
  const base = path.resolve(root);
  const requests = [];
  const downloads = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requests.push(url.pathname);
    if (preload && url.pathname === preload.path) {
      const script = Buffer.from(preload.script(), 'utf8');
      response.writeHead(200, { 'Content-Type': TYPES['.js'], 'Content-Length': script.length,
        'Cache-Control': 'no-store' });
      response.end(request.method === 'HEAD' ? undefined : script);
      return;
    }
    let file = path.normalize(path.join(base, decodeURIComponent(url.pathname)));
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    fs.readFile(file, (error, data) => {
      if (error || request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const extension = path.extname(file);
      const type = types[extension] || TYPES[extension] || 'application/octet-stream';
      // A validator, as static hosts send, so that a browser revalidates instead of loading
      // a file again.
      const tag = `"${data.length.toString(16)}-${fs.statSync(file).mtimeMs.toString(16)}"`;
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, { ETag: tag, 'Cache-Control': 'no-cache' }).end();
        return;
      }
      if (request.method === 'GET') downloads.push(url.pathname);
      if (preload && extension === '.html') {
        const html = data.toString('utf8');
        const at = html.includes('<script') ? html.indexOf('<script') : html.indexOf('</head>');
        data = Buffer.from(`${html.slice(0, at)}<script src="${preload.path}"></script>\n${html.slice(at)}`, 'utf8');
      }
      response.writeHead(200, { 'Content-Type': type, 'Content-Length': data.length,
        'Cache-Control': 'no-cache', ETag: tag });
      response.end(request.method === 'HEAD' ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, requests, downloads });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node tests/web/static_server.mjs DIR [PORT]');
    process.exit(2);
  }
  const { url } = await serve(root, Number(port || 8080));
  console.log(`vardeln: serving ${root} at ${url} (open it in a browser; Ctrl+C stops)`);
}

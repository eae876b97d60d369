// vardeln.wasm, downloaded once and compiled as it arrives, whatever type the host serves it
// as. boot.js starts the download (and shows its progress) before the modules have loaded;
// without it the loader fetches the file itself.

// The emscripten module's `instantiateWasm`. `download` is a promise of the file's bytes as
// a ReadableStream or an ArrayBuffer (boot.js's), or null; `failed(error)` is called if the
// download or the compilation fails.
export function wasmLoader(url, { download = null, failed = () => {} } = {}) {
  return (imports, done) => {
    instantiate(url, download, imports).then(({ instance, module }) => done(instance, module), failed);
    return {};
  };
}

async function instantiate(url, download, imports) {
  let body = download ? await download : null;
  if (!body) {
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    body = response.body || await response.arrayBuffer();
  }
  if (body instanceof ArrayBuffer) return WebAssembly.instantiate(body, imports);
  // Compiled while it downloads, under the type WebAssembly needs.
  const typed = new Response(body, { headers: { 'Content-Type': 'application/wasm' } });
  if (typeof WebAssembly.instantiateStreaming === 'function') return WebAssembly.instantiateStreaming(typed, imports);
  return WebAssembly.instantiate(await typed.arrayBuffer(), imports);
}

// vardeln.wasm, downloaded once and compiled as it arrives, whatever type the host serves it
// as. boot.js starts the download (and shows its progress) and the compilation before the
// modules have loaded; without it the loader fetches and compiles the file itself.

// The emscripten module's `instantiateWasm`. `compiled` is a promise of the compiled
// WebAssembly.Module (boot.js's), or null; else `download` is a promise of the file's bytes as
// a ReadableStream or an ArrayBuffer (boot.js's), or null; `failed(error)` is called if the
// download, the compilation or the instantiation fails.
export function wasmLoader(url, { compiled = null, download = null, failed = () => {} } = {}) {
  return (imports, done) => {
    const instantiated = compiled
      ? compiled.then(async (module) => ({ instance: await WebAssembly.instantiate(module, imports), module }))
      : instantiate(url, download, imports);
    instantiated.then(({ instance, module }) => done(instance, module), failed);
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

// vardeln.wasm, downloaded once and compiled as it arrives, whatever type the host serves it
// as, with its progress shown: bytes received against its size (the build writes the size
// into the progress bar; a host's Content-Length is used only where the bar has none).

// The emscripten module's `instantiateWasm`: `progress(received, total)` is called as the
// bytes arrive; `failed(error)` if the download or compilation fails.
export function wasmLoader(url, { size = 0, progress = () => {}, failed = () => {} } = {}) {
  return (imports, done) => {
    instantiate(url, imports, size, progress).then(({ instance, module }) => done(instance, module), failed);
    return {};
  };
}

async function instantiate(url, imports, size, progress) {
  const response = await fetch(url, { credentials: 'same-origin' });
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  const total = size > 0 ? size : Number(response.headers.get('Content-Length')) || 0;
  let received = 0;
  progress(received, total);
  if (!response.body || typeof TransformStream !== 'function' ||
    typeof WebAssembly.instantiateStreaming !== 'function') {
    const bytes = await response.arrayBuffer();
    progress(bytes.byteLength, total);
    return WebAssembly.instantiate(bytes, imports);
  }
  const counted = response.body.pipeThrough(new TransformStream({
    transform(chunk, controller) {
      received += chunk.byteLength;
      progress(received, total);
      controller.enqueue(chunk);
    },
  }));
  // Compiled while it downloads, under the type WebAssembly needs.
  return WebAssembly.instantiateStreaming(
    new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }), imports);
}

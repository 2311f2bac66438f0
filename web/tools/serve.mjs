// A small static server for the built site on 127.0.0.1: the right types for
// modules and WebAssembly, the brotli copy of a file when the browser takes
// brotli, and the page's security headers. Prints the address it listens on.
//   node web/tools/serve.mjs SITE_DIR [PORT]   (PORT 0: any free port)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] ?? 'build-web/site');
const port = Number(process.argv[3] ?? 8822);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

export function startServer(dir = root, listenPort = port) {
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, 'http://localhost');
      let path = normalize(decodeURIComponent(url.pathname));
      if (path.endsWith('/')) path += 'index.html';
      const file = join(dir, path);
      if (!file.startsWith(dir + sep)) throw Object.assign(new Error('outside'), { code: 'ENOENT' });
      const type = types[extname(file)];
      if (!type || !(await stat(file)).isFile()) throw Object.assign(new Error('no such file'), { code: 'ENOENT' });
      const headers = {
        'Content-Type': type,
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
        'Referrer-Policy': 'no-referrer',
        Vary: 'Accept-Encoding',
      };
      let body;
      if (/\bbr\b/.test(req.headers['accept-encoding'] ?? '')) {
        body = await readFile(file + '.br').catch(() => null);
        if (body) headers['Content-Encoding'] = 'br';
      }
      body ??= await readFile(file);
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      res.writeHead(e.code === 'ENOENT' || e.code === 'EISDIR' ? 404 : 500, { 'Content-Type': 'text/plain' });
      res.end(e.code === 'ENOENT' ? 'Not found\n' : 'Error\n');
    }
  });
  return new Promise((done) => server.listen(listenPort, '127.0.0.1', () => done(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await startServer();
  console.log(`Composite Motion in the browser: http://127.0.0.1:${server.address().port}/`);
}

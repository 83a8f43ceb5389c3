// Serves the browser build on this machine only: node tools/web/serve.mjs DIR [PORT]
// (PORT 0 picks a free one). Prints "serving http://127.0.0.1:PORT/" once it listens. Files
// are served from DIR alone (no listing, nothing outside it), gzip-compressed when the browser
// takes it and revalidated by entity tag, as a static host would serve them. With
// ZORVINE_SERVE_COUNT=1 in the environment it prints "sent BYTES PATH" for every response (its
// head and body as sent), for the benchmark's download figure.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { resolve, join, extname, sep } from "node:path";
import { gzipSync } from "node:zlib";

const root = resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || 8080);
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".txt": "text/plain",
};
const compressed = new Map();  // path -> gzip bytes, made once per file version
const count = process.env.ZORVINE_SERVE_COUNT === "1";

function send(req, res, status, headers, body) {
  res.writeHead(status, headers);
  res.end(body);
  if (count) {
    const head = `HTTP/1.1 ${status}\r\n` +
      Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join("") + "\r\n";
    console.log(`sent ${Buffer.byteLength(head) + (body ? body.length : 0)} ${req.url}`);
  }
}

const server = createServer(async (req, res) => {
  try {
    const url = new URL(req.url, "http://localhost");
    let path = decodeURIComponent(url.pathname);
    if (path.endsWith("/")) path += "index.html";
    const file = resolve(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error(), { code: "ENOENT" });
    const info = await stat(file);
    if (!info.isFile()) throw Object.assign(new Error(), { code: "ENOENT" });
    // Revalidated on every use (no-cache) with an entity tag, as a static host does: a second
    // fetch of an unchanged file (the offline cache filling itself) costs a 304 and no body.
    const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
    const headers = { "content-type": types[extname(file)] || "application/octet-stream",
                      "cache-control": "no-cache", etag };
    if (req.headers["if-none-match"] === etag) {
      send(req, res, 304, headers);
      return;
    }
    let body = await readFile(file);
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      const key = file + "@" + info.mtimeMs;
      if (!compressed.has(key)) compressed.set(key, gzipSync(body, { level: 6 }));
      body = compressed.get(key);
      headers["content-encoding"] = "gzip";
    }
    headers["content-length"] = body.length;
    send(req, res, 200, headers, req.method === "HEAD" ? undefined : body);
  } catch (e) {
    send(req, res, e.code === "ENOENT" ? 404 : 500, { "content-type": "text/plain" },
         Buffer.from(e.code === "ENOENT" ? "not found\n" : "error\n"));
  }
});
server.listen(port, "127.0.0.1", () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});

// Packs the page's assets (the folder pack-assets.mjs made) in three parts beside the built
// game, in the order the page asks for them:
//   zorvine.data       what the game reads as it starts: the art library and the fonts (which
//                      of them a frame needs depends on the player's language)
//   zorvine-home.data  the atlas pages the first frame of the home screen draws
//   zorvine-more.data  everything else (the other pages, the music)
// so that the game starts once the first part is in, draws the home screen once the second is,
// and goes on once the rest is. Which pages the first frame draws is not guessed: the built
// game itself is started here in node with every file in place, on a phone's screen and a
// fresh start, and the files it opens are noted.
//   node tools/web/pack-data.mjs BUILD_WEB_DIR PACK_DIR
//
// A part is one file: a 4-byte little-endian length, that many bytes of JSON
//   {"files": [[path, bytes], ...], "coming": [path, ...]}
// ("coming": the files of the parts after it), then the files' bytes in that order.
import { readFileSync, writeFileSync, readdirSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { createRequire } from "node:module";
import vm from "node:vm";

const [buildDir, packDir] = process.argv.slice(2).map((p) => resolve(p));
const root = "/assets";

function listFiles(dir, prefix) {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const full = join(dir, name);
    if (statSync(full).isDirectory()) out.push(...listFiles(full, prefix + "/" + name));
    else out.push(prefix + "/" + name);
  }
  return out;
}
const all = listFiles(packDir, root);
const local = (path) => join(packDir, path.slice(root.length + 1));

// The files the built game opens as it starts, and then for its first frame.
function filesOpened() {
  return new Promise((done, fail) => {
    let opened = new Set();
    const log = [];
    let frames = 0;
    const page = {
      device: () => ({ width: 1082, height: 2402, pixelRatio: 2.625, platform: "android", languages: "en" }),
      virtualTime: true,
      partsIn: 1,
      parts: 1,
      arriving: () => false,
      present: () => { frames++; },
      storageGet: () => null,
      storageSet: () => true,
      fetchText: () => {},
      playMusic: () => 1,
      setMusicVolume: () => {},
      stopMusic: () => {},
      savePhoto: () => {},
    };
    const Module = {
      arguments: [],
      zorvine: page,
      print: (t) => log.push(t),
      printErr: (t) => log.push(t),
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(readFileSync(join(buildDir, "zorvine.wasm")), imports)
          .then((r) => receive(r.instance, r.module), fail);
        return {};
      },
      preRun: [() => {
        const FS = Module.FS;
        for (const path of all) {
          const dir = path.slice(0, path.lastIndexOf("/"));
          FS.mkdirTree(dir);
          FS.writeFile(path, readFileSync(local(path)));
        }
        const open = FS.open;
        FS.open = function (path, ...rest) {
          if (typeof path === "string") opened.add(path);
          return open.call(this, path, ...rest);
        };
      }],
      postRun: [() => {
        const start = opened;
        opened = new Set();
        Module._zv_web_advance(0);
        if (frames === 0) fail(new Error("the game drew no first frame:\n" + log.join("\n")));
        else done({ start, frame: opened });
      }],
      onAbort: (what) => fail(new Error("the game stopped: " + what + "\n" + log.join("\n"))),
    };
    globalThis.Module = Module;
    globalThis.require = createRequire(import.meta.url);
    globalThis.__dirname = buildDir;
    vm.runInThisContext(readFileSync(join(buildDir, "zorvine.js"), "utf8"), { filename: "zorvine.js" });
  });
}

function writePart(name, files, coming) {
  const index = Buffer.from(JSON.stringify({
    files: files.map((p) => [p, statSync(local(p)).size]),
    coming,
  }));
  const head = Buffer.alloc(4);
  head.writeUInt32LE(index.length);
  const bytes = Buffer.concat([head, index, ...files.map((p) => readFileSync(local(p)))]);
  writeFileSync(join(buildDir, name), bytes);
  return bytes.length;
}

const opened = await filesOpened();
// Only atlas pages are looked for: the game merely checks at start that the music is there,
// and the page plays it once it is in.
const page = (p) => p.startsWith(root + "/atlas/");
const parts = [
  all.filter((p) => p === root + "/library.json" || p.startsWith(root + "/fonts/") ||
                    (page(p) && opened.start.has(p))),
];
parts.push(all.filter((p) => !parts[0].includes(p) && page(p) && opened.frame.has(p)));
parts.push(all.filter((p) => !parts[0].includes(p) && !parts[1].includes(p)));
const names = ["zorvine.data", "zorvine-home.data", "zorvine-more.data"];
const sizes = names.map((name, i) => writePart(name, parts[i], parts.slice(i + 1).flat()));
console.log(names.map((n, i) => `${n}: ${parts[i].length} files, ${(sizes[i] / 1e6).toFixed(1)} MB`)
  .join("; "));
process.exit(0);

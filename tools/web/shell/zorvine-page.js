// The page around the game: sizes the canvas for the phone it runs on, turns pointer events
// into touches, Escape and the browser's Back into the game's Back key, page visibility into
// deactivate/activate, and serves the game's storage, fetch, music and frames.
"use strict";
(function () {
  // The game's files are asked for before anything else (index.html names the first two for
  // the browser to fetch while it reads the page): the program, compiled while it comes, and
  // the first of the three parts of the assets, what the game reads as it starts (the art
  // library, the fonts). Then, one after the other so that they do not share the line, the
  // atlas pages of the home screen's first frame and the rest. A worker fetches those two
  // (zorvine-fetch.js): the page's own thread is busy starting the game by then, and a
  // download it takes in itself would wait for it. The game starts on the first part, draws
  // its first frame once the second is in and goes on once all are.
  // The steps of the start, for the browser's performance timeline.
  function mark(what) { if (performance.mark) performance.mark("zorvine: " + what); }
  function fetchBytes(name) {
    return fetch(name, { credentials: "same-origin" }).then(function (r) {
      if (!r.ok) throw new Error(name + ": status " + r.status);
      return r.arrayBuffer();
    });
  }
  // The worker's jobs; one it cannot do (no worker, an error) is done on this thread.
  const worker = window.Worker ? new Worker("zorvine-fetch.js") : null;
  const jobs = new Map();
  function settle(name, bytes) {
    const job = jobs.get(name);
    if (!job) return;
    jobs.delete(name);
    job.resolve(bytes || fetchBytes(name));
    if (!jobs.size) worker.terminate();
  }
  if (worker) {
    worker.onmessage = function (e) {
      if (e.data.error) console.warn("Page: the worker could not fetch " + e.data.name + " (" + e.data.error + "); fetching it here");
      settle(e.data.name, e.data.bytes);
    };
    worker.onerror = function (e) {
      e.preventDefault();
      console.warn("Page: the worker did not start (" + (e.message || "no reason given") + "); fetching here");
      for (const name of Array.from(jobs.keys())) settle(name);
    };
  }
  function aside(name, after) {
    if (!worker) return (after || Promise.resolve()).then(function () { return fetchBytes(name); });
    return new Promise(function (resolve) {
      jobs.set(name, { resolve: resolve });
      worker.postMessage({ name: name, after: after });
    });
  }
  // A part: a 4-byte little-endian length, that much JSON ({"files": [[path, bytes], ...],
  // "coming": [path, ...]}), then the files' bytes in that order.
  function unpack(buffer) {
    const head = new DataView(buffer).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, head)));
    let at = 4 + head;
    const files = index.files.map(function (f) {
      const bytes = new Uint8Array(buffer, at, f[1]);
      at += f[1];
      return [f[0], bytes];
    });
    return { files: files, coming: index.coming || [] };
  }
  const program = (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch("zorvine.wasm", { credentials: "same-origin" }))
    : Promise.reject(new Error("no streaming compile")))
    .catch(function () { return fetchBytes("zorvine.wasm").then(function (b) { return WebAssembly.compile(b); }); })
    .then(function (m) { mark("program compiled"); return m; });
  const first = fetchBytes("zorvine.data");
  const parts = [
    first.then(unpack),
    first.then(function () { return aside("zorvine-home.data"); }).then(unpack),
    first.then(function () { return aside("zorvine-more.data", "zorvine-home.data"); }).then(unpack),
  ];
  // Opening the page's storage is the browser's first touch of it: done while the files come.
  try { window.localStorage.getItem("zorvine.settings"); } catch (e) {}

  const canvas = document.getElementById("game");
  const ctx = canvas.getContext("2d", { alpha: false });
  const query = new URLSearchParams(location.search);

  // The stage: the window's shape when it is portrait, else a 9:19.5 phone in the middle.
  function fit() {
    const ratio = Number(query.get("ratio")) || window.devicePixelRatio || 1;
    let cssW = window.innerWidth, cssH = window.innerHeight;
    if (cssW > cssH * 0.75) cssW = Math.round(cssH * 9 / 19.5);
    return { cssW, cssH, ratio, width: Math.round(cssW * ratio), height: Math.round(cssH * ratio) };
  }
  const size = fit();
  canvas.width = size.width;
  canvas.height = size.height;
  canvas.style.width = size.cssW + "px";
  canvas.style.height = size.cssH + "px";
  const ios = /iPhone|iPad|iPod/.test(navigator.userAgent) ||
              (navigator.platform === "MacIntel" && navigator.maxTouchPoints > 1);

  let audio = null, gain = null, music = null, musicBytes = new Map(), wanted = null;
  function startAudio() {
    if (!audio) {
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      audio = new Ctx();
      gain = audio.createGain();
      gain.connect(audio.destination);
    }
    if (audio.state === "suspended") audio.resume();
    if (wanted) { const w = wanted; wanted = null; play(w.path, w.times, w.volume); }
  }
  function play(path, times, volume) {
    // Before the page's first touch, or before the music is in (it comes with the rest).
    if (!audio || page.arriving(path)) { wanted = { path, times, volume }; return; }
    stopMusic();
    gain.gain.value = volume;
    let bytes = musicBytes.get(path);
    if (!bytes) {
      bytes = Module.FS.readFile(path);
      musicBytes.set(path, bytes);
    }
    const token = {};
    music = token;
    audio.decodeAudioData(bytes.slice().buffer).then(function (buffer) {
      if (music !== token) return;
      let left = times;
      const start = function () {
        const src = audio.createBufferSource();
        src.buffer = buffer;
        src.loop = times < 1;
        src.connect(gain);
        src.onended = function () { if (music === token && times >= 1 && --left > 0) start(); };
        token.source = src;
        src.start();
      };
      start();
    }, function (e) { console.warn("Sound: cannot decode " + path + ": " + e); });
  }
  function stopMusic() {
    if (music && music.source) { try { music.source.stop(); } catch (e) {} }
    music = null;
  }

  const page = {
    device: function () {
      return { width: size.width, height: size.height, pixelRatio: size.ratio,
               platform: query.get("platform") || (ios ? "ios" : "android"),
               languages: (navigator.languages || [navigator.language || "en"]).join(",") };
    },
    present: function (ptr, x, y, w, h) {
      // Straight from the game's memory: the canvas copies the pixels before this returns.
      const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, ptr, w * h * 4);
      ctx.putImageData(new ImageData(bytes, w, h), x, y);
      if (!page.firstFrameAt) {
        page.firstFrameAt = performance.now();
        mark("first frame");
        document.getElementById("loading").remove();
        offlineWhenSettled();
      }
      page.frames++;
    },
    frames: 0,
    firstFrameAt: 0,
    storageGet: function (key) {
      try { return window.localStorage.getItem(key); } catch (e) { return null; }
    },
    storageSet: function (key, value) {
      try { window.localStorage.setItem(key, value); return true; }
      catch (e) { console.warn("Settings: browser storage refused the write: " + e); return false; }
    },
    fetchText: function (id, address, maxBytes, timeoutMs) {
      const finish = function (finalUrl, bytes, why) {
        const text = function (s) {
          const n = Module.lengthBytesUTF8(s) + 1;
          const p = Module._malloc(n);
          Module.stringToUTF8(s, p, n);
          return p;
        };
        const u = text(finalUrl || address), w = text(why || "");
        let p = 0;
        if (bytes) {
          p = Module._malloc(bytes.length + 1);
          Module.HEAPU8.set(bytes, p);
          Module.HEAPU8[p + bytes.length] = 0;
        }
        Module._zv_web_http_finished(id, u, p, bytes ? bytes.length : 0, w);
        Module._free(u); Module._free(w);
        if (p) Module._free(p);
      };
      const abort = new AbortController();
      const timer = setTimeout(function () { abort.abort(); }, timeoutMs);
      fetch(address, { signal: abort.signal, credentials: "omit", redirect: "follow" })
        .then(async function (r) {
          if (!r.ok) throw new Error("status " + r.status);
          if (Number(r.headers.get("content-length") || 0) > maxBytes) throw new Error("body over the limit");
          const bytes = new Uint8Array(await r.arrayBuffer());
          if (bytes.length > maxBytes) throw new Error("body over the limit");
          clearTimeout(timer);
          finish(r.url, bytes, "");
        })
        .catch(function (e) { clearTimeout(timer); finish(address, null, String(e && e.message || e)); });
    },
    playMusic: function (path, times, volume) {
      try { play(path, times, volume); return 1; } catch (e) { return 0; }
    },
    setMusicVolume: function (v) { if (gain) gain.gain.value = v; else if (wanted) wanted.volume = v; },
    stopMusic: function () { wanted = null; stopMusic(); },
    // A photo of a show: the pixels are copied at once (the game reuses its memory), then the
    // browser encodes them on its own time and offers the file to the share sheet where it
    // takes files, else as a download.
    savePhoto: function (ptr, w, h, name) {
      const pixels = new Uint8ClampedArray(Module.HEAPU8.slice(ptr, ptr + w * h * 4).buffer);
      const canvas = document.createElement("canvas");
      canvas.width = w; canvas.height = h;
      canvas.getContext("2d").putImageData(new ImageData(pixels, w, h), 0, 0);
      canvas.toBlob(function (blob) {
        if (!blob) { console.warn("Photo: the browser could not encode " + name); return; }
        const download = function () {
          const a = document.createElement("a");
          const address = URL.createObjectURL(blob);
          a.href = address; a.download = name;
          document.body.appendChild(a); a.click(); a.remove();
          setTimeout(function () { URL.revokeObjectURL(address); }, 10000);
        };
        const file = new File([blob], name, { type: "image/png" });
        if (navigator.canShare && navigator.canShare({ files: [file] })) {
          // A player who closes the share sheet chose not to keep it: no download then.
          navigator.share({ files: [file] }).catch(function (e) { if (!e || e.name !== "AbortError") download(); });
        } else {
          download();
        }
      }, "image/png");
    },
    scene: function () { return Module.UTF8ToString(Module._zv_web_scene()); },
    // Tests: ?virtual=1 stops the game's own clock; advance(ms) moves it and draws.
    virtualTime: query.get("virtual") === "1",
    advance: function (ms) { Module._zv_web_advance(ms); },
    // The centre of the object at a headless-script path, in CSS pixels of the page.
    locate: function (path) {
      const n = Module.lengthBytesUTF8(path) + 1;
      const p = Module._malloc(n);
      const out = Module._malloc(16);  // two doubles; malloc aligns to 8
      Module.stringToUTF8(path, p, n);
      const ok = Module._zv_web_locate(p, out);
      const x = Module.HEAPF64[out >> 3], y = Module.HEAPF64[(out >> 3) + 1];
      Module._free(p);
      Module._free(out);
      if (!ok) return null;
      const r = canvas.getBoundingClientRect();
      return { x: r.left + x * r.width / canvas.width, y: r.top + y * r.height / canvas.height };
    },
    setting: function (group, key) {
      const g = Module.lengthBytesUTF8(group) + 1, k = Module.lengthBytesUTF8(key) + 1;
      const p = Module._malloc(g + k);
      Module.stringToUTF8(group, p, g);
      Module.stringToUTF8(key, p + g, k);
      const value = Module.UTF8ToString(Module._zv_web_setting(p, p + g));
      Module._free(p);
      return value;
    },
    // Every file is in and the game runs (the page's tests start here).
    ready: false,
    log: [],
    // The assets of the parts still coming; how many parts are in, of how many.
    coming: new Set(),
    partsIn: 0,
    parts: parts.length,
    arriving: function (path) { return page.coming.has(path); },
  };

  // Touches: every pointer, in stage pixels.
  function stagePoint(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
  }
  function pointer(kind) {
    return function (e) {
      if (!Module.calledRun) return;
      e.preventDefault();
      if (kind === 0) { startAudio(); canvas.setPointerCapture(e.pointerId); }
      const p = stagePoint(e);
      Module._zv_web_pointer(kind, p[0], p[1], e.isPrimary ? 0 : e.pointerId);
    };
  }
  canvas.addEventListener("pointerdown", pointer(0));
  canvas.addEventListener("pointermove", pointer(1));
  canvas.addEventListener("pointerup", pointer(2));
  canvas.addEventListener("pointercancel", pointer(2));
  // The wheel zooms what the game lets it (the face on the makeup steps): a notch a turn.
  canvas.addEventListener("wheel", function (e) {
    if (!Module.calledRun || e.deltaY === 0) return;
    e.preventDefault();
    const p = stagePoint(e);
    Module._zv_web_wheel(p[0], p[1], e.deltaY < 0 ? 1 : -1);
  }, { passive: false });

  // Back: Escape, and the browser's own Back (one history entry stands in front of the game).
  history.pushState({ zorvine: true }, "");
  window.addEventListener("popstate", function () {
    if (Module.calledRun) Module._zv_web_back();
    history.pushState({ zorvine: true }, "");
  });
  window.addEventListener("keydown", function (e) {
    if ((e.key === "Escape" || e.key === "Backspace") && Module.calledRun) {
      e.preventDefault();
      Module._zv_web_back();
    }
  });
  document.addEventListener("visibilitychange", function () {
    if (Module.calledRun) Module._zv_web_visible(document.hidden ? 0 : 1);
  });

  // The game's options from the address: ?lang=fr&seed=3&ads=fill=0.5
  const args = [];
  for (const name of ["lang", "seed", "ads", "parental-gate"])
    if (query.get(name)) args.push("--" + name, query.get(name));
  if (query.get("local-http")) args.push("--local-http");
  // A shared look: #look=CODE opens it on its doll's show. The game checks the code; the page
  // only hands it over (one argument, never interpreted here).
  const shared = new URLSearchParams(location.hash.slice(1)).get("look");
  if (shared !== null) args.push("--look", shared);
  // A look link opened in a tab that already plays changes only the fragment: start again so
  // the game sees it (the settings are in the page's storage; nothing is lost).
  window.addEventListener("hashchange", function () {
    if (new URLSearchParams(location.hash.slice(1)).get("look") !== null) location.reload();
  });

  function install(part) {
    for (const f of part.files) {
      const cut = f[0].lastIndexOf("/");
      Module.FS.mkdirTree(f[0].slice(0, cut));
      Module.FS.createDataFile(f[0].slice(0, cut), f[0].slice(cut + 1), f[1], true, false, true);
    }
  }
  function failed(e) {
    const why = "The game could not be loaded (" + (e && e.message || e) + ")";
    console.warn("Page: " + why);
    const loading = document.getElementById("loading");
    if (loading) loading.textContent = why;
  }
  let runtimeUp = false;
  function complete() {
    if (page.partsIn < page.parts || !runtimeUp) return;
    page.ready = true;
    page.readyAt = performance.now();
    if (wanted) { const w = wanted; wanted = null; play(w.path, w.times, w.volume); }
    offlineWhenSettled();
  }
  window.Module = {
    arguments: args,
    instantiateWasm: function (imports, receive) {
      program.then(function (m) {
        return WebAssembly.instantiate(m, imports).then(function (instance) { receive(instance, m); });
      }).catch(failed);
      return {};
    },
    preRun: [function () {
      Module.addRunDependency("zorvine.data");
      parts.forEach(function (arriving, i) {
        arriving.then(function (part) {
          if (i === 0) for (const path of part.coming) page.coming.add(path);
          install(part);
          for (const f of part.files) page.coming.delete(f[0]);
          page.partsIn = i + 1;
          mark("part " + (i + 1) + " in");
          if (i === 0) Module.removeRunDependency("zorvine.data");
          else if (Module.calledRun) Module._zv_web_art_in();
          complete();
        }).catch(failed);
      });
    }],
    onRuntimeInitialized: function () { runtimeUp = true; mark("runtime up"); },
    postRun: [complete],
    zorvine: page,
    print: function (t) { page.log.push(t); console.log(t); },
    printErr: function (t) { page.log.push(t); console.warn(t); },
  };

  // The offline copy is made once the game runs with all of its files: they are in the
  // browser's cache by then, so filling the copy revalidates them instead of downloading them
  // a second time.
  let offlineAsked = false;
  function offlineWhenSettled() {
    if (offlineAsked || !page.ready || !page.firstFrameAt) return;
    offlineAsked = true;
    setTimeout(page.installOffline, 500);
  }
  page.installOffline = function () {
    if ("serviceWorker" in navigator && location.protocol !== "file:" && !query.get("no-sw"))
      navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("offline cache: " + e); });
  };
})();

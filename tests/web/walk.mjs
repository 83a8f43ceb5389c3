// Plays a headless script in the browser build and compares its frames with the native
// headless run of the same script (same seed, same screen, virtual time), then reloads the page
// and checks that the settings were kept.
//
//   node walk.mjs --web DIR --native ZORVINE_BINARY --script FILE --out DIR [--tolerance N]
//                 [--look CODE]
//
// With --look the page is opened at #look=CODE and the native run given --look CODE: a shared
// look must open the same dressed doll in both. Both run without the parental gate
// (--parental-gate off), so the script can tap the share button; the page's clipboard must then
// hold the look's link.
//
// Chromium is Debian's (/usr/bin/chromium, or $CHROMIUM). The phone: 412 × 915 CSS pixels at a
// pixel ratio of 2.625 with touch. A frame matches when no channel of any pixel differs by more
// than the tolerance (default 2) except at most 0.1 % of the pixels. Exit 0 when everything
// held; the last line is "N passed, M failed". No browser is left running, pass or fail.
import { chromium } from "playwright-core";
import { spawn, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import { join, resolve } from "node:path";

const arg = (name, def) => {
  const i = process.argv.indexOf("--" + name);
  return i > 0 ? process.argv[i + 1] : def;
};
const webDir = resolve(arg("web", "build/web"));
const native = resolve(arg("native", "build/test/zorvine"));
const scriptPath = resolve(arg("script", "tests/web/walk.script"));
const out = resolve(arg("out", "build/web-walk"));
const tolerance = Number(arg("tolerance", 2));
const viewport = { width: 412, height: 915 }, ratio = 2.625;
const device = `web:${Math.round(viewport.width * ratio)}x${Math.round(viewport.height * ratio)}@${Math.round(160 * ratio)}`;
const seed = "5";
const look = arg("look", "");

let passed = 0, failed = 0;
const check = (ok, what) => { ok ? passed++ : failed++; console.log((ok ? "ok   " : "FAIL ") + what); };

function parseScript(text) {
  return text.split("\n").map((l) => l.replace(/#.*/, "").trim()).filter(Boolean).map((l) => l.split(/\s+/));
}

async function main() {
  if (!existsSync(join(webDir, "zorvine.wasm"))) throw new Error(`no browser build in ${webDir}`);
  mkdirSync(join(out, "native"), { recursive: true });
  mkdirSync(join(out, "browser"), { recursive: true });

  // The native frames first.
  const run = spawnSync(native, ["--headless", "--device", device, "--seed", seed, "--script", scriptPath,
                                 "--out", join(out, "native"),
                                 ...(look ? ["--look", look, "--parental-gate", "off"] : [])],
                        { encoding: "utf8" });
  check(run.status === 0, `native run of ${scriptPath} (exit ${run.status})`);
  if (run.status !== 0) console.log(run.stdout.slice(-2000), run.stderr.slice(-2000));

  const server = spawn(process.execPath, [resolve(import.meta.dirname || ".", "../../tools/web/serve.mjs"), webDir, "0"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((ok, fail) => {
    server.stdout.on("data", (d) => { const m = /serving (\S+)/.exec(String(d)); if (m) ok(m[1]); });
    server.on("exit", () => fail(new Error("the page server stopped")));
  });
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--no-first-run"],
  });
  try {
    const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, hasTouch: true, isMobile: true });
    if (look) await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: address });
    const page = await context.newPage();
    const logs = [];
    page.on("console", (m) => logs.push(m.text()));
    page.on("pageerror", (e) => logs.push("page error: " + e.message));
    const open = async () => {
      await page.goto(`${address}?virtual=1&seed=${seed}&no-sw=1` +
                      (look ? `&parental-gate=off#look=${look}` : ""));
      await page.waitForFunction(() => window.Module && Module.zorvine && Module.zorvine.ready, null, { timeout: 60000 });
    };
    await open();
    check(await page.evaluate(() => `${Module.zorvine.device().width}x${Module.zorvine.device().height}`) ===
          device.slice(4, device.indexOf("@")), `the page's stage is ${device}`);

    for (const [cmd, ...a] of parseScript(readFileSync(scriptPath, "utf8"))) {
      if (cmd === "wait") {
        await page.evaluate((ms) => Module.zorvine.advance(ms), Number(a[0]));
      } else if (cmd === "tap") {
        const at = await page.evaluate((p) => Module.zorvine.locate(p), a[0]);
        check(at !== null, `tap ${a[0]}: shown`);
        if (at) await page.touchscreen.tap(at.x, at.y);
      } else if (cmd === "shot") {
        const url = await page.evaluate(() => document.getElementById("game").toDataURL("image/png"));
        writeFileSync(join(out, "browser", a[0]), Buffer.from(url.split(",")[1], "base64"));
        const nativeShot = join(out, "native", a[0]);
        if (!existsSync(nativeShot)) { check(false, `${a[0]}: the native frame is missing`); continue; }
        const diff = await page.evaluate(async ([mine, theirs, tol]) => {
          const pixels = async (src) => {
            const img = new Image();
            img.src = src;
            await img.decode();
            const c = new OffscreenCanvas(img.width, img.height);
            const g = c.getContext("2d");
            g.drawImage(img, 0, 0);
            return { w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data };
          };
          const a = await pixels(mine), b = await pixels(theirs);
          if (a.w !== b.w || a.h !== b.h) return { size: `${a.w}x${a.h} against ${b.w}x${b.h}` };
          let worst = 0, outliers = 0;
          for (let i = 0; i < a.d.length; i += 4) {
            let m = 0;
            for (let k = 0; k < 3; k++) m = Math.max(m, Math.abs(a.d[i + k] - b.d[i + k]));
            worst = Math.max(worst, m);
            if (m > tol) outliers++;
          }
          return { worst, outliers, pixels: a.d.length / 4 };
        }, [url, "data:image/png;base64," + readFileSync(nativeShot).toString("base64"), tolerance]);
        const ok = !diff.size && diff.outliers <= diff.pixels * 0.001;
        check(ok, `${a[0]}: browser against native: ` + (diff.size ? diff.size :
              `largest difference ${diff.worst}, ${diff.outliers} pixels over ${tolerance}`));
      } else if (cmd === "expect-scene") {
        const scene = await page.evaluate(() => Module.zorvine.scene());
        check(scene === a[0], `scene ${a[0]} (is ${scene})`);
      } else if (cmd === "expect-log") {
        const text = a.join(" ");
        check(logs.some((l) => l.includes(text)), `log: ${text}`);
      } else if (cmd === "expect-setting") {
        const v = await page.evaluate(([g, k]) => Module.zorvine.setting(g, k), [a[0], a[1]]);
        check(v === a[2], `setting ${a[0]} ${a[1]} = ${a[2]} (is ${v})`);
      } else {
        check(false, `unknown command ${cmd}`);
      }
    }

    if (look) {
      const copied = await page.evaluate(() => navigator.clipboard.readText().catch((e) => "unread: " + e));
      check(copied.endsWith("#look=" + look), `the shared link is on the clipboard (${copied})`);
    }

    // What the first visit stored is what the second one starts from.
    const before = await page.evaluate(() => Module.zorvine.setting("global", "sound_state"));
    const firstVisit = logs.length;
    await open();
    const after = await page.evaluate(() => Module.zorvine.setting("global", "sound_state"));
    check(after === before && before !== "-", `after a reload the settings are kept (sound_state ${before} -> ${after})`);
    check(!logs.slice(firstVisit).some((l) => l.includes("starting fresh")),
          "the reloaded page loads the stored settings rather than starting fresh");
    const errors = logs.filter((l) => l.startsWith("page error"));
    check(errors.length === 0, "no errors in the page" + (errors.length ? ": " + errors.join("; ") : ""));
    writeFileSync(join(out, "browser-log.txt"), logs.join("\n") + "\n");

    // Installed for offline play: after one visit with the service worker, the game starts with
    // the network gone.
    const installed = await context.newPage();
    await installed.goto(address);
    await installed.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller === null
                                          ? navigator.serviceWorker.ready.then(() => true) : true, null, { timeout: 60000 });
    await installed.evaluate(() => navigator.serviceWorker.ready);
    await installed.reload();
    await installed.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    await context.setOffline(true);
    await installed.reload();
    const offline = await installed.waitForFunction(() => window.Module && Module.zorvine && Module.zorvine.firstFrameAt > 0,
                                                    null, { timeout: 60000 }).then(() => true, () => false);
    check(offline, "with the network gone, the installed page still starts the game");
    await context.setOffline(false);
  } finally {
    await browser.close();
    server.kill();
  }
}

const watchdog = setTimeout(() => { console.log("walk: out of time"); process.exit(1); }, 240000);
main().catch((e) => { console.log("walk: " + e.message); failed++; }).finally(() => {
  clearTimeout(watchdog);
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
});

// The show's photo in the browser build: doll 0 walked to its show on virtual time, the camera
// tapped, and the page offers the picture as a download (headless Chromium has no share sheet
// for files): a PNG named like the game's photos, as large as the page's stage.
//
//   node photo.mjs --web DIR --out DIR
//
// Exit 0 when everything held; the last line is "N passed, M failed".
import { chromium } from "playwright-core";
import { spawn } from "node:child_process";
import { mkdirSync, readFileSync, existsSync } from "node:fs";
import { join, resolve } from "node:path";

const arg = (name, def) => {
  const i = process.argv.indexOf("--" + name);
  return i > 0 ? process.argv[i + 1] : def;
};
const webDir = resolve(arg("web", "build/web"));
const out = resolve(arg("out", "build/web-photo"));
const viewport = { width: 412, height: 915 }, ratio = 2.625;

let passed = 0, failed = 0;
const check = (ok, what) => { ok ? passed++ : failed++; console.log((ok ? "ok   " : "FAIL ") + what); };

async function main() {
  if (!existsSync(join(webDir, "zorvine.wasm"))) throw new Error(`no browser build in ${webDir}`);
  mkdirSync(out, { recursive: true });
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
    const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, hasTouch: true, isMobile: true,
                                               acceptDownloads: true });
    const page = await context.newPage();
    const logs = [];
    page.on("console", (m) => logs.push(m.text()));
    page.on("pageerror", (e) => logs.push("page error: " + e.message));
    await page.goto(`${address}?virtual=1&seed=5&no-sw=1&ads=fill=0`);
    await page.waitForFunction(() => window.Module && Module.zorvine && Module.zorvine.ready, null, { timeout: 60000 });
    const advance = (ms) => page.evaluate((t) => Module.zorvine.advance(t), ms);
    const tap = async (path) => {
      const at = await page.evaluate((p) => Module.zorvine.locate(p), path);
      if (at) await page.touchscreen.tap(at.x, at.y);
      return at !== null;
    };
    await advance(1500);
    await tap("_btn_next");
    await advance(1500);
    await tap("_btn_pick_0");
    await advance(1500);
    check(await tap("_btn_surprise"), "the first dressing step has its surprise button");
    await advance(400);
    for (let step = 0; step < 7; step++) {
      await tap("_btn_next");
      await advance(1500);
    }
    const scene = await page.evaluate(() => Module.zorvine.scene());
    check(scene === "show", `doll 0's show (is ${scene})`);
    const download = page.waitForEvent("download", { timeout: 30000 });
    check(await tap("_btn_photo"), "the show has its camera button");
    await advance(100);
    const file = await download.then((d) => d, () => null);
    check(file !== null, "the page offers the photo as a download");
    if (file) {
      const name = file.suggestedFilename();
      check(/^zorvine-\d{8}-\d{6}\.png$/.test(name), `named like the game's photos (${name})`);
      const saved = join(out, name);
      await file.saveAs(saved);
      const png = readFileSync(saved);
      const isPng = png.subarray(1, 4).toString() === "PNG";
      const w = png.readUInt32BE(16), h = png.readUInt32BE(20);
      const stage = await page.evaluate(() => Module.zorvine.device());
      check(isPng && w === stage.width && h === stage.height,
            `a PNG of the stage's ${stage.width} x ${stage.height} pixels (is ${w} x ${h})`);
    }
    check(logs.some((l) => l.includes("Photo saved: the browser")), "the log says where it went");
    const errors = logs.filter((l) => l.startsWith("page error"));
    check(errors.length === 0, "no errors in the page" + (errors.length ? ": " + errors.join("; ") : ""));
  } finally {
    await browser.close();
    server.kill();
  }
}

const watchdog = setTimeout(() => { console.log("photo: out of time"); process.exit(1); }, 240000);
main().catch((e) => { console.log("photo: " + e.message); failed++; }).finally(() => {
  clearTimeout(watchdog);
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
});

// Page figures of the browser build in headless Chromium over loopback (part of bench/web):
//   node bench/web-page.mjs BUILD_WEB_DIR
// "web first frame": navigation start to the first home frame drawn on the canvas, median of
// five fresh visits. "web download": the bytes of every response of a first visit (the page's,
// its worker's and the service worker's offline copy) as the server sent them, gzip where the
// browser took it, counted by the server.
import { chromium } from "../tests/web/node_modules/playwright-core/index.mjs";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const dir = resolve(process.argv[2] || "build/web");
const server = spawn(process.execPath, [resolve(import.meta.dirname, "../tools/web/serve.mjs"), dir, "0"],
                     { stdio: ["ignore", "pipe", "inherit"], env: { ...process.env, ZORVINE_SERVE_COUNT: "1" } });
let sent = 0;
const address = await new Promise((ok) => {
  let rest = "";
  server.stdout.on("data", (d) => {
    const lines = (rest + String(d)).split("\n");
    rest = lines.pop();
    for (const line of lines) {
      const m = /^serving (\S+)/.exec(line);
      if (m) ok(m[1]);
      const b = /^sent (\d+) /.exec(line);
      if (b) sent += Number(b[1]);
    }
  });
});
const launch = {
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--no-first-run"],
  viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true,
};
const profiles = mkdtempSync(join(tmpdir(), "zorvine-bench-"));
try {
  const firsts = [];
  let bytes = 0;
  for (let visit = 0; visit < 5; visit++) {
    // A fresh profile with a disk cache, as a first visit on a phone has (an in-memory profile
    // keeps no large files, so the offline copy would be downloaded again).
    const context = await chromium.launchPersistentContext(join(profiles, String(visit)), launch);
    const page = context.pages()[0] || await context.newPage();
    const sentBefore = sent;
    await page.goto(address);
    await page.waitForFunction(() => window.Module && Module.zorvine && Module.zorvine.firstFrameAt > 0, null,
                               { timeout: 60000 });
    firsts.push(await page.evaluate(() => Module.zorvine.firstFrameAt));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(1500);
    if (visit === 0) bytes = sent - sentBefore;
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`web first frame = ${Math.round(firsts[2])} ms`);
  console.log(`web download = ${(bytes / 1e6).toFixed(1)} MB`);
} finally {
  server.kill();
  rmSync(profiles, { recursive: true, force: true });
}

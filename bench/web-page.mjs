// Page figures of the browser build in headless Chromium over loopback (part of bench/web):
//   node bench/web-page.mjs BUILD_WEB_DIR
// "web first frame": navigation start to the first home frame drawn on the canvas, median of
// five fresh visits. "web download": the bytes of every response of a first visit (the service
// worker's offline copy included) as the server sent them, gzip where the browser took it.
import { chromium } from "../tests/web/node_modules/playwright-core/index.mjs";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const dir = resolve(process.argv[2] || "build/web");
const server = spawn(process.execPath, [resolve(import.meta.dirname, "../tools/web/serve.mjs"), dir, "0"],
                     { stdio: ["ignore", "pipe", "inherit"] });
const address = await new Promise((ok) => server.stdout.on("data", (d) => {
  const m = /serving (\S+)/.exec(String(d));
  if (m) ok(m[1]);
}));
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
    let visitBytes = 0;
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    cdp.on("Network.loadingFinished", (e) => { visitBytes += e.encodedDataLength; });
    // The service worker's own fetches go through the context.
    context.on("requestfinished", async (r) => {
      if (r.serviceWorker()) {
        const s = await r.sizes().catch(() => null);
        if (s) visitBytes += s.responseBodySize + s.responseHeadersSize;
      }
    });
    await page.goto(address);
    await page.waitForFunction(() => window.Module && Module.zorvine && Module.zorvine.firstFrameAt > 0, null,
                               { timeout: 60000 });
    firsts.push(await page.evaluate(() => Module.zorvine.firstFrameAt));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(1500);
    if (visit === 0) bytes = visitBytes;
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`web first frame = ${Math.round(firsts[2])} ms`);
  console.log(`web download = ${(bytes / 1e6).toFixed(1)} MB`);
} finally {
  server.kill();
  rmSync(profiles, { recursive: true, force: true });
}

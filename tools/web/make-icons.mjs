// Draws the page's icons (shell/icon-192.png, shell/icon-512.png) from a frame of the title
// screen: the two dolls' faces in a rounded square. Run once when the title art changes:
//   node tools/web/make-icons.mjs HOME_FRAME.png   (a 1082 × 2402 headless shot of "home")
// Needs the browser test's packages (tests/web) and Debian's Chromium.
import { chromium } from "../../tests/web/node_modules/playwright-core/index.mjs";
import { readFileSync, writeFileSync } from "node:fs";
import { resolve } from "node:path";

const frame = "data:image/png;base64," + readFileSync(process.argv[2]).toString("base64");
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium" });
try {
  const page = await browser.newPage();
  for (const size of [192, 512]) {
    const url = await page.evaluate(async ([src, n]) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = c.height = n;
      const g = c.getContext("2d");
      g.imageSmoothingQuality = "high";
      g.beginPath();
      g.roundRect(0, 0, n, n, n * 0.18);
      g.clip();
      g.drawImage(img, 60, 1010, 960, 960, 0, 0, n, n);
      return c.toDataURL("image/png");
    }, [frame, size]);
    writeFileSync(resolve(import.meta.dirname, `shell/icon-${size}.png`), Buffer.from(url.split(",")[1], "base64"));
  }
} finally {
  await browser.close();
}

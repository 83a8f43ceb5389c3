// Copies what the page needs of a native build's assets into the folder the browser package is
// made from: the art at one atlas scale (2x: browsers on phones draw at pixel ratios of 2 and
// more, and one scale halves the download), the fonts and the music.
//   node tools/web/pack-assets.mjs NATIVE_ASSETS_DIR OUT_DIR
import { readFileSync, writeFileSync, mkdirSync, copyFileSync, readdirSync, existsSync, rmSync } from "node:fs";
import { join } from "node:path";

const [src, out] = process.argv.slice(2);
const library = JSON.parse(readFileSync(join(src, "library.json"), "utf8"));
const scale = library.scales.includes(2) ? 2 : library.scales[0];
library.scales = [scale];
rmSync(out, { recursive: true, force: true });
mkdirSync(join(out, "atlas"), { recursive: true });
// A page ships packed when the build wrote it so (it decodes several times faster than its PNG,
// and served compressed it is about the PNG's size); else as the PNG.
for (const page of library.pages) {
  const key = String(scale);
  const packed = page.packed && page.packed[key];
  if (packed && existsSync(join(src, packed))) {
    page.packed = { [key]: packed };
    copyFileSync(join(src, packed), join(out, packed));
  } else {
    delete page.packed;
    copyFileSync(join(src, page.files[key]), join(out, page.files[key]));
  }
  page.files = { [key]: page.files[key] };
}
writeFileSync(join(out, "library.json"), JSON.stringify(library));
mkdirSync(join(out, "fonts"), { recursive: true });
for (const f of readdirSync(join(src, "fonts"))) copyFileSync(join(src, "fonts", f), join(out, "fonts", f));
for (const f of readdirSync(src))
  if (f.endsWith(".ogg")) copyFileSync(join(src, f), join(out, f));
if (!existsSync(join(out, "library.json"))) process.exit(1);

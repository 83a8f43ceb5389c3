#!/usr/bin/env python3
"""Plays a headless script in the game's window with a real mouse, saving its `shot`s as
screenshots of the window.

    tools/window-walk.py --device tablet --script tests/game/scripts/dressing_walk_tablet.script \
        --out /tmp/walk [--slow 2.5] [-- extra game arguments]

The script runs headless first, which logs where each named tap landed; then the release game
starts in a window on a virtual X server (Xvfb) and the same taps, drags and waits are replayed
there through xdotool, in real time. `--slow` stretches the waits for a busy machine, where the
window's frames come later than the virtual clock's. Needs xvfb, xdotool, x11-apps (xwd) and
imagemagick (convert).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The Android profiles' status bars sit above the stage in the window (in device pixels).
STATUS_BAR = {"phone": 72, "small-phone": 36, "tablet": 48}
WIDTH = {"phone": 1080, "iphone": 640, "ipad": 1536, "small-phone": 480, "tablet": 1600}


def commands(script):
    for raw in open(script, encoding="utf-8"):
        words = raw.split("#")[0].split()
        if words:
            yield words


def headless_taps(game, args, script):
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([game, "--headless", *args, "--store", os.path.join(out, "s"),
                              "--script", script, "--out", out],
                             capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("the headless run of the script failed:\n" + run.stderr[-2000:])
    found = re.findall(r"Script: tap (\S+) at (-?\d+) (-?\d+)", run.stderr)
    return [(path, float(x), float(y)) for path, x, y in found]


class Window:
    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def xdo(self, *words):
        return subprocess.run(["xdotool", *map(str, words)], env=self.env,
                              capture_output=True, text=True).stdout

    def find(self, timeout_s=20):
        deadline = time.time() + timeout_s
        while time.time() < deadline:
            ids = self.xdo("search", "--name", ".").split()
            if ids:
                geo = self.xdo("getwindowgeometry", ids[0])
                pos = re.search(r"Position: (\d+),(\d+)", geo)
                size = re.search(r"Geometry: (\d+)x(\d+)", geo)
                if pos and size:
                    return ids[0], tuple(map(int, pos.groups())), tuple(map(int, size.groups()))
            time.sleep(0.2)
        sys.exit("the game's window did not appear")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--device", default="phone", choices=sorted(WIDTH))
    ap.add_argument("--script", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--slow", type=float, default=1.0, help="stretch every wait by this factor")
    ap.add_argument("--game", default=os.path.join(ROOT, "build/release/zorvine"))
    ap.add_argument("extra", nargs="*", help="more game arguments (after --)")
    opts = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "xwd", "convert"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed (apt-get install xvfb xdotool x11-apps imagemagick)")
    os.makedirs(opts.out, exist_ok=True)
    args = ["--device", opts.device, "--seed", "7", "--ads", "fill=0", *opts.extra]
    taps = headless_taps(opts.game, args, opts.script)

    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1440x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    store = tempfile.mkdtemp()
    game = None
    try:
        time.sleep(1)
        win = Window(display)
        game = subprocess.Popen([opts.game, *args, "--store", os.path.join(store, "s")],
                                env=win.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wid, (wx, wy), (ww, _) = win.find()
        scale = ww / WIDTH[opts.device]
        top = STATUS_BAR.get(opts.device, 0)
        time.sleep(1)

        def screen(x, y):
            return round(wx + x * scale), round(wy + (top + y) * scale)

        next_tap = 0
        for words in commands(opts.script):
            kind = words[0]
            if kind == "wait":
                time.sleep(float(words[1]) * opts.slow / 1000)
            elif kind in ("tap", "tapxy"):
                if kind == "tap":
                    path, x, y = taps[next_tap]
                    next_tap += 1
                    if path != words[1]:
                        sys.exit(f"the headless run tapped {path} where the script says {words[1]}")
                else:
                    x, y = float(words[1]), float(words[2])
                win.xdo("mousemove", *screen(x, y))
                time.sleep(0.05)
                win.xdo("click", 1)
            elif kind == "drag":
                x1, y1, x2, y2, ms = map(float, words[1:6])
                steps = max(1, int(ms / 25))
                win.xdo("mousemove", *screen(x1, y1))
                win.xdo("mousedown", 1)
                for i in range(1, steps + 1):
                    time.sleep(ms / steps / 1000)
                    t = i / steps
                    win.xdo("mousemove", *screen(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t))
                win.xdo("mouseup", 1)
            elif kind == "shot":
                target = os.path.join(opts.out, os.path.basename(words[1]))
                xwd = subprocess.run(["xwd", "-silent", "-id", wid], env=win.env,
                                     capture_output=True, check=True)
                subprocess.run(["convert", "xwd:-", target], input=xwd.stdout, check=True)
                print("saved", target)
            elif kind == "back":
                win.xdo("key", "Escape")
            # expect-… lines check the headless run; the window only shows.
    finally:
        if game:
            game.terminate()
            game.wait()
        xvfb.terminate()
        shutil.rmtree(store, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# A look sent as a code: a run dresses doll 0 and its show logs the code; a second run opens
# that code with --look and must show, and log, the same look; a premium look is tried on
# without being granted; every kind of bad code is refused on the home screen.
#   look_link_test.sh GAME SCRIPTS_DIR WORK_DIR
set -euo pipefail
game=$1 scripts=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
run() {
    local log=$1
    shift
    if ! "$game" --headless --seed 7 --out "$work" "$@" >"$work/$log" 2>&1; then
        echo "run failed: $*"
        cat "$work/$log"
        exit 1
    fi
}

run dress.log --script "$scripts/look_dress.script"
code=$(sed -n 's/^look code: \([0-9A-Z]*\)$/\1/p' "$work/dress.log" | tail -1)
[ -n "$code" ] || { echo "the show logged no look code"; cat "$work/dress.log"; exit 1; }
if grep -q "^Share:" "$work/dress.log"; then
    echo "the share went past a closed parental gate"
    exit 1
fi

run open.log --look "$code" --parental-gate off --script "$scripts/look_open.script"
grep -qxF "Share: offered https://play.zorvine.example/#look=$code" "$work/open.log" ||
    { echo "the share button did not offer the look's link"; exit 1; }
grep -qxF "look code: $code" "$work/open.log" ||
    { echo "the try-on of $code shows another look:"; grep "look code" "$work/open.log"; exit 1; }

run premium.log --look 1FZZ04SJAW9Q951QCN0175GMARB0S --script "$scripts/look_premium.script"

# Each kind of bad code: one log line naming the reason, a notice on the home screen, the game
# as usual.
refused() {
    local bad=$1 why=$2
    {
        echo "wait 1500"
        echo "expect-scene home"
        echo "expect-log Look code refused: $why"
        echo "expect-visible look_notice"
        echo "shot look-refused.png"
        echo "tap _btn_next"
        echo "wait 1500"
        echo "expect-scene menu"
    } >"$work/refused.script"
    run refused.log --look "$bad" --script "$work/refused.script"
    if [ "$(grep -c '^Look code refused' "$work/refused.log")" != 1 ]; then
        echo "not one refusal line for '$bad'"
        exit 1
    fi
}
refused "${code%?}$( [ "${code: -1}" = 0 ] && echo 1 || echo 0)" "bad check symbol"
refused "2${code:1:${#code}-2}X" "bad check symbol"
refused "${code:0:5}U${code:6}" "foreign character 'U' at 6"
refused "1" "wrong length"
refused "$(printf '0%.0s' $(seq 70))" "wrong length"
refused "900000G" "unknown version 9"
refused "1000000M" "wrong length"
refused "1R00048Z" "category lips is not doll 1's"
refused "104007R9" "index out of range: hair item 14"
refused "" "wrong length"
echo "look code $code opened, premium try-on granted nothing, bad codes refused"

#!/usr/bin/env bash
# The game against the development update server on a free loopback port, over HTTPS with the
# certificate the server makes at start: a first launch asks and stores, a second launch on
# the same day asks nothing.
#   update_server_test.sh GAME SERVER CONTENT_DIR SCRIPTS_DIR WORK_DIR
set -euo pipefail
game=$1 server=$2 content=$3 scripts=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
"$server" --root "$content" --cert-out "$work/cert.pem" --port-file "$work/port" \
    --log "$work/requests.log" >"$work/server.out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
    [ -s "$work/port" ] && break
    sleep 0.05
done
[ -s "$work/port" ] || { echo "the update server did not start"; cat "$work/server.out"; exit 1; }
url="https://127.0.0.1:$(cat "$work/port")"
run() {
    "$game" --headless --seed 3 --store "$work/settings.json" --update-server "$url" \
        --update-ca "$work/cert.pem" --script "$scripts/$1" --out "$work"
}

run update_first_launch.script
first_query='GET /apps/check_du-v3.php query=tkn=0&pltf=android&id=zorvine&v=3&sz=120x160,120x215'
if ! grep -qxF "$first_query" "$work/requests.log"; then
    echo "the server did not see the first launch's check query; it saw:"
    cat "$work/requests.log"
    exit 1
fi
grep -q '^GET /apps/adserver-v3.php query=tkn=7&' "$work/requests.log" ||
    { echo "no ad list request with the new token"; cat "$work/requests.log"; exit 1; }
[ -s "$work/home_with_ad.png" ] || { echo "no frame saved"; exit 1; }
before=$(wc -l <"$work/requests.log")

run update_same_day.script
after=$(wc -l <"$work/requests.log")
if [ "$before" != "$after" ]; then
    echo "the second launch on the same day asked the server:"
    tail -n +"$((before + 1))" "$work/requests.log"
    exit 1
fi
echo "update server walk: ok"

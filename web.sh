#!/usr/bin/env bash
# Fizzmoor as a web page, built with Emscripten from Debian's packages alone.
#   ./web.sh          install what is missing, build the libraries (once, into
#                     build-web-libs/) and the game, and lay out build-web/
#   ./web.sh serve    that, then serve build-web/ on http://localhost:8000
#   ./web.sh zip      that, then pack build-web/fizzmoor-web.zip for any static host
#   ./web.sh test     that, then play the page in headless Chromium (tests/web/)
#   ./web.sh bench    that, then time the match frame on the desktop and in the page
# FIZZMOOR_WEB_LIBS names another folder for the libraries (kept between runs).
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)
command=${1:-build}
case "$command" in
  build | serve | zip | test | bench) ;;
  *) echo "usage: $0 [build|serve|zip|test|bench]" >&2; exit 2 ;;
esac

libs=${FIZZMOOR_WEB_LIBS:-$here/build-web-libs}
out=$here/build-web
objects=$here/build-web-obj
jobs=$(nproc)
# Emscripten's JavaScript tools find Debian's acorn here.
export NODE_PATH=/usr/share/nodejs
export EM_NODE_JS=/usr/bin/node

tools/setup.sh web
JOBS=$jobs web/libraries.sh "$libs"

echo "web: building the game"
emcmake cmake -S . -B "$objects" -DCMAKE_BUILD_TYPE=Release -DFIZZMOOR_WEB_LIBRARIES="$libs/prefix" >/dev/null
cmake --build "$objects" -j"$jobs" --target fizzmoor

# The page, the game, its asset pack (a plain tar archive, the same bytes on
# every build), its icon and the licences that cover what is served.
rm -rf "$out"
mkdir -p "$out/licences"
cp web/index.html "$objects/fizzmoor.js" "$objects/fizzmoor.wasm" "$out/"
cp packaging/icons/fizzmoor-64.png "$out/icon.png"
tar --format=ustar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 --mode=u=rwX,go=rX \
  -cf "$out/fizzmoor-assets.tar" assets
cp LICENSES/*.txt "$out/licences/"
cp .reuse/dep5 "$out/licences/copyright"
wasm_bytes=$(stat -c %s "$out/fizzmoor.wasm")
wasm_gzipped=$(gzip -9c "$out/fizzmoor.wasm" | wc -c)
echo "web: build-web/ is ready: fizzmoor.wasm $wasm_bytes bytes ($wasm_gzipped gzipped)"

# Serves build-web/ on this machine only, for as long as it runs.
serve() {
  exec python3 -m http.server "${1:-8000}" --bind 127.0.0.1 --directory "$out"
}

case "$command" in
  serve)
    echo "web: open http://localhost:8000 (Ctrl+C stops)"
    serve 8000
    ;;
  zip)
    rm -f "$out/fizzmoor-web.zip"
    (cd "$out" && zip -q -X -r fizzmoor-web.zip index.html fizzmoor.js fizzmoor.wasm fizzmoor-assets.tar icon.png licences)
    echo "web: build-web/fizzmoor-web.zip ($(stat -c %s "$out/fizzmoor-web.zip") bytes)"
    ;;
  test | bench)
    # Playwright's core alone, as pinned in tests/web/package-lock.json: it
    # drives Debian's Chromium and downloads no browser of its own.
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    ;;
esac

if [[ "$command" == test ]]; then
  # The native game's own pictures of the same moments, to compare against.
  tools/setup.sh test
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFIZZMOOR_TESTS=ON >/dev/null
  cmake --build build -j"$jobs" --target fizzmoor_web_references
  references=$(mktemp -d)
  trap 'rm -rf "$references"; [[ -z "${server:-}" ]] || kill "$server" 2>/dev/null' EXIT
  build/tests/fizzmoor_web_references "$references" >/dev/null
  # The page as a player opens it: from ./web.sh serve.
  (serve 8000) >"$references/server.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/8000) 2>/dev/null && break; sleep 0.1; done
  kill -0 "$server" 2>/dev/null || { cat "$references/server.log" >&2; echo "web: cannot serve on port 8000" >&2; exit 1; }
  FIZZMOOR_WEB_URL=http://localhost:8000/ FIZZMOOR_WEB_REFERENCES="$references" \
    node --test --test-concurrency=1 tests/web/
fi

if [[ "$command" == bench ]]; then
  # The same benchmark built for the desktop and for the page.
  tools/setup.sh bench
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFIZZMOOR_BENCH=ON -DFIZZMOOR_TESTS=OFF >/dev/null
  cmake --build build-bench -j"$jobs" --target fizzmoor_match_frame
  cmake --build "$objects" -j"$jobs" --target fizzmoor_match_frame
  bench_page=$objects/bench-page
  mkdir -p "$bench_page"
  cp "$objects"/fizzmoor_match_frame.{js,wasm,data} tests/web/bench.html "$bench_page/"
  servers=()
  trap 'for s in "${servers[@]}"; do kill "$s" 2>/dev/null; done' EXIT
  (serve 8000) >/dev/null 2>&1 &
  servers+=($!)
  python3 -m http.server 8001 --bind 127.0.0.1 --directory "$bench_page" >/dev/null 2>&1 &
  servers+=($!)
  for port in 8000 8001; do
    for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.1; done
  done
  native=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build-bench/bench/fizzmoor_match_frame)
  # The title screen as the native game draws it (docs/title.png is that picture).
  page=$(node tests/web/bench.mjs http://localhost:8000/ http://localhost:8001/bench.html docs/title.png)
  echo "desktop: $native"
  echo "page:    $page"
  # Page over desktop, by the median round and by the quickest (on a busy
  # machine the quickest rounds are the ones least disturbed).
  figure() { sed -n "s/.*match frame.* $1 \([0-9.]*\) ms.*/\1/p" <<<"$2"; }
  for which in median quickest; do
    echo "match frame, page over desktop, $which round: $(awk -v w="$(figure $which "$page")" \
      -v n="$(figure $which "$native")" 'BEGIN { printf "%.2f", w / n }')"
  done
fi

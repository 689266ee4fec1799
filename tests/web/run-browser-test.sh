#!/usr/bin/env bash
# Serves a built page on a free loopback port, runs the browser test against it, stops
# the server. Usage: run-browser-test.sh SITE_DIR [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
site="${1:?usage: run-browser-test.sh SITE_DIR [OUT_DIR]}"
out="${2:-$(dirname "$site")/browser-test}"
cache="${WOBBLE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/wobble-web}"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
WOBBLE_SERVE_QUIET=1 /usr/bin/python3 "$here/../../web/serve.py" "$site" --host 127.0.0.1 --port "$port" > "$out.serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  sleep 0.1
done
NODE_PATH="$cache/node/node_modules" node "$here/browser-test.cjs" "http://127.0.0.1:$port/" "$out"

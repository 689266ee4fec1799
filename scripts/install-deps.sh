#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: packages
# already present are skipped, and nothing is fetched when all are installed.
#   install-deps.sh        the native build, its tests and benchmarks
#   install-deps.sh web    also the web build's toolchain and browser, then builds the
#                          web build's libraries once into a cache (scripts/web/build-deps.sh)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists=("$here/apt-packages.txt")
case "${1:-}" in
  "") ;;
  web) lists+=("$here/web/apt-packages.txt") ;;
  *) echo "install-deps: unknown argument '$1' (expected nothing or 'web')" >&2; exit 2 ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | grep -v '^\s*#' | sed '/^\s*$/d')
after() {
  if [ "${1:-}" = web ]; then
    # npm comes with most node installs; Debian's node needs its own package.
    command -v npm >/dev/null || "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends npm
    bash "$here/web/build-deps.sh"
  fi
}
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#wanted[@]} packages present"
  after "${1:-}"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -q
if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  # Name the package that failed, so the message says what to fix.
  for pkg in "${missing[@]}"; do
    if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$pkg" >/dev/null 2>&1; then
      echo "install-deps: FAILED to install Debian package '$pkg'" >&2
    fi
  done
  exit 1
fi
for pkg in "${missing[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    echo "install-deps: package '$pkg' did not install" >&2
    exit 1
  fi
done
echo "install-deps: done"
after "${1:-}"

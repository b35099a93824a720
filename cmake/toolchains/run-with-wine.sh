#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine in a private prefix, creating the prefix on first
# use. CTest uses it as the cross-build's emulator; the end-to-end tests start programs through it
# too.
# Usage: run-with-wine.sh [--arch win32|win64] PREFIX-DIR PROGRAM.exe [ARGUMENT...]
#   --arch   the prefix's architecture: win32 (the default) for the 32-bit build, run by Wine's
#            32-bit loader; win64 for the x86-64 build, run by wine64
# Exits with the program's exit code (modulo 256, as Wine hands it to the Unix parent).
set -euo pipefail

usage() { sed -n '5,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

arch=win32
if [ "${1:-}" = --arch ]; then
  case "${2:-}" in win32|win64) arch=$2 ;; *) usage ;; esac
  shift 2
fi
[ $# -ge 2 ] || usage
prefix=$1
shift

export WINEPREFIX=$prefix
export WINEARCH=$arch
export WINEDEBUG=-all
# Without these overrides the first start of a prefix offers to download Mono and Gecko.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Debian's wine starts Wine's 32-bit loader; a 64-bit prefix is run by wine64, which never
# needs the 32-bit half (absent or unable to start on a kernel without 32-bit support).
wine=wine
if [ "$arch" = win64 ]; then
  wine=/usr/lib/wine/wine64
  export WINELOADER=$wine  # what Wine starts a program's own children with
fi

# Parallel tests may all find the prefix missing: one creates it while the others wait.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/system.reg" ]; then
  # No display while the prefix is made: nothing of it needs one, and none pops up.
  DISPLAY='' "$wine" wineboot --init >/dev/null 2>&1
  wineserver --wait
fi
flock --unlock 9
exec 9>&-

exec "$wine" "$@"

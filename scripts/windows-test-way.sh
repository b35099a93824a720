#!/usr/bin/env bash
# Decides which build the Windows tests run on this machine, by trying what they will use: a
# tiny 32-bit Windows program started under Wine. Where it runs, the tests run the 32-bit build
# that the disc carries (preset windows-tests); where it cannot (a kernel built or booted without
# 32-bit support makes Wine's 32-bit loader fail with "Exec format error"), they run the same
# sources built for x86-64 under wine64 (preset windows64-tests).
# Prints the way on standard output (32 or 64) and one line on standard error saying which way
# and why. LUMARC_WINDOWS_TESTS=32 or 64 chooses the way instead of the probe; 32 is refused where
# the probe shows that it cannot work.
# Usage: scripts/windows-test-way.sh
# Exit status: 0 with the way printed, 1 when no way can work here, 2 for wrong usage.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '10p' "$0" | sed 's/^# \{0,1\}//'; }
case "${1:-}" in
  "") ;;
  -h|--help) usage; exit 0 ;;
  *) echo "windows-test-way.sh: unknown argument: $1" >&2; usage >&2; exit 2 ;;
esac
case "${LUMARC_WINDOWS_TESTS:-}" in
  ""|32|64) ;;
  *) echo "windows-test-way.sh: LUMARC_WINDOWS_TESTS must be 32 or 64, not '$LUMARC_WINDOWS_TESTS'" >&2
     exit 2 ;;
esac

say() { echo "Windows tests: $*" >&2; }

# The probe and its Wine prefix are kept in the checkout: the prefix is made on the first run
# (tens of seconds where Wine works), and a later run only starts the program again.
probe_dir=$PWD/build-wine-probe
probe_exe=$probe_dir/probe32.exe
mkdir -p "$probe_dir"
if [ ! -f "$probe_exe" ]; then
  printf '%s\n' '#include <stdio.h>' \
    'int main(void) { puts("32-bit Windows program ran"); return 42; }' >"$probe_dir/probe32.c"
  i686-w64-mingw32-gcc -O1 -s -o "$probe_exe" "$probe_dir/probe32.c"
fi

# Exit code 42 and the text both come back only when Wine really ran the program.
status=0
output=$(WINEPREFIX="$probe_dir/wineprefix" WINEARCH=win32 WINEDEBUG=-all \
         WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY='' \
         timeout 300 wine "$probe_exe" </dev/null 2>"$probe_dir/probe.err") || status=$?
WINEPREFIX="$probe_dir/wineprefix" wineserver -k >/dev/null 2>&1 || true
if [ "$status" -eq 42 ] && [[ "$output" == *"32-bit Windows program ran"* ]]; then
  runs32=true
  why="a 32-bit Windows program runs under Wine here"
else
  runs32=false
  reason=$(grep -v '^[[:space:]]*$' "$probe_dir/probe.err" | tail -n 1 || true)
  why="a 32-bit Windows program does not run under Wine here (wine exited $status${reason:+: $reason})"
fi

case "${LUMARC_WINDOWS_TESTS:-}:$runs32" in
  32:false)
    say "the 32-bit build was asked for (LUMARC_WINDOWS_TESTS=32), but $why"
    exit 1 ;;
  32:true) way=32; why="LUMARC_WINDOWS_TESTS=32 ($why)" ;;
  64:*) way=64; why="LUMARC_WINDOWS_TESTS=64 ($why)" ;;
  :true) way=32 ;;
  :false) way=64 ;;
esac
if [ "$way" = 32 ]; then
  say "32-bit build (build-windows-tests) under Wine: $why"
else
  say "64-bit build (build-windows64-tests) under wine64: $why"
fi
echo "$way"

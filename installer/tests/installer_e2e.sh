#!/usr/bin/env bash
# Reelpack-Setup.exe end to end under Wine, in a fresh prefix of its own: a silent install
# puts the converter and its templates into Program Files, the control and the run-time
# library into the system folder with the control registered there, and a Start-menu
# shortcut; the installed converter starts and shows its main window; a silent uninstall
# takes all of it away. Everything started here is ended by its PID on every path.
set -u
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=/dev/null
. "$root/scripts/wine-env" "$build"
# shellcheck source=/dev/null
. "$root/scripts/wine-fresh-prefix"
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null; fi
  fresh_prefix_stop
}
fresh_prefix_start installer-prefix
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

drive=$WINEPREFIX/drive_c
if [ "$TREE_BITS" = 32 ] && [ -d "$drive/Program Files (x86)" ]; then
  programs="Program Files (x86)"
else
  programs="Program Files"
fi
installed=$drive/$programs/Reelpack
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Reelpack.lnk"
clsid='{2B3FFC2B-09B5-4833-BF4F-84CD1397FBBA}'
# The registered server's path; nothing when the class is not registered (reg prints its
# complaint on standard output, so its exit code tells).
registered() {
  local out
  out=$("$WINE" reg query "HKCR\\CLSID\\$clsid\\InprocServer32" /ve "$WINE_REG_VIEW" </dev/null 2>/dev/null) &&
    tr -d '\r' <<<"$out"
}

"$WINE" "$build/Reelpack-Setup.exe" /S </dev/null >"$build/wine/installer.log" 2>&1 || fail "installer exit code $?"
for f in Reelpack.exe boxplay.exe flash.exe dozeward.exe Uninstall.exe; do
  cmp -s "$installed/$f" "$build/dist/$f" || [ "$f" = Uninstall.exe ] && [ -f "$installed/$f" ] ||
    fail "$f not installed in $programs"
done
cmp -s "$build/dist/flash.ocx" "$WINE_SYSTEM_DIR/flash.ocx" || fail "flash.ocx not in the system folder"
cmp -s "$build/dist/qtintf70.dll" "$WINE_SYSTEM_DIR/qtintf70.dll" || fail "qtintf70.dll not in the system folder"
registered | grep -qi 'system32\\flash.ocx' || fail "control not registered from the system folder: $(registered)"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"

# The installed converter finds its libraries in place and opens its main window.
(cd "$installed" && exec "$WINE" Reelpack.exe </dev/null >"$build/wine/installed-reelpack.log" 2>&1) &
pid=$!
window=
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name '^Glintora____support@glintora.example$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$window" ] || fail "the installed converter shows no main window"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=

# The uninstaller runs from a copy of itself in the temporary folder and returns at once.
"$WINE" "$installed/Uninstall.exe" /S </dev/null >>"$build/wine/installer.log" 2>&1
for _ in $(seq 150); do [ -e "$installed" ] || [ -n "$(registered)" ] || break; sleep 0.2; done
[ ! -e "$installed" ] || fail "$programs/Reelpack left behind: $(ls "$installed" 2>/dev/null | tr '\n' ' ')"
[ ! -e "$WINE_SYSTEM_DIR/flash.ocx" ] || fail "flash.ocx left in the system folder"
[ ! -e "$WINE_SYSTEM_DIR/qtintf70.dll" ] || fail "qtintf70.dll left in the system folder"
[ -z "$(registered)" ] || fail "control still registered"
[ ! -e "$shortcut" ] || fail "shortcut left behind"

[ "$failures" = 0 ] && echo "installer end to end: passed"
exit $((failures > 0))

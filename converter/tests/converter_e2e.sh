#!/usr/bin/env bash
# Reelpack.exe end to end under Wine: started from a program folder holding it and the two
# libraries, as delivered; it must install both into the prefix's system folder, register
# the control there, show its main window (the start-up window hidden again), switch pages
# when its page buttons are clicked with xdotool, and end when the window is closed.
# Screenshots of the three pages are left in <build>/converter-e2e/.
# Everything started here is ended by its PID on every path; no box is left waiting.
set -u
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/wine-env" "$build"
out=$build/converter-e2e
mkdir -p "$out"
rm -f "$out"/*.png
program=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null; fi
  rm -rf "$program"
}
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The converter's own view: syswow64 and the 32-bit registry for the 32-bit converter on a
# 64-bit prefix, system32 and the 64-bit registry for the 64-bit one.
system=$WINE_SYSTEM_DIR
rm -f "$system/flash.ocx" "$system/qtintf70.dll"
cp "$build/dist/Reelpack.exe" "$build/dist/flash.ocx" "$build/dist/qtintf70.dll" "$program/"

(cd "$program" && exec "$WINE" Reelpack.exe </dev/null >"$out/reelpack.log" 2>&1) &
pid=$!

window=
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name '^Glintora____support@glintora.example$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$window" ]; then
  fail "no main window"
  import -window root "$out/no-window.png"
  exit 1
fi
sleep 1

# Installed, registered from the system folder, gone from the program folder.
cmp -s "$build/dist/flash.ocx" "$system/flash.ocx" || fail "flash.ocx not installed"
cmp -s "$build/dist/qtintf70.dll" "$system/qtintf70.dll" || fail "qtintf70.dll not installed"
[ ! -e "$program/flash.ocx" ] && [ ! -e "$program/qtintf70.dll" ] || fail "local copies left"
server=$("$WINE" reg query 'HKCR\CLSID\{2B3FFC2B-09B5-4833-BF4F-84CD1397FBBA}\InprocServer32' /ve "$WINE_REG_VIEW" 2>/dev/null | tr -d '\r')
echo "$server" | grep -qi 'windows\\system32\\flash.ocx' || fail "control not registered from the system folder: $server"
# The start-up window exists and is hidden again by the main window's first tick.
[ -n "$(xdotool search --name '^AutoRegActiveXFrm$' 2>/dev/null)" ] || fail "no start-up window"
for _ in $(seq 25); do
  shown=$(xdotool search --onlyvisible --name '^AutoRegActiveXFrm$' 2>/dev/null)
  [ -z "$shown" ] && break
  sleep 0.2
done
[ -z "$shown" ] || fail "start-up window still shown"

# The X window is the client area. Page buttons in the left column at (6, y) 122 x 49 of a
# panel at (0, 131); the notebook at (135, 131).
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$X top=$Y
red_in() {  # x y w h (client): how much pure red the rectangle shows
  convert "$1" -crop "$4x$5+$((left + $2))+$((top + $3))" +repage -fill black +opaque '#FF0000' \
    -fill white -opaque '#FF0000' -format '%[fx:mean]' info:
}
pixel() {  # x y (client)
  convert "$1" -crop "1x1+$((left + $2))+$((top + $3))" -format '%[hex:p{0,0}]' info:
}
buttons=(30 114 202)
for step in 1 2 0; do
  y=${buttons[$step]}
  xdotool mousemove --sync $((left + 67)) $((top + 131 + y + 24)) click 1
  sleep 1.5
  shot=$out/page-$step.png
  import -window root "$shot"
  for b in 0 1 2; do
    red=$(red_in "$shot" 8 $((131 + ${buttons[$b]} + 2)) 118 45)
    if [ "$b" = "$step" ]; then
      awk "BEGIN{exit !($red > 0)}" || fail "page $step: its button is not red"
    else
      awk "BEGIN{exit !($red == 0)}" || fail "page $step: button $b is red"
    fi
  done
  # Below page "2"'s folder panel lies the face of the page; pages "0" and "1" show their
  # preview there.
  face=$(pixel "$shot" $((135 + 600)) $((131 + 500)))
  if [ "$step" = 2 ]; then
    [ "$face" != FFFFFF ] || fail "page 2 not shown"
  else
    [ "$face" = FFFFFF ] || fail "page $step: no preview at the right ($face)"
  fi
done

# Alt+F4 on the focused main window closes it, and with it the program.
xdotool key --window "$window" alt+F4
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
  fail "still running after its window was closed"
else
  wait "$pid"
  rc=$?
  [ "$rc" = 0 ] || fail "exit code $rc"
  pid=
fi
[ "$failures" = 0 ] && echo "converter end to end: passed"
exit $((failures > 0))

#!/usr/bin/env bash
# audio_capture_check.sh BUILD_DIR AUDIO_CAPTURE_EXE HOST_SWFRENDER
# Plays a movie with stream sound in the control under Wine, with Wine's ALSA output sent
# to a file by an ~/.asoundrc in a HOME of the check's own, and compares what came out with
# swfrender --wav of the same movie (audio_capture.cpp says how). Skipped (77) without a
# host build of swfrender.
set -u
build=$(cd "$1" && pwd)
exe=$2
swfrender=$3
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
if [ ! -x "$swfrender" ]; then
  echo "audio_capture_check: no host swfrender at $swfrender (build the host preset)"
  exit 77
fi
home=$(mktemp -d)
[ -n "${KEEP_CAPTURE:-}" ] || trap 'rm -rf "$home"' EXIT
echo "audio_capture_check: working in $home"
# 16-bit stereo at 44.1 kHz whatever Wine opens the device with, written raw to a file; the
# null device behind it takes the samples.
cat >"$home/.asoundrc" <<ASOUNDRC
pcm.!default {
  type plug
  slave { pcm "capture"; format S16_LE; rate 44100; channels 2 }
}
pcm.capture {
  type file
  slave.pcm "null"
  file "$home/captured.raw"
  format "raw"
}
ASOUNDRC
# shellcheck source=/dev/null
. "$scripts/wine-env" "$build"
# ALSA, not PulseAudio, whatever else the machine has.
"$WINE" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
"$scripts/wine-run" "$exe" write "Z:$home/movie.swf" || exit 1
"$swfrender" "$home/movie.swf" --ticks 60 --wav "$home/expected.wav" || exit 1
# Real time on a shared machine: a run whose process was starved of the CPU drops sound
# through no fault of the control's, so the best of three runs counts.
for attempt in 1 2 3; do
  rm -f "$home/captured.raw"
  HOME=$home "$scripts/wine-run" "$exe" play "Z:$home/movie.swf" || exit 1
  if [ ! -s "$home/captured.raw" ]; then
    echo "audio_capture_check: nothing reached the device"
    exit 1
  fi
  echo "run $attempt: $(uptime | sed 's/.*load/load/')"
  "$scripts/wine-run" "$exe" compare "Z:$home/captured.raw" "Z:$home/expected.wav" && exit 0
done
exit 1

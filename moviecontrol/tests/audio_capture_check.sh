#!/usr/bin/env bash
# audio_capture_check.sh BUILD_DIR AUDIO_CAPTURE_EXE HOST_BUILD_DIR
# Plays movies with stream sound (PCM, and MP3 through the system's codec) in the control
# under Wine, with Wine's ALSA output sent to a file by an ~/.asoundrc in a HOME of the
# check's own, and compares what came out with swfrender --wav of the same movie
# (audio_capture.cpp says how). The movies and the expected sound come from the host build
# (stream_movie, swfrender); without one the check is skipped (77).
set -u
build=$(cd "$1" && pwd)
exe=$2
swfrender=$3/bin/swfrender
stream_movie=$3/swf/audio/tests/stream_movie
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
if [ ! -x "$swfrender" ] || [ ! -x "$stream_movie" ]; then
  echo "audio_capture_check: no host swfrender and stream_movie under $3 (build the host preset)"
  exit 77
fi
home=$(mktemp -d)
# KEEP_CAPTURE=1 keeps the folder (movies, expected and captured sound) for a closer look.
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
# One movie: the best of three runs (real time on a shared machine: a run whose process was
# starved of the CPU drops sound through no fault of the control's).
check() {
  local kind=$1 attempt
  "$stream_movie" "$kind" "$home/$kind.swf" || return 1
  "$swfrender" "$home/$kind.swf" --ticks 60 --wav "$home/$kind.wav" || return 1
  # First without a device: the engine's mix with the control's ports (MP3: the system's
  # codec) must be swfrender's.
  echo "$kind, mixed without a device:"
  "$scripts/wine-run" "$exe" mix "Z:$home/$kind.swf" "Z:$home/mixed.raw" >/dev/null || return 1
  "$scripts/wine-run" "$exe" compare "Z:$home/mixed.raw" "Z:$home/$kind.wav" || return 1
  for attempt in 1 2 3; do
    rm -f "$home/captured.raw"
    HOME=$home "$scripts/wine-run" "$exe" play "Z:$home/$kind.swf" || return 1
    if [ ! -s "$home/captured.raw" ]; then
      echo "$kind: nothing reached the device"
      return 1
    fi
    echo "$kind, run $attempt ($(uptime | sed 's/.*load/load/')):"
    "$scripts/wine-run" "$exe" compare "Z:$home/captured.raw" "Z:$home/$kind.wav" && return 0
  done
  return 1
}
status=0
check pcm || status=1
check mp3 || status=1
exit $status

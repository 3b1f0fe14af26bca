// Fuzz target: any bytes as an MP3 file a script loads (Sound.loadSound): its ID3 tag read,
// its frames counted and decoded through libmpg123, and played to the end. Nothing may
// crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/audio/host/mpg123_port.h"
#include "swf/audio/id3_tags.h"
#include "swf/audio/sound_decode.h"
#include "swf/audio/sound_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  swf::audio::readId3Frames(data, size);
  swf::audio::Mpg123Port mp3;
  auto sound = swf::audio::decodeMp3File(std::vector<uint8_t>(data, data + size), &mp3, nullptr);
  if (!sound) return 0;
  swf::audio::EventSource source(sound, {});
  std::vector<int16_t> out(2 * 4096);
  while (source.read(out.data(), 4096) > 0) {
  }
  return 0;
}

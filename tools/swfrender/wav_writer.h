// Writes 16-bit stereo PCM at 44.1 kHz as a WAV file, streamed: the sizes in the header are
// filled in when the file is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace swfrender {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool open(const std::string& path);
  // Interleaved left/right samples.
  bool append(const int16_t* samples, size_t frames);
  // Fills in the sizes and closes; false when anything failed to write.
  bool close();

 private:
  FILE* f_ = nullptr;
  uint64_t dataBytes_ = 0;
  bool ok_ = true;
};

}  // namespace swfrender

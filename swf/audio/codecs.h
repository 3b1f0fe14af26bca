// The sound codecs that are ours: uncompressed PCM, ADPCM, G.711 and Nellymoser. MP3 goes
// through the port of mp3_port.h.
//
// Each decoder appends to `out` (interleaved 16-bit samples, `channels` per frame) at
// most `maxFrames` frames, and returns false when the data ends in the middle of a record
// or is malformed; what was decoded before that point stays in `out`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace swf::audio {

// 8-bit samples are unsigned (128 is silence); 16-bit ones little-endian.
bool decodePcm(const uint8_t* data, size_t size, bool sixteenBit, int channels, size_t maxFrames,
               std::vector<int16_t>& out);

// ADPCM data: a 2-bit code size, then packets of 4095 codes per channel, each packet
// opening with the first sample and step index of every channel. Bits run on across
// packets without alignment.
bool decodeAdpcm(const uint8_t* data, size_t size, int channels, size_t maxFrames, std::vector<int16_t>& out);

// G.711: one byte per sample, A-law or mu-law.
bool decodeG711(const uint8_t* data, size_t size, bool aLaw, size_t maxFrames, std::vector<int16_t>& out);
int16_t aLawToLinear(uint8_t code);
int16_t muLawToLinear(uint8_t code);

// Nellymoser: 64-byte blocks of 256 mono samples. One decoder per sound or stream, since
// each block overlaps the one before.
class NellymoserDecoder {
 public:
  bool decode(const uint8_t* data, size_t size, size_t maxFrames, std::vector<int16_t>& out);

 private:
  void decodeBlock(const uint8_t* block, int16_t* out);
  float overlap_[128] = {};
  uint32_t noise_ = 1;  // the noise fill's generator
};

}  // namespace swf::audio

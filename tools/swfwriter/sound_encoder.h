// Coded sound data for test movies: 16-bit samples (interleaved when stereo) to the bytes
// of a DefineSound or SoundStreamBlock, and test tones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace swfwriter {

std::vector<uint8_t> encodePcm16(const std::vector<int16_t>& samples);
std::vector<uint8_t> encodePcm8(const std::vector<int16_t>& samples);  // unsigned bytes, top 8 bits
// ADPCM with `bits` (2 to 5) per code, packets of 4095 codes per channel after each
// packet's first sample; the encoder follows the decoder's step state, as IMA encoders do.
std::vector<uint8_t> encodeAdpcm(const std::vector<int16_t>& samples, int channels, int bits);
// A sine of `hz` at `rate`, `frames` long, amplitude `peak`; stereo duplicates it.
std::vector<int16_t> tone(double hz, int rate, size_t frames, int peak, int channels = 1);

}  // namespace swfwriter

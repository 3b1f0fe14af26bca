#include "tools/swfrender/wav_writer.h"

#include <array>
#include <vector>

namespace swfrender {

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint16_t kChannels = 2, kBits = 16;

void put16(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}
void put32(uint8_t* at, uint32_t v) {
  put16(at, v & 0xffff);
  put16(at + 2, v >> 16);
}

using Header = std::array<uint8_t, 44>;

Header header(uint32_t dataBytes) {
  Header h{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  put32(&h[4], 36 + dataBytes);
  put32(&h[16], 16);
  put16(&h[20], 1);  // PCM
  put16(&h[22], kChannels);
  put32(&h[24], kRate);
  put32(&h[28], kRate * kChannels * kBits / 8);
  put16(&h[32], kChannels * kBits / 8);
  put16(&h[34], kBits);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  put32(&h[40], dataBytes);
  return h;
}

}  // namespace

WavWriter::~WavWriter() {
  if (f_) std::fclose(f_);
}

bool WavWriter::open(const std::string& path) {
  f_ = std::fopen(path.c_str(), "wb");
  if (!f_) return false;
  auto h = header(0);
  ok_ = std::fwrite(h.data(), 1, h.size(), f_) == h.size();
  return ok_;
}

bool WavWriter::append(const int16_t* samples, size_t frames) {
  if (!f_ || !ok_) return false;
  std::vector<uint8_t> bytes(frames * 4);
  for (size_t i = 0; i < frames * 2; ++i) put16(&bytes[2 * i], uint16_t(samples[i]));
  ok_ = std::fwrite(bytes.data(), 1, bytes.size(), f_) == bytes.size();
  dataBytes_ += bytes.size();
  return ok_;
}

bool WavWriter::close() {
  if (!f_) return false;
  // A RIFF file cannot say more than 4 GiB; longer output is refused, not wrapped.
  bool fits = dataBytes_ <= 0xffffffffu - 36;
  auto h = header(fits ? uint32_t(dataBytes_) : 0);
  ok_ = ok_ && fits && std::fseek(f_, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), f_) == h.size();
  ok_ = std::fclose(f_) == 0 && ok_;
  f_ = nullptr;
  return ok_;
}

}  // namespace swfrender

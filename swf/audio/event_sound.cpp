// EventSound (event_sound.h).
#include "swf/audio/event_sound.h"

#include <algorithm>

namespace swf::audio {

namespace {

constexpr int kFramesPerFeed = 8;      // MPEG frames given to the decoder at once
constexpr size_t kDecodeAhead = 4096;  // sample frames decoded past what was asked

}  // namespace

size_t mpegFrameBytes(const uint8_t* p, size_t available) {
  if (available < 4 || p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return 0;
  static const int kBitrates[2][3][16] = {// MPEG-1: layers I, II, III
                                          {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
                                           {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                           {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
                                          // MPEG-2 and 2.5
                                          {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                           {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                           {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
  static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  int layer = 4 - ((p[1] >> 1) & 3);
  int bitrate = layer <= 3 ? kBitrates[version == 3 ? 0 : 1][layer - 1][p[2] >> 4] * 1000 : 0;
  int rateIndex = (p[2] >> 2) & 3;
  int rate = rateIndex < 3 ? kRates[version][rateIndex] : 0;
  int padding = (p[2] >> 1) & 1;
  if (!bitrate || !rate) return 0;  // free format, reserved or bad values
  if (layer == 1) return size_t((12 * bitrate / rate + padding) * 4);
  int perSlot = layer == 3 && version != 3 ? 72 : 144;
  return size_t(perSlot * bitrate / rate + padding);
}

size_t mpegFrameSamples(const uint8_t* p) {
  int version = (p[1] >> 3) & 3;
  int layer = 4 - ((p[1] >> 1) & 3);
  if (layer == 1) return 384;
  return layer == 3 && version != 3 ? 576 : 1152;
}

EventSound::EventSound(PcmSound whole) : pcm_(std::move(whole)), length_(pcm_.frames()) {}

std::shared_ptr<EventSound> EventSound::mp3(std::unique_ptr<Mp3Decoder> decoder, std::vector<uint8_t> frames,
                                            size_t skip, size_t length) {
  std::shared_ptr<EventSound> s(new EventSound());
  s->decoder_ = std::move(decoder);
  s->mp3_ = std::move(frames);
  s->skip_ = skip;
  s->length_ = std::min(length, kMaxSoundFrames);
  // The first frames give the rate and channels.
  s->pcm_.rate = 0;
  s->pcm_.channels = 0;
  while (s->pcm_.rate == 0 && s->decodeMore()) {
  }
  if (s->pcm_.rate <= 0) return nullptr;
  s->ensure(0);
  return s;
}

bool EventSound::decodeMore() {
  const size_t left = mp3_.size() - fed_;
  const uint8_t* data = mp3_.data() + fed_;
  if (!decoder_ || left == 0) return false;
  // Whole frames where the headers say where they end; the rest in one piece otherwise.
  size_t bytes = 0;
  for (int i = 0; i < kFramesPerFeed && bytes < left; ++i) {
    size_t n = mpegFrameBytes(data + bytes, left - bytes);
    if (n == 0) {
      if (i == 0) bytes = left;
      break;
    }
    bytes = std::min(left, bytes + n);
  }
  // Latency frames still held count toward what may be decoded.
  size_t decoded = pcm_.samples.size() / size_t(std::max(1, pcm_.channels));
  size_t room = length_ + skip_ - std::min(length_ + skip_, decoded);
  decoder_->decode(data, bytes, std::max<size_t>(room, 1), pcm_.samples);
  if (pcm_.rate == 0 && decoder_->rate() > 0) {
    pcm_.rate = decoder_->rate();
    pcm_.channels = std::max(1, decoder_->channels());
  }
  fed_ += bytes;
  if (fed_ == mp3_.size()) decoder_.reset();  // all decoded: the decoder's memory goes
  const size_t ch = size_t(std::max(1, pcm_.channels));
  if (skip_ && pcm_.samples.size() / ch >= skip_) {
    pcm_.samples.erase(pcm_.samples.begin(), pcm_.samples.begin() + ptrdiff_t(skip_ * ch));
    skip_ = 0;
  }
  return true;
}

size_t EventSound::usable() const { return skip_ ? 0 : pcm_.samples.size() / size_t(std::max(1, pcm_.channels)); }

size_t EventSound::ensure(size_t end) {
  end = std::min(end, length_);
  const size_t target = std::min(end + kDecodeAhead, length_);
  while (usable() < target) {
    if (!decodeMore()) {
      length_ = std::min(length_, usable());  // the data ended early
      break;
    }
  }
  if (usable() > length_) pcm_.samples.resize(length_ * size_t(std::max(1, pcm_.channels)));
  return std::min(end, usable());
}

}  // namespace swf::audio

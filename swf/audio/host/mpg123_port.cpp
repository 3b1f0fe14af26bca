// libmpg123 in feed mode: bytes in, whole decoded frames out, 16-bit signed at the
// stream's own rate. Gapless trimming is off: a movie's MP3 carries its own seek samples,
// and the engine skips them itself.
#include "swf/audio/host/mpg123_port.h"

#include <mpg123.h>

#include <algorithm>

namespace swf::audio {

namespace {

class Mpg123Decoder : public Mp3Decoder {
 public:
  Mpg123Decoder() {
    int err = MPG123_OK;
    mh_ = mpg123_new(nullptr, &err);
    if (!mh_) return;
    mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(mh_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(mh_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(mh_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(mh_) != MPG123_OK) {
      mpg123_delete(mh_);
      mh_ = nullptr;
    }
  }
  ~Mpg123Decoder() override {
    if (mh_) mpg123_delete(mh_);
  }
  Mpg123Decoder(const Mpg123Decoder&) = delete;
  Mpg123Decoder& operator=(const Mpg123Decoder&) = delete;

  bool decode(const uint8_t* data, size_t size, size_t maxFrames, std::vector<int16_t>& out) override {
    if (!mh_) return false;
    if (size && mpg123_feed(mh_, data, size) != MPG123_OK) return false;
    size_t before = out.size();
    size_t frames = 0;
    for (;;) {
      off_t num = 0;
      unsigned char* audio = nullptr;
      size_t bytes = 0;
      int rc = mpg123_decode_frame(mh_, &num, &audio, &bytes);
      if (rc == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(mh_, &rate, &channels, &encoding);
        if (!rate_) {
          rate_ = int(rate);
          channels_ = channels;
        }
        formatChannels_ = channels;
        sameRate_ = rate == rate_;
        continue;
      }
      if (rc != MPG123_OK) break;  // MPG123_NEED_MORE, or an error: what came so far stays
      if (!sameRate_ || !audio) continue;
      frames += append(reinterpret_cast<const int16_t*>(audio), bytes / 2, maxFrames - frames, out);
      if (frames >= maxFrames) break;
    }
    return size == 0 || out.size() > before || rate_ != 0;
  }

  int rate() const override { return rate_; }
  int channels() const override { return channels_; }

 private:
  // Appends decoded samples in the stream's first channel layout.
  size_t append(const int16_t* s, size_t samples, size_t room, std::vector<int16_t>& out) const {
    size_t frames = std::min(samples / size_t(formatChannels_), room);
    for (size_t i = 0; i < frames; ++i) {
      if (formatChannels_ == channels_) {
        for (int c = 0; c < channels_; ++c) out.push_back(s[i * size_t(channels_) + size_t(c)]);
      } else if (channels_ == 1) {
        out.push_back(int16_t((s[2 * i] + s[2 * i + 1]) / 2));
      } else {
        out.push_back(s[i]);
        out.push_back(s[i]);
      }
    }
    return frames;
  }

  mpg123_handle* mh_ = nullptr;
  int rate_ = 0, channels_ = 0, formatChannels_ = 1;
  bool sameRate_ = true;
};

}  // namespace

std::unique_ptr<Mp3Decoder> Mpg123Port::open() { return std::make_unique<Mpg123Decoder>(); }

}  // namespace swf::audio

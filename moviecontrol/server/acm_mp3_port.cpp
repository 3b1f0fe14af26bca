#include "moviecontrol/server/acm_mp3_port.h"

#include <windows.h>
// After windows.h, in this order (each needs the one before):
#include <mmsystem.h>
//
#include <mmreg.h>
//
#include <msacm.h>

#include <algorithm>
#include <cstring>

#include "swf/audio/event_sound.h"

namespace moviecontrol {
namespace {

constexpr DWORD kSourceBytes = 16384;  // MP3 bytes given to the codec at once

class AcmMp3Decoder : public swf::audio::Mp3Decoder {
 public:
  AcmMp3Decoder() = default;
  ~AcmMp3Decoder() override { Close(); }
  AcmMp3Decoder(const AcmMp3Decoder&) = delete;
  AcmMp3Decoder& operator=(const AcmMp3Decoder&) = delete;

  bool decode(const uint8_t* data, size_t size, size_t maxFrames, std::vector<int16_t>& out) override {
    if (size == 0) return true;
    if (!stream_ && (failed_ || !OpenFor(data, size))) return false;
    const size_t before = out.size();
    // Each round takes what fits beside the bytes still pending; a round without progress
    // on a full buffer drops it (Convert), so every round moves on.
    for (size_t at = 0; at < size;) {
      size_t take = std::min(size - at, size_t(kSourceBytes) - pending_.size());
      pending_.insert(pending_.end(), data + at, data + at + take);
      at += take;
      Convert(maxFrames, before, out);
    }
    return out.size() > before || rate_ != 0;
  }

  int rate() const override { return rate_; }
  int channels() const override { return channels_; }

 private:
  // The stream for the format of the first frame header in data.
  bool OpenFor(const uint8_t* data, size_t size) {
    size_t i = 0;
    while (i + 4 <= size && swf::audio::mpegFrameBytes(data + i, size - i) == 0) ++i;
    if (i + 4 > size) return false;
    const uint8_t* h = data + i;
    int version = (h[1] >> 3) & 3;
    static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    int rate = kRates[version][(h[2] >> 2) & 3];
    int channels = (h[3] >> 6) == 3 ? 1 : 2;
    size_t frameBytes = swf::audio::mpegFrameBytes(h, size - i);

    MPEGLAYER3WAVEFORMAT src{};
    src.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    src.wfx.nChannels = WORD(channels);
    src.wfx.nSamplesPerSec = DWORD(rate);
    src.wfx.nAvgBytesPerSec = DWORD(frameBytes * size_t(rate) / swf::audio::mpegFrameSamples(h));
    src.wfx.nBlockAlign = 1;
    src.wfx.wBitsPerSample = 0;
    src.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    src.wID = MPEGLAYER3_ID_MPEG;
    src.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
    src.nBlockSize = WORD(frameBytes);
    src.nFramesPerBlock = 1;
    src.nCodecDelay = 0;
    WAVEFORMATEX dst{};
    dst.wFormatTag = WAVE_FORMAT_PCM;
    dst.nChannels = WORD(channels);
    dst.nSamplesPerSec = DWORD(rate);
    dst.wBitsPerSample = 16;
    dst.nBlockAlign = WORD(2 * channels);
    dst.nAvgBytesPerSec = DWORD(rate * 2 * channels);
    if (acmStreamOpen(&stream_, nullptr, reinterpret_cast<WAVEFORMATEX*>(&src), &dst, nullptr, 0, 0,
                      ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR) {
      stream_ = nullptr;
      failed_ = true;
      return false;
    }
    DWORD outBytes = 0;
    if (acmStreamSize(stream_, kSourceBytes, &outBytes, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR || !outBytes)
      outBytes = kSourceBytes * 16;
    source_.resize(kSourceBytes);
    target_.resize(outBytes);
    header_ = ACMSTREAMHEADER{};
    header_.cbStruct = sizeof(header_);
    header_.pbSrc = source_.data();
    header_.cbSrcLength = kSourceBytes;
    header_.pbDst = target_.data();
    header_.cbDstLength = outBytes;
    if (acmStreamPrepareHeader(stream_, &header_, 0) != MMSYSERR_NOERROR) {
      Close();
      failed_ = true;
      return false;
    }
    rate_ = rate;
    channels_ = channels;
    return true;
  }

  // Gives the pending bytes to the codec and appends what it gives back.
  void Convert(size_t maxFrames, size_t before, std::vector<int16_t>& out) {
    std::memcpy(source_.data(), pending_.data(), pending_.size());
    header_.cbSrcLength = DWORD(pending_.size());
    header_.cbSrcLengthUsed = 0;
    header_.cbDstLengthUsed = 0;
    DWORD flags = ACM_STREAMCONVERTF_BLOCKALIGN | (started_ ? 0 : ACM_STREAMCONVERTF_START);
    if (acmStreamConvert(stream_, &header_, flags) != MMSYSERR_NOERROR) {
      pending_.clear();
      return;
    }
    started_ = true;
    size_t used = std::min<size_t>(header_.cbSrcLengthUsed, pending_.size());
    pending_.erase(pending_.begin(), pending_.begin() + ptrdiff_t(used));
    const auto* s = reinterpret_cast<const int16_t*>(target_.data());
    size_t samples = header_.cbDstLengthUsed / sizeof(int16_t);
    size_t room = maxFrames * size_t(channels_) - std::min(maxFrames * size_t(channels_), out.size() - before);
    out.insert(out.end(), s, s + std::min(samples, room));
    // A full buffer the codec cannot use is not MP3 it understands: drop it.
    if (used == 0 && samples == 0 && pending_.size() >= kSourceBytes) pending_.clear();
  }

  void Close() {
    if (!stream_) return;
    header_.cbSrcLength = kSourceBytes;
    if (header_.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) acmStreamUnprepareHeader(stream_, &header_, 0);
    acmStreamClose(stream_, 0);
    stream_ = nullptr;
  }

  HACMSTREAM stream_ = nullptr;
  ACMSTREAMHEADER header_{};
  std::vector<uint8_t> source_, target_, pending_;
  bool started_ = false, failed_ = false;
  int rate_ = 0, channels_ = 0;
};

}  // namespace

std::unique_ptr<swf::audio::Mp3Decoder> AcmMp3Port::open() { return std::make_unique<AcmMp3Decoder>(); }

}  // namespace moviecontrol

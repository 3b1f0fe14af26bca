// Event sounds and stream blocks to PCM (sound_decode.h).
#include "swf/audio/sound_decode.h"

#include <algorithm>

#include "swf/audio/codecs.h"

namespace swf::audio {

namespace {

int channelsOf(const SoundFormatInfo& f) { return f.stereo ? 2 : 1; }

// The codecs other than MP3 (Nellymoser keeps its overlap in `nelly` across the blocks of a
// stream). False: malformed, or no decoder here.
bool decodeOurs(const SoundFormatInfo& f, const uint8_t* data, size_t size, size_t maxFrames, std::vector<int16_t>& out,
                std::string* error, NellymoserDecoder* nelly = nullptr) {
  switch (f.format) {
    case SoundFormat::PcmNative:
    case SoundFormat::PcmLittle:
      return decodePcm(data, size, f.sixteenBit, channelsOf(f), maxFrames, out);
    case SoundFormat::Adpcm:
      return decodeAdpcm(data, size, channelsOf(f), maxFrames, out);
    case SoundFormat::G711ALaw:
    case SoundFormat::G711MuLaw:
      return decodeG711(data, size, f.format == SoundFormat::G711ALaw, maxFrames, out);
    case SoundFormat::Nellymoser16k:
    case SoundFormat::Nellymoser8k:
    case SoundFormat::Nellymoser:
      if (nelly) return nelly->decode(data, size, maxFrames, out);
      return NellymoserDecoder().decode(data, size, maxFrames, out);
    default:
      if (error) *error = std::string(formatName(f.format)) + " sound has no decoder";
      return false;
  }
}

void setError(std::string* error, const std::string& what) {
  if (error && error->empty()) *error = what;
}

}  // namespace

const char* formatName(SoundFormat f) {
  switch (f) {
    case SoundFormat::PcmNative:
      return "uncompressed (native order)";
    case SoundFormat::Adpcm:
      return "ADPCM";
    case SoundFormat::Mp3:
      return "MP3";
    case SoundFormat::PcmLittle:
      return "uncompressed";
    case SoundFormat::Nellymoser16k:
      return "Nellymoser 16 kHz";
    case SoundFormat::Nellymoser8k:
      return "Nellymoser 8 kHz";
    case SoundFormat::Nellymoser:
      return "Nellymoser";
    case SoundFormat::G711ALaw:
      return "G.711 A-law";
    case SoundFormat::G711MuLaw:
      return "G.711 mu-law";
    case SoundFormat::Speex:
      return "Speex";
  }
  return "unknown format";
}

std::shared_ptr<EventSound> decodeEventSound(const SoundDef& def, Mp3Port* mp3, std::string* error) {
  const SoundFormatInfo& f = def.format;
  const size_t wanted = std::min<size_t>(def.sampleCount, kMaxSoundFrames);
  const std::string name = formatName(f.format);
  if (f.format == SoundFormat::Mp3) {
    if (!mp3) {
      setError(error, "MP3 sound, but no MP3 decoder is available");
      return nullptr;
    }
    if (def.data.size() < 2) {
      setError(error, "MP3 sound without its seek samples");
      return nullptr;
    }
    size_t seek = size_t(std::max(0, int(int16_t(def.data[0] | def.data[1] << 8))));
    auto sound = EventSound::mp3(mp3->open(), std::vector<uint8_t>(def.data.begin() + 2, def.data.end()), seek, wanted);
    if (!sound || sound->length() == 0) {
      setError(error, name + " sound decodes to nothing");
      return nullptr;
    }
    return sound;
  }
  PcmSound pcm;
  pcm.rate = f.rate;
  pcm.channels = channelsOf(f);
  bool ok = decodeOurs(f, def.data.data(), def.data.size(), wanted, pcm.samples, error);
  if (pcm.samples.empty()) {
    setError(error, name + " sound decodes to nothing");
    return nullptr;
  }
  if (!ok) setError(error, name + " sound is cut short or malformed");
  pcm.samples.shrink_to_fit();
  return std::make_shared<EventSound>(std::move(pcm));
}

size_t id3v2Bytes(const uint8_t* d, size_t size) {
  if (size < 10 || d[0] != 'I' || d[1] != 'D' || d[2] != '3') return 0;
  size_t body = size_t(d[6] & 0x7f) << 21 | size_t(d[7] & 0x7f) << 14 | size_t(d[8] & 0x7f) << 7 | size_t(d[9] & 0x7f);
  size_t footer = (d[5] & 0x10) ? 10 : 0;
  return std::min(size, 10 + body + footer);
}

std::shared_ptr<EventSound> decodeMp3File(std::vector<uint8_t> file, Mp3Port* mp3, std::string* error) {
  if (!mp3) {
    setError(error, "MP3 file, but no MP3 decoder is available");
    return nullptr;
  }
  file.erase(file.begin(), file.begin() + ptrdiff_t(id3v2Bytes(file.data(), file.size())));
  // The length: every frame's samples, walking the headers (a stray byte between frames is
  // passed over, as decoders resynchronise there).
  size_t samples = 0;
  for (size_t at = 0; at + 4 <= file.size() && samples < kMaxSoundFrames;) {
    size_t n = mpegFrameBytes(file.data() + at, file.size() - at);
    if (n == 0) {
      ++at;
      continue;
    }
    samples += mpegFrameSamples(file.data() + at);
    at += n;
  }
  auto sound = samples ? EventSound::mp3(mp3->open(), std::move(file), 0, samples) : nullptr;
  if (!sound || sound->length() == 0) {
    setError(error, "MP3 file holds no sound");
    return nullptr;
  }
  return sound;
}

StreamDecoder::StreamDecoder(const SoundFormatInfo& format, Mp3Port* mp3) : format_(format), mp3Port_(mp3) {}

int StreamDecoder::rate() const {
  if (format_.format == SoundFormat::Mp3) return mp3_ ? mp3_->rate() : 0;
  return format_.rate;
}

int StreamDecoder::channels() const {
  if (format_.format == SoundFormat::Mp3) return mp3_ ? mp3_->channels() : 0;
  return channelsOf(format_);
}

bool StreamDecoder::decodeBlock(const uint8_t* data, size_t size, std::vector<int16_t>& out, int* seekSamples) {
  if (seekSamples) *seekSamples = 0;
  if (format_.format != SoundFormat::Mp3)
    return decodeOurs(format_, data, size, kMaxBlockFrames, out, &error_, &nelly_);
  if (!mp3Port_) {
    setError(&error_, "MP3 stream, but no MP3 decoder is available");
    return false;
  }
  // SampleCount (UI16), SeekSamples (SI16), then MP3 frames. An empty block is allowed.
  if (size < 4) return size == 0 || size == 2;
  if (seekSamples) *seekSamples = int16_t(data[2] | data[3] << 8);
  if (!mp3_) mp3_ = mp3Port_->open();
  return mp3_->decode(data + 4, size - 4, kMaxBlockFrames, out);
}

}  // namespace swf::audio

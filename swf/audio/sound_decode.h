// From a sound tag's coded bytes to samples: whole event sounds (DefineSound) and the
// blocks of a stream sound one at a time.
//
// An event sound is decoded when first started (MP3: as it plays), and its length is the
// sample count that its tag claims (an MP3's padding frames and the SeekSamples of latency
// at its start are dropped); bytes that end early give a shorter sound. Formats without a decoder here
// (Speex, and MP3 without a port) decode to nothing with an error that names them.
#pragma once

#include <memory>
#include <string>

#include "swf/audio/codecs.h"
#include "swf/audio/event_sound.h"
#include "swf/audio/mp3_port.h"
#include "swf/audio/pcm_sound.h"
#include "swf/format/sound.h"

namespace swf::audio {

// Null with *error set when nothing could be decoded; a sound that decoded in part comes
// back with *error set too. An MP3 sound decodes as it plays (event_sound.h): `def.data`
// must outlive it.
std::shared_ptr<EventSound> decodeEventSound(const SoundDef& def, Mp3Port* mp3, std::string* error);

// An MP3 file, as a script's loadSound reads one: the ID3v2 tag at its start, if any, is
// skipped, and its length is the samples of the frames it holds. Null with *error set when
// no frame decodes. The sound decodes as it plays.
std::shared_ptr<EventSound> decodeMp3File(std::vector<uint8_t> file, Mp3Port* mp3, std::string* error);
// The bytes of the ID3v2 tag at the start of `data` (0: none).
size_t id3v2Bytes(const uint8_t* data, size_t size);

// A stream block holds about one frame of sound; more than this many sample frames from one
// block are dropped.
constexpr size_t kMaxBlockFrames = size_t(44100) * 10;

// The blocks of one stream sound, decoded in order; an MP3 stream keeps one decoder across
// its blocks.
class StreamDecoder {
 public:
  StreamDecoder(const SoundFormatInfo& format, Mp3Port* mp3);

  // Appends the block's samples (the stream's own rate and channels) to out. For MP3,
  // *seekSamples gets the block's SeekSamples. False when the block is malformed.
  bool decodeBlock(const uint8_t* data, size_t size, std::vector<int16_t>& out, int* seekSamples);
  int rate() const;
  int channels() const;
  const std::string& error() const { return error_; }

 private:
  SoundFormatInfo format_;
  Mp3Port* mp3Port_;
  std::unique_ptr<Mp3Decoder> mp3_;
  NellymoserDecoder nelly_;
  std::string error_;
};

const char* formatName(SoundFormat f);

}  // namespace swf::audio

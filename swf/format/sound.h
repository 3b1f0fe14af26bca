// Sound tags decoded to plain data: DefineSound, StartSound/StartSound2, SoundStreamHead/2,
// the MP3 stream block header and DefineButtonSound.
//
// The movie parser keeps these tags as raw bytes (RawCharacter for DefineSound, RawTag for
// the rest, ButtonDef::sounds for button sounds); the audio layer decodes them with these
// functions when a sound is first needed, so a movie that is never heard costs nothing.
// Each decoder reads exactly one tag's body and returns false for a malformed one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "swf/format/reader.h"

namespace swf {

enum class SoundFormat : uint8_t {
  PcmNative = 0,  // 16-bit samples are little-endian, as every writer of this format stored them
  Adpcm = 1,
  Mp3 = 2,
  PcmLittle = 3,
  Nellymoser16k = 4,
  Nellymoser8k = 5,
  Nellymoser = 6,
  G711ALaw = 7,
  G711MuLaw = 8,
  Speex = 11,
};

// What the 8-bit format byte says, with the rate code already turned into Hz.
struct SoundFormatInfo {
  SoundFormat format = SoundFormat::PcmLittle;
  int rate = 44100;  // Hz of the coded data (Nellymoser 8/16 kHz and G.711 have their own)
  bool sixteenBit = true;
  bool stereo = false;
};

// The format byte of DefineSound and the stream heads: format:4 rate:2 size:1 type:1.
SoundFormatInfo decodeSoundFormat(uint8_t byte);

struct SoundDef {
  uint16_t id = 0;
  SoundFormatInfo format;
  uint32_t sampleCount = 0;  // per channel, as the tag claims
  std::vector<uint8_t> data;
};

struct SoundEnvelopePoint {
  uint32_t pos44 = 0;                    // in 44.1 kHz samples from the start of the sound
  uint16_t left = 32768, right = 32768;  // 0 to 32768
};

// SOUNDINFO: how one start of an event sound plays.
struct SoundInfo {
  bool stop = false;                          // stop every instance of the sound instead of starting one
  bool noMultiple = false;                    // don't start when an instance already plays
  std::optional<uint32_t> inPoint, outPoint;  // 44.1 kHz samples
  uint16_t loops = 1;                         // times played in all (a count of 0 plays once)
  std::vector<SoundEnvelopePoint> envelope;
};

struct StartSoundTag {
  uint16_t soundId = 0;   // StartSound
  std::string className;  // StartSound2: the sound's class
  SoundInfo info;
};

struct SoundStreamHeadTag {
  SoundFormatInfo playback;  // advisory
  SoundFormatInfo stream;
  uint16_t samplesPerBlock = 0;
  int16_t latencySeek = 0;  // MP3 only
};

// The four transitions a button can sound on, in the tag's order.
struct ButtonSounds {
  enum Transition { OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp, kCount };
  struct Entry {
    uint16_t soundId = 0;  // 0: no sound on this transition
    SoundInfo info;
  };
  Entry entries[kCount];
};

bool readSoundInfo(Reader& r, SoundInfo& out);
// The whole DefineSound body, id included.
bool decodeDefineSound(Reader& r, SoundDef& out);
// `code` is StartSound or StartSound2.
bool decodeStartSound(Reader& r, uint16_t code, uint8_t swfVersion, StartSoundTag& out);
bool decodeSoundStreamHead(Reader& r, SoundStreamHeadTag& out);
// The DefineButtonSound body after the button id (as ButtonDef::sounds keeps it).
bool decodeButtonSounds(Reader& r, ButtonSounds& out);

}  // namespace swf

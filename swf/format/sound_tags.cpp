// Sound tags (sound.h).
#include "swf/format/sound.h"
#include "swf/format/tag_codes.h"

namespace swf {

namespace {

constexpr int kRates[4] = {5512, 11025, 22050, 44100};
constexpr uint8_t kMaxEnvelopePoints = 255;  // the count is one byte

}  // namespace

SoundFormatInfo decodeSoundFormat(uint8_t byte) {
  SoundFormatInfo f;
  f.format = SoundFormat(byte >> 4);
  f.rate = kRates[(byte >> 2) & 3];
  f.sixteenBit = byte & 2;
  f.stereo = byte & 1;
  switch (f.format) {
    // Nellymoser and G.711 are mono, 16-bit inside, at rates the rate code cannot say.
    case SoundFormat::Nellymoser16k:
      f.rate = 16000;
      f.stereo = false;
      break;
    case SoundFormat::Nellymoser8k:
      f.rate = 8000;
      f.stereo = false;
      break;
    case SoundFormat::Nellymoser:
      f.stereo = false;
      break;
    case SoundFormat::G711ALaw:
    case SoundFormat::G711MuLaw:
      f.rate = 8000;
      f.stereo = false;
      break;
    case SoundFormat::Speex:
      f.rate = 16000;
      f.stereo = false;
      break;
    default:
      break;
  }
  return f;
}

bool readSoundInfo(Reader& r, SoundInfo& out) {
  uint8_t flags = r.u8();
  out.stop = flags & 0x20;
  out.noMultiple = flags & 0x10;
  if (flags & 0x01) out.inPoint = r.u32();
  if (flags & 0x02) out.outPoint = r.u32();
  if (flags & 0x04) out.loops = r.u16();
  if (flags & 0x08) {
    uint8_t points = r.u8();
    for (uint8_t i = 0; i < points && i < kMaxEnvelopePoints && r.ok(); ++i) {
      SoundEnvelopePoint p;
      p.pos44 = r.u32();
      p.left = r.u16();
      p.right = r.u16();
      out.envelope.push_back(p);
    }
  }
  return r.ok();
}

bool decodeDefineSound(Reader& r, SoundDef& out) {
  out.id = r.u16();
  out.format = decodeSoundFormat(r.u8());
  out.sampleCount = r.u32();
  out.data = r.rest();
  return r.ok();
}

bool decodeStartSound(Reader& r, uint16_t code, uint8_t swfVersion, StartSoundTag& out) {
  if (code == kStartSound2)
    out.className = r.string(swfVersion);
  else
    out.soundId = r.u16();
  return readSoundInfo(r, out.info);
}

bool decodeSoundStreamHead(Reader& r, SoundStreamHeadTag& out) {
  out.playback = decodeSoundFormat(r.u8() & 0x0f);
  out.stream = decodeSoundFormat(r.u8());
  out.samplesPerBlock = r.u16();
  // Some writers leave the latency out; it is then 0.
  if (out.stream.format == SoundFormat::Mp3 && r.remaining() >= 2) out.latencySeek = r.s16();
  return r.ok();
}

bool decodeButtonSounds(Reader& r, ButtonSounds& out) {
  for (auto& e : out.entries) {
    if (r.remaining() == 0) break;  // trailing transitions without sound may be left out
    e.soundId = r.u16();
    if (e.soundId && !readSoundInfo(r, e.info)) return false;
  }
  return r.ok();
}

}  // namespace swf

// Sound tags of the fixture writer (movie_writer.h).
#include "tools/swfwriter/movie_writer.h"

namespace swfwriter {

namespace {

uint8_t formatByte(const SoundFormatBits& f) {
  return uint8_t(uint8_t(f.format) << 4 | (f.rateCode & 3) << 2 | (f.sixteenBit ? 2 : 0) | (f.stereo ? 1 : 0));
}

void writeSoundInfo(BitWriter& w, const swf::SoundInfo& info) {
  bool loops = info.loops != 1;
  w.u8(uint8_t((info.stop ? 0x20 : 0) | (info.noMultiple ? 0x10 : 0) | (info.envelope.empty() ? 0 : 0x08) |
               (loops ? 0x04 : 0) | (info.outPoint ? 0x02 : 0) | (info.inPoint ? 0x01 : 0)));
  if (info.inPoint) w.u32(*info.inPoint);
  if (info.outPoint) w.u32(*info.outPoint);
  if (loops) w.u16(info.loops);
  if (info.envelope.empty()) return;
  w.u8(uint8_t(info.envelope.size()));
  for (const auto& p : info.envelope) {
    w.u32(p.pos44);
    w.u16(p.left);
    w.u16(p.right);
  }
}

}  // namespace

void TagStream::defineSound(uint16_t id, SoundFormatBits format, uint32_t sampleCount,
                            const std::vector<uint8_t>& data) {
  BitWriter w;
  w.u16(id);
  w.u8(formatByte(format));
  w.u32(sampleCount);
  w.bytes(data);
  rawTag(tag::DefineSound, w.data());
}

void TagStream::startSound(uint16_t id, const swf::SoundInfo& info) {
  BitWriter w;
  w.u16(id);
  writeSoundInfo(w, info);
  rawTag(tag::StartSound, w.data());
}

void TagStream::startSound2(const std::string& className, const swf::SoundInfo& info) {
  BitWriter w;
  w.cstring(className);
  writeSoundInfo(w, info);
  rawTag(tag::StartSound2, w.data());
}

void TagStream::soundStreamHead(SoundFormatBits format, uint16_t samplesPerBlock, int16_t latencySeek, bool head2) {
  BitWriter w;
  SoundFormatBits playback = format;
  playback.format = swf::SoundFormat::PcmNative;
  w.u8(formatByte(playback));
  w.u8(formatByte(format));
  w.u16(samplesPerBlock);
  if (format.format == swf::SoundFormat::Mp3) w.i16(latencySeek);
  rawTag(head2 ? tag::SoundStreamHead2 : tag::SoundStreamHead, w.data());
}

void TagStream::soundStreamBlock(const std::vector<uint8_t>& data) {
  rawTag(tag::SoundStreamBlock, data, true);  // always a long header, as players write it
}

void TagStream::defineButtonSound(uint16_t buttonId, const swf::ButtonSounds& sounds) {
  BitWriter w;
  w.u16(buttonId);
  for (const auto& e : sounds.entries) {
    w.u16(e.soundId);
    if (e.soundId) writeSoundInfo(w, e.info);
  }
  rawTag(tag::DefineButtonSound, w.data());
}

}  // namespace swfwriter

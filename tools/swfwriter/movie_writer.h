// Writes whole movies for tests: a tag stream (the root timeline or a sprite's) and the
// file header, uncompressed (FWS) or zlib-compressed (CWS).
//
// Every tag the engine plays has a typed helper; anything else, including deliberately
// broken tags, goes through rawTag(). Frame counts default to the number of ShowFrame tags
// written, but can be overridden to make a header that lies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "swf/format/shape.h"
#include "swf/format/sound.h"
#include "swf/format/types.h"
#include "tools/swfwriter/bit_writer.h"

namespace swfwriter {

namespace tag {
enum : uint16_t {
  End = 0,
  ShowFrame = 1,
  DefineShape = 2,
  PlaceObject = 4,
  RemoveObject = 5,
  DefineBits = 6,
  JpegTables = 8,
  SetBackgroundColor = 9,
  DoAction = 12,
  DefineSound = 14,
  StartSound = 15,
  DefineButtonSound = 17,
  SoundStreamHead = 18,
  SoundStreamBlock = 19,
  DefineBitsLossless = 20,
  DefineBitsJpeg2 = 21,
  DefineShape2 = 22,
  PlaceObject2 = 26,
  RemoveObject2 = 28,
  DefineShape3 = 32,
  DefineBitsJpeg3 = 35,
  DefineBitsLossless2 = 36,
  DefineSprite = 39,
  FrameLabel = 43,
  SoundStreamHead2 = 45,
  DefineMorphShape = 46,
  FileAttributes = 69,
  PlaceObject3 = 70,
  DefineShape4 = 83,
  DefineMorphShape2 = 84,
  StartSound2 = 89,
  DefineBitsJpeg4 = 90,
  DefineButton2 = 34,
};
}  // namespace tag

// What a PlaceObject tag carries; unset fields are left out of the tag.
struct Place {
  uint16_t depth = 1;
  std::optional<uint16_t> character;
  bool move = false;  // PlaceObject2/3: modify (or replace) what is at the depth
  std::optional<swf::Matrix> matrix;
  std::optional<swf::ColorTransform> cxform;
  std::optional<uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<uint16_t> clipDepth;
  // PlaceObject3 only.
  std::optional<uint8_t> blendMode;
  std::optional<bool> cacheAsBitmap;
  std::optional<bool> visible;
  std::optional<std::string> className;
  std::vector<uint8_t> rawFilters;  // a FILTERLIST as bytes; empty means none
};

// One character of a button: the states it shows in (swf::ButtonRecord's Up, Over, Down,
// HitTest bits), its depth and place.
struct ButtonPart {
  uint8_t states = 0;
  uint16_t character = 0;
  uint16_t depth = 1;
  swf::Matrix matrix;
  swf::ColorTransform cxform;
};

// Actions a button runs on the transitions in `conditions` (bit 0 IdleToOverUp ... bit 8
// OverDownToIdle) or on the key `keyCode` (ASCII, or 1-19 for the special keys).
struct ButtonActions {
  uint16_t conditions = 0;
  uint8_t keyCode = 0;
  std::vector<uint8_t> actions;  // ActionWriter::finish()
};

// The format byte of sound tags. rateCode: 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz.
struct SoundFormatBits {
  swf::SoundFormat format = swf::SoundFormat::PcmLittle;
  uint8_t rateCode = 3;
  bool sixteenBit = true;
  bool stereo = false;
};

// Pixel formats of DefineBitsLossless/Lossless2.
enum class LosslessFormat : uint8_t { Colormapped8 = 3, Rgb15 = 4, Rgb24 = 5 };

class TagStream {
 public:
  void rawTag(uint16_t code, const std::vector<uint8_t>& body, bool forceLongHeader = false);
  // A tag header whose length field says `claimedLength` whatever follows.
  void rawTagHeader(uint16_t code, uint32_t claimedLength);
  void rawBytes(const std::vector<uint8_t>& bytes);

  void showFrame();
  void end();
  void frameLabel(const std::string& name, bool anchor = false);
  void setBackgroundColor(swf::Rgba c);

  // version 1-4 selects DefineShape..DefineShape4 (0: the shape's own version).
  void defineShape(uint16_t id, const swf::Shape& shape, int version = 0);
  void defineMorphShape(uint16_t id, const swf::MorphShape& morph);  // version from morph.version
  // Straight RGBA pixels, row by row; Lossless (alpha=false) drops alpha, Lossless2 writes
  // it premultiplied as the format stores it.
  void defineBitsLossless(uint16_t id, int width, int height, const std::vector<swf::Rgba>& pixels,
                          bool alpha, LosslessFormat format = LosslessFormat::Rgb24);
  // JPEG tags wrap bytes the caller supplies.
  void jpegTables(const std::vector<uint8_t>& tables);
  void defineBits(uint16_t id, const std::vector<uint8_t>& jpeg);
  void defineBitsJpeg2(uint16_t id, const std::vector<uint8_t>& image);
  // alpha: width*height bytes, compressed here; empty for none.
  void defineBitsJpeg3(uint16_t id, const std::vector<uint8_t>& image, const std::vector<uint8_t>& alpha);
  void defineBitsJpeg4(uint16_t id, const std::vector<uint8_t>& image, const std::vector<uint8_t>& alpha,
                       float deblock = 0);
  // `endTag` false leaves out the End tag that closes the sprite's tags.
  void defineSprite(uint16_t id, const TagStream& sprite, std::optional<uint16_t> frameCount = {}, bool endTag = true);
  void defineButton2(uint16_t id, const std::vector<ButtonPart>& parts, const std::vector<ButtonActions>& actions = {},
                     bool trackAsMenu = false);

  // Sounds. `data` is the coded sound as the tag holds it (MP3: SeekSamples, then frames;
  // sound_encoder.h makes PCM and ADPCM data).
  void defineSound(uint16_t id, SoundFormatBits format, uint32_t sampleCount, const std::vector<uint8_t>& data);
  void startSound(uint16_t id, const swf::SoundInfo& info = {});
  void startSound2(const std::string& className, const swf::SoundInfo& info = {});
  // head2: SoundStreamHead2, else SoundStreamHead. The latency is written for MP3 only.
  void soundStreamHead(SoundFormatBits format, uint16_t samplesPerBlock, int16_t latencySeek = 0, bool head2 = true);
  void soundStreamBlock(const std::vector<uint8_t>& data);
  void defineButtonSound(uint16_t buttonId, const swf::ButtonSounds& sounds);

  // version 1, 2 or 3: PlaceObject, PlaceObject2, PlaceObject3.
  void placeObject(const Place& p, int version = 2);
  void removeObject(uint16_t depth, uint16_t character);  // RemoveObject (1)
  void removeObject2(uint16_t depth);
  void doAction(const std::vector<uint8_t>& actions);  // ActionWriter::finish()
  void doInitAction(uint16_t spriteId, const std::vector<uint8_t>& actions);
  void exportAssets(const std::vector<std::pair<uint16_t, std::string>>& assets);

  uint16_t frames() const { return frames_; }
  const std::vector<uint8_t>& bytes() const { return out_; }

 protected:
  std::vector<uint8_t> out_;
  uint16_t frames_ = 0;
  bool ended_ = false;  // the last tag written is End
};

struct Header {
  uint8_t version = 10;
  swf::Rect stage{0, 550 * 20, 0, 400 * 20};
  float frameRate = 24;  // written as 8.8
  bool compressed = false;
  std::optional<uint16_t> frameCount;  // default: the ShowFrame tags written
  std::optional<uint32_t> fileLength;  // default: the true length
};

class MovieWriter : public TagStream {
 public:
  explicit MovieWriter(Header header = {}) : header_(header) {}
  // The complete file; appends End unless the stream already ends with one (or
  // withEnd is false, to make a movie that stops short).
  std::vector<uint8_t> finish(bool withEnd = true) const;

 private:
  Header header_;
};

// zlib helpers, exposed for tests that build odd payloads.
std::vector<uint8_t> zlibCompress(const uint8_t* data, size_t size);
inline std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& d) { return zlibCompress(d.data(), d.size()); }

}  // namespace swfwriter

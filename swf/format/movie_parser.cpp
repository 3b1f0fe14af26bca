// The movie parser: header and decompression, then the tag stream into MovieData.
//
// Every tag is decoded from a sub-reader over exactly its body, so a decoder that misreads
// cannot stray into the next tag. A tag that fails to decode is kept as raw bytes with a
// TagProblem naming its code and offset; the parser then goes on with the next tag. A tag
// whose length runs past the end of the data is kept with the bytes there are, and ends
// the stream. Sprites hold only control tags; a definition inside a sprite (a sprite
// within a sprite included) is kept raw with a problem, so nesting is one level deep.
#include <string>

#include "swf/format/decompress.h"
#include "swf/format/footprint.h"
#include "swf/format/records.h"
#include "swf/format/tag_codes.h"
#include "swf/format/tag_decoders.h"

namespace swf {

namespace {

constexpr size_t kHeaderBytes = 8;  // signature, version, length

void setError(std::string* error, const std::string& what) {
  if (error) *error = what;
}

// Tags that are understood well enough to be kept as they are without a complaint.
bool isKnownRawTag(uint16_t code) {
  switch (code) {
    case kStartSound: case kStartSound2: case kSoundStreamHead: case kSoundStreamHead2:
    case kSoundStreamBlock: case kVideoFrame: case kSetTabIndex: case kSymbolClass:
    case kDoAbc: case 72 /* DoABC without flags */: case kDefineSceneAndFrameLabelData:
    case kCsmTextSettings: case 40 /* name character */: case 41 /* product info */:
    case 63 /* debug id */:
    case 93 /* telemetry */:
      return true;
    default:
      return false;
  }
}

// Characters kept as raw bytes on purpose (sounds, video, binary data, compact fonts).
bool isRawCharacterTag(uint16_t code) {
  return code == kDefineSound || code == kDefineVideoStream || code == kDefineBinaryData ||
         code == kDefineFont4;
}

bool isDefinitionTag(uint16_t code) {
  switch (code) {
    case kDefineShape: case kDefineShape2: case kDefineShape3: case kDefineShape4:
    case kDefineMorphShape: case kDefineMorphShape2: case kDefineBits: case kDefineBitsJpeg2:
    case kDefineBitsJpeg3: case kDefineBitsJpeg4: case kDefineBitsLossless:
    case kDefineBitsLossless2: case kDefineFont: case kDefineFont2: case kDefineFont3:
    case kDefineText: case kDefineText2: case kDefineEditText: case kDefineButton:
    case kDefineButton2: case kDefineSprite:
      return true;
    default:
      return isRawCharacterTag(code);
  }
}

enum class Handled { No, Ok, Bad };

class Parser {
 public:
  Parser(MovieData& movie, const uint8_t* body, size_t budget)
      : m_(movie), version_(movie.header.version), body_(body), budget_(budget) {}

  // True when the tags stop at an End tag (not at the end of the data).
  bool timeline(Reader& r, std::vector<Frame>& frames, bool inSprite);

 private:
  void tag(uint16_t code, size_t at, Reader body, Frame& frame, bool inSprite);
  bool controlTag(uint16_t code, size_t at, Reader& body, Frame& frame, bool inSprite);
  Handled movieTag(uint16_t code, Reader& body);
  Handled modifierTag(uint16_t code, Reader& body, std::string& why);
  void define(uint16_t code, size_t at, Reader body);
  bool decodeCharacter(uint16_t code, Reader& body, Character& c, std::string* error);
  template <typename T>
  T* findDef(uint16_t id);

  void problem(uint16_t code, size_t at, const std::string& what) {
    m_.problems.push_back({code, at, what});
  }
  static RawTag raw(uint16_t code, size_t at, const Reader& body) {
    return RawTag{code, at, Bytes(body.data(), body.data() + body.size())};
  }

  // Offsets are reported in the uncompressed movie, header included.
  size_t offsetOf(const Reader& r) const { return kHeaderBytes + size_t(r.data() + r.pos() - body_); }

  // Counts decoded memory; false (with one problem) once the movie is over its budget.
  bool withinBudget(size_t bytes, uint16_t code, size_t at);

  MovieData& m_;
  uint8_t version_;
  const uint8_t* body_;  // the uncompressed data after the header
  size_t budget_, decoded_ = 0;
  bool overBudget_ = false;
};

bool Parser::withinBudget(size_t bytes, uint16_t code, size_t at) {
  decoded_ += bytes;
  if (decoded_ <= budget_ || overBudget_) return !overBudget_;
  overBudget_ = true;
  problem(code, at, "decoded movie exceeds " + std::to_string(budget_) +
                     " bytes of memory; the tags from here on are dropped");
  return false;
}

bool Parser::timeline(Reader& r, std::vector<Frame>& frames, bool inSprite) {
  Frame frame;
  bool ended = false;
  while (!r.atEnd()) {
    size_t at = offsetOf(r);
    uint16_t head = r.u16();
    uint16_t code = head >> 6;
    uint32_t length = head & 0x3f;
    if (length == 0x3f) length = r.u32();
    if (!r.ok()) {
      problem(code, at, "truncated tag header");
      break;
    }
    if (length > r.remaining()) {
      problem(code, at, "tag of " + std::to_string(length) + " bytes runs past the end of the data (" +
                            std::to_string(r.remaining()) + " left)");
      frame.tags.push_back(raw(code, at, r.sub(r.remaining())));
      break;
    }
    Reader body = r.sub(length);
    if (code == kEnd) {
      ended = true;
      break;
    }
    if (code == kShowFrame) {
      frame.end = at;
      frames.push_back(std::move(frame));
      frame = Frame();
      if (!withinBudget(sizeof(Frame), code, at)) break;
      continue;
    }
    size_t before = frame.tags.size();
    tag(code, at, body, frame, inSprite);  // a new character is counted where it is defined
    size_t bytes = 0;
    for (size_t i = before; i < frame.tags.size(); ++i) bytes += footprint(frame.tags[i]);
    if (!withinBudget(bytes, code, at)) break;
  }
  frame.end = offsetOf(r);
  frame.shown = false;
  if (!frame.tags.empty()) frames.push_back(std::move(frame));
  return ended;
}

void Parser::tag(uint16_t code, size_t at, Reader body, Frame& frame, bool inSprite) {
  if (controlTag(code, at, body, frame, inSprite)) return;
  if (isKnownRawTag(code)) {
    frame.tags.push_back(raw(code, at, body));
    return;
  }
  bool definition = isDefinitionTag(code);
  if (inSprite && definition) {
    problem(code, at, "definition tag inside a sprite");
    frame.tags.push_back(raw(code, at, body));
    return;
  }
  if (definition) {
    define(code, at, body);
    return;
  }
  Handled handled = Handled::No;
  std::string why;
  if (!inSprite) {
    Reader copy = body;
    size_t exportsBefore = m_.exports.size();
    handled = movieTag(code, copy);
    for (size_t i = exportsBefore; i < m_.exports.size(); ++i) m_.exports[i].offset = at;
    if (handled == Handled::No) handled = modifierTag(code, copy, why);
  }
  if (handled == Handled::Ok) return;
  if (handled == Handled::No) why = inSprite ? "tag not allowed inside a sprite" : "unknown tag";
  problem(code, at, why.empty() ? "malformed tag" : why);
  frame.tags.push_back(raw(code, at, body));
}

// Tags that go into a frame's command list. Returns false for other tags.
bool Parser::controlTag(uint16_t code, size_t at, Reader& body, Frame& frame, bool inSprite) {
  Reader r = body;
  bool ok = true;
  switch (code) {
    case kPlaceObject: case kPlaceObject2: case kPlaceObject3: {
      PlaceObject p;
      ok = decodePlaceObject(r, code, version_, p);
      if (ok) frame.tags.push_back(std::move(p));
      break;
    }
    case kRemoveObject: case kRemoveObject2: {
      RemoveObject rm;
      ok = decodeRemoveObject(r, code, rm);
      if (ok) frame.tags.push_back(rm);
      break;
    }
    case kFrameLabel: {
      FrameLabel label;
      ok = decodeFrameLabel(r, version_, label);
      if (ok) frame.tags.push_back(std::move(label));
      break;
    }
    case kSetBackgroundColor: {
      SetBackgroundColor bg{readRgb(r)};
      ok = r.ok();
      if (ok) frame.tags.push_back(bg);
      if (ok && !inSprite && !m_.background) m_.background = bg.color;
      break;
    }
    case kDoAction:
      frame.tags.push_back(DoAction{r.rest()});
      break;
    case kDoInitAction: {
      DoInitAction init;
      init.spriteId = r.u16();
      init.actions = r.rest();
      ok = r.ok();
      if (ok) frame.tags.push_back(std::move(init));
      break;
    }
    default:
      return false;
  }
  if (!ok) {
    problem(code, at, "malformed control tag");
    frame.tags.push_back(raw(code, at, body));
  }
  return true;
}

Handled done(const Reader& r) { return r.ok() ? Handled::Ok : Handled::Bad; }

// Tags that set something movie-wide.
Handled Parser::movieTag(uint16_t code, Reader& r) {
  switch (code) {
    case kJpegTables:
      if (m_.jpegTables.empty()) m_.jpegTables = r.rest();
      return Handled::Ok;
    case kFileAttributes:
      m_.fileAttributes = FileAttributes{r.u32()};
      return done(r);
    case kMetadata:
      m_.metadata = r.string(version_);
      return done(r);
    case kProtect:
      m_.protect = true;
      return Handled::Ok;
    case kEnableDebugger: case kEnableDebugger2:
      m_.debuggerPassword = r.rest();
      return Handled::Ok;
    case kScriptLimits:
      m_.maxRecursionDepth = r.u16();
      m_.scriptTimeoutSeconds = r.u16();
      return done(r);
    case kExportAssets: {
      uint16_t count = r.u16();
      for (uint16_t i = 0; i < count && r.ok(); ++i) {
        ExportedAsset a;
        a.characterId = r.u16();
        a.name = r.string(version_);
        if (r.ok()) m_.exports.push_back(std::move(a));
      }
      return done(r);
    }
    case kImportAssets: case kImportAssets2: {
      ImportAssets imp;
      imp.version = code == kImportAssets2 ? 2 : 1;
      imp.url = r.string(version_);
      if (code == kImportAssets2) r.u16();  // reserved bytes
      uint16_t count = r.u16();
      for (uint16_t i = 0; i < count && r.ok(); ++i) {
        ExportedAsset a;
        a.characterId = r.u16();
        a.name = r.string(version_);
        imp.assets.push_back(std::move(a));
      }
      if (r.ok()) m_.imports.push_back(std::move(imp));
      return done(r);
    }
    case kDefineScalingGrid: {
      uint16_t id = r.u16();
      Rect grid = readRect(r);
      if (r.ok()) m_.scalingGrids[id] = grid;
      return done(r);
    }
    default:
      return Handled::No;
  }
}

template <typename T>
T* Parser::findDef(uint16_t id) {
  auto it = m_.characters.find(id);
  return it == m_.characters.end() ? nullptr : std::get_if<T>(&it->second.def);
}

// Tags that add to a character defined before them.
Handled Parser::modifierTag(uint16_t code, Reader& r, std::string& why) {
  switch (code) {
    case kDefineFontInfo: case kDefineFontInfo2: case kDefineFontAlignZones:
    case kDefineFontName: case kDefineButtonCxform: case kDefineButtonSound:
      break;
    default:
      return Handled::No;
  }
  uint16_t id = r.u16();
  bool forFont = code != kDefineButtonCxform && code != kDefineButtonSound;
  FontDef* font = forFont ? findDef<FontDef>(id) : nullptr;
  ButtonDef* button = forFont ? nullptr : findDef<ButtonDef>(id);
  if (!font && !button) {
    why = "refers to character " + std::to_string(id) + ", which is not a " + (forFont ? "font" : "button");
    return Handled::Bad;
  }
  if (code == kDefineFontInfo || code == kDefineFontInfo2) {
    // Decoded into a copy, so a broken tag leaves the font as it was.
    FontDef updated = *font;
    if (!decodeFontInfo(r, code, version_, updated)) return Handled::Bad;
    *font = std::move(updated);
  } else if (code == kDefineFontAlignZones) {
    if (!decodeFontAlignZones(r, *font)) return Handled::Bad;
  } else if (code == kDefineFontName) {
    std::string name = r.string(version_), copyright = r.string(version_);
    if (!r.ok()) return Handled::Bad;
    font->fullName = name;  // "Arial Bold": a display name; text still finds the font by its own
    font->copyright = copyright;
  } else if (code == kDefineButtonCxform) {
    ColorTransform cx = readColorTransform(r, false);
    if (!r.ok()) return Handled::Bad;
    button->colorTransform = cx;
  } else {
    button->sounds = r.rest();
  }
  return Handled::Ok;
}

void Parser::define(uint16_t code, size_t at, Reader body) {
  Reader r = body;
  Character c;
  c.id = r.u16();
  c.tagCode = code;
  c.offset = at;
  if (!r.ok()) {
    problem(code, at, "definition too short for a character id");
    return;
  }
  if (m_.characters.count(c.id)) {
    problem(code, at, "character " + std::to_string(c.id) + " defined again; the first is kept");
    return;
  }
  std::string error;
  if (!decodeCharacter(code, r, c, &error)) {
    problem(code, at, "character " + std::to_string(c.id) + ": " + (error.empty() ? "malformed" : error));
    c.def = RawCharacter{code, Bytes(body.data(), body.data() + body.size())};
  }
  decoded_ += footprint(c);
  m_.characters.emplace(c.id, std::move(c));
}

bool Parser::decodeCharacter(uint16_t code, Reader& r, Character& c, std::string* error) {
  switch (code) {
    case kDefineShape: case kDefineShape2: case kDefineShape3: case kDefineShape4: {
      ShapeDef def;
      if (!decodeShape(r, code, def.shape, error)) return false;
      c.def = std::move(def);
      return true;
    }
    case kDefineMorphShape: case kDefineMorphShape2: {
      MorphShapeDef def;
      if (!decodeMorphShape(r, code, def.morph, error)) return false;
      c.def = std::move(def);
      return true;
    }
    case kDefineBits: case kDefineBitsJpeg2: case kDefineBitsJpeg3: case kDefineBitsJpeg4:
    case kDefineBitsLossless: case kDefineBitsLossless2: {
      BitmapDef def;
      if (!decodeBitmapTag(r, code, def, error)) return false;
      c.def = std::move(def);
      return true;
    }
    case kDefineFont: case kDefineFont2: case kDefineFont3: {
      FontDef def;
      if (!decodeFont(r, code, version_, def)) return false;
      c.def = std::move(def);
      return true;
    }
    case kDefineText: case kDefineText2: {
      TextDef def;
      if (!decodeText(r, code, def)) return false;
      c.def = std::move(def);
      return true;
    }
    case kDefineEditText: {
      EditTextDef def;
      if (!decodeEditText(r, version_, def)) return false;
      c.def = std::move(def);
      return true;
    }
    case kDefineButton: case kDefineButton2: {
      ButtonDef def;
      if (!decodeButton(r, code, def)) return false;
      c.def = std::move(def);
      return true;
    }
    case kDefineSprite: {
      SpriteDef def;
      def.frameCount = r.u16();
      def.ended = timeline(r, def.frames, true);
      c.def = std::move(def);
      return true;
    }
    default: {
      c.def = RawCharacter{code, Bytes(r.data(), r.data() + r.size())};
      return true;
    }
  }
}

bool readHeaderSignature(const uint8_t* data, size_t size, MovieHeader& h, std::string* error) {
  if (size < kHeaderBytes) {
    setError(error, "not a movie: only " + std::to_string(size) + " bytes");
    return false;
  }
  if (data[1] != 'W' || data[2] != 'S' || (data[0] != 'F' && data[0] != 'C' && data[0] != 'Z')) {
    setError(error, "not a movie: no FWS, CWS or ZWS signature");
    return false;
  }
  h.compression = data[0] == 'F' ? Compression::None : data[0] == 'C' ? Compression::Zlib : Compression::Lzma;
  h.version = data[3];
  h.declaredLength = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 | uint32_t(data[7]) << 24;
  if (h.declaredLength > kMaxMovieBytes) {
    setError(error, "movie claims " + std::to_string(h.declaredLength) +
                        " bytes uncompressed, more than the limit of " + std::to_string(kMaxMovieBytes));
    return false;
  }
  return true;
}

// The uncompressed body after the 8-byte header. A damaged compressed stream keeps what it
// yielded and reports the damage as a problem; false only when nothing usable came out.
bool uncompressBody(const uint8_t* data, size_t size, MovieData& m, Bytes& storage,
                    const uint8_t*& body, size_t& bodySize, std::string* error) {
  const MovieHeader& h = m.header;
  if (h.compression == Compression::None) {
    body = data + kHeaderBytes;
    bodySize = size - kHeaderBytes;
    return true;
  }
  std::string why;
  bool complete;
  if (h.compression == Compression::Zlib) {
    complete = inflateZlib(data + kHeaderBytes, size - kHeaderBytes, kMaxMovieBytes, storage, &why);
  } else {
    // ZWS: compressed length (4 bytes), LZMA properties (5), then the LZMA data.
    if (size < kHeaderBytes + 9) {
      setError(error, "truncated header: LZMA properties missing");
      return false;
    }
    size_t unpacked = h.declaredLength > kHeaderBytes ? h.declaredLength - kHeaderBytes : 0;
    complete = decodeLzma(data + 12, data + 17, size - 17, unpacked, storage, &why);
  }
  if (!complete) {
    if (storage.empty()) {
      setError(error, "cannot decompress the movie: " + why);
      return false;
    }
    m.problems.push_back({0, kHeaderBytes + storage.size(), "decompression stopped: " + why});
  }
  body = storage.data();
  bodySize = storage.size();
  return true;
}

}  // namespace

bool parseMovie(const uint8_t* data, size_t size, MovieData& out, std::string* error,
                size_t decodedBudget) {
  out = MovieData();
  if (!readHeaderSignature(data, size, out.header, error)) return false;
  Bytes storage;
  const uint8_t* body = nullptr;
  size_t bodySize = 0;
  if (!uncompressBody(data, size, out, storage, body, bodySize, error)) return false;
  Reader r(body, bodySize);
  out.header.stage = readRect(r);
  out.header.frameRate = r.u16() / 256.0f;
  out.header.frameCount = r.u16();
  if (!r.ok()) {
    setError(error, "truncated header");
    return false;
  }
  Parser(out, body, decodedBudget).timeline(r, out.frames, false);
  return true;
}

}  // namespace swf

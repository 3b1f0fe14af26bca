// A whole movie decoded to plain data: the header, the character dictionary and the root
// timeline as a list of frames of control tags. Nothing here plays or draws anything.
//
// Decoding is tolerant: a tag that cannot be decoded is kept as raw bytes (RawTag, or a
// RawCharacter when it defines a character) and a TagProblem names its code and offset;
// everything else still loads. Bitmaps stay encoded here and are decoded on demand with
// decodeBitmap (bitmap_decode.h), so a movie's memory is what its file holds until a
// bitmap is really shown.
//
// Action bytecode (DoAction, DoInitAction, button and clip actions) is kept as the raw
// bytes of its action records; the interpreter decodes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "swf/format/shape.h"
#include "swf/format/types.h"

namespace swf {

using Bytes = std::vector<uint8_t>;

// Limits that no input can exceed; larger claims are refused with a problem, not allocated.
// The bitmap limits are those of Flash Player 10's bitmaps.
constexpr size_t kMaxMovieBytes = size_t(512) << 20;  // uncompressed movie
constexpr int kMaxBitmapSide = 8191;                  // pixels, each of width and height
constexpr uint32_t kMaxBitmapPixels = 16777215;       // width * height
// Decoded structs take more memory than the bytes they come from; past this much the rest
// of the movie is dropped with a problem.
constexpr size_t kMaxDecodedBytes = size_t(256) << 20;
constexpr size_t kMaxShapeRecords = size_t(1) << 20;  // in one shape, morph half or font
constexpr size_t kMaxTextGlyphs = 65536;              // in one DefineText

// A part of the movie that could not be decoded (or was suspicious); the rest still loads.
struct TagProblem {
  uint16_t tagCode = 0;
  size_t offset = 0;  // of the tag's header in the uncompressed movie
  std::string what;
};

enum class Compression : uint8_t { None, Zlib, Lzma };  // FWS, CWS, ZWS

struct MovieHeader {
  uint8_t version = 0;
  Compression compression = Compression::None;
  uint32_t declaredLength = 0;  // the file's own claim of its uncompressed length
  Rect stage;                   // twips
  float frameRate = 0;          // frames per second (8.8 in the file)
  uint16_t frameCount = 0;
};

// ---- Control tags: what a frame does to the display list --------------------------------

// One CLIPACTIONRECORD of PlaceObject2/3: actions run on the events in `events`.
struct ClipAction {
  // CLIPEVENTFLAGS read as a little-endian number (16 bits before SWF 6, 32 bits after).
  enum : uint32_t {
    Load = 0x1, EnterFrame = 0x2, Unload = 0x4, MouseMove = 0x8, MouseDown = 0x10,
    MouseUp = 0x20, KeyDown = 0x40, KeyUp = 0x80, Data = 0x100, Initialize = 0x200,
    Press = 0x400, Release = 0x800, ReleaseOutside = 0x1000, RollOver = 0x2000,
    RollOut = 0x4000, DragOver = 0x8000, DragOut = 0x10000, KeyPress = 0x20000,
    Construct = 0x40000,
  };
  uint32_t events = 0;
  uint8_t keyCode = 0;  // when the KeyPress event is set
  Bytes actions;        // raw action records
};

// PlaceObject, PlaceObject2, PlaceObject3. Absent optionals mean "not given": with
// `move`, the object at `depth` keeps that property.
struct PlaceObject {
  uint8_t version = 1;  // 1, 2 or 3
  uint16_t depth = 0;
  bool move = false;  // modifies (or, with a character, replaces) the object at depth
  std::optional<uint16_t> characterId;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> colorTransform;
  std::optional<uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<uint16_t> clipDepth;
  // PlaceObject3 only.
  std::optional<std::string> className;
  std::optional<Bytes> filters;       // the FILTERLIST as raw bytes (count byte first)
  std::optional<uint8_t> blendMode;   // 0 and 1 normal, 2 layer, 3 multiply, ...
  std::optional<uint8_t> cacheAsBitmap;
  std::optional<uint8_t> visible;
  std::optional<Rgba> backgroundColor;
  std::vector<ClipAction> clipActions;
};

struct RemoveObject {
  uint16_t depth = 0;
  std::optional<uint16_t> characterId;  // RemoveObject (1) names it; RemoveObject2 doesn't
};

struct FrameLabel {
  std::string name;
  bool anchor = false;
};

struct SetBackgroundColor {
  Rgba color;
};

struct DoAction {
  Bytes actions;  // raw action records
};

struct DoInitAction {
  uint16_t spriteId = 0;
  Bytes actions;
};

// A tag kept as its bytes: sound and video stream tags, tags decoded later, unknown tags,
// and tags that failed to decode (these also have a TagProblem).
struct RawTag {
  uint16_t code = 0;
  size_t offset = 0;  // of the tag's header in the uncompressed movie
  Bytes data;         // the tag's body, without its header
};

using ControlTag =
    std::variant<PlaceObject, RemoveObject, FrameLabel, SetBackgroundColor, DoAction, DoInitAction, RawTag>;

// The control tags of one frame, in file order, up to and excluding its ShowFrame.
struct Frame {
  std::vector<ControlTag> tags;
  size_t end = 0;     // offset of the frame's ShowFrame (or of where its tags stop)
  bool shown = true;  // false: trailing tags that no ShowFrame closes
};

// ---- Characters --------------------------------------------------------------------------

struct ShapeDef {
  Shape shape;
};

struct MorphShapeDef {
  MorphShape morph;
};

// A bitmap as the file holds it; decodeBitmap turns it into pixels.
struct BitmapDef {
  enum class Kind : uint8_t {
    Jpeg,        // DefineBits: JPEG without tables; the movie's JPEGTables complete it
    Jpeg2,       // DefineBitsJPEG2: JPEG, PNG or GIF
    Jpeg3,       // DefineBitsJPEG3: JPEG, PNG or GIF with a zlib alpha plane
    Jpeg4,       // DefineBitsJPEG4: as Jpeg3 with a deblocking filter parameter
    Lossless,    // DefineBitsLossless
    Lossless2,   // DefineBitsLossless2 (with alpha)
  } kind = Kind::Jpeg2;
  Bytes data;    // image data; for Lossless(2) the zlib-compressed colour table and pixels
  Bytes alpha;   // Jpeg3/4: zlib-compressed alpha plane (may be empty)
  float deblocking = 0;  // Jpeg4, 8.8
  // Lossless(2) only.
  uint8_t format = 0;  // 3 colour-mapped, 4 15-bit RGB (Lossless only), 5 24/32-bit
  uint16_t width = 0, height = 0;
  uint16_t colorTableSize = 0;  // entries, 1-256 (the file stores this minus one)
};

// ---- Kept-for-later characters: decoded, played in a later stage --------------------------

struct Glyph {
  Shape shape;           // records only, no styles; fill style 1 is the text colour
  uint16_t code = 0;     // character code (UCS-2 when the font has wide codes, else 8-bit)
  uint16_t advance = 0;  // when the font has layout; unsigned, as the player reads it
  Rect bounds;           // when the font has layout
};

struct KerningPair {
  uint16_t left = 0, right = 0;
  int16_t adjustment = 0;
};

// Alignment zones of one glyph (DefineFontAlignZones): where its stems and baselines lie,
// for grid fitting. Each zone is a coordinate and a range in glyph units.
struct AlignZone {
  std::vector<std::pair<float, float>> zones;  // (coordinate, range); two in practice
  bool maskX = false, maskY = false;           // X or Y zones are meaningful
};

struct FontDef {
  uint8_t version = 1;  // 1, 2 or 3 (DefineFont3 glyphs are in 1/20 units: 20480 per em)
  std::string name;     // UTF-8
  std::string fullName, copyright;  // DefineFontName
  bool bold = false, italic = false, smallText = false, shiftJis = false, ansi = false;
  bool wideCodes = false, hasLayout = false, hasInfo = false;  // hasInfo: codes known
  uint8_t languageCode = 0;
  std::vector<Glyph> glyphs;
  int16_t ascent = 0, descent = 0, leading = 0;  // when hasLayout
  std::vector<KerningPair> kerning;
  uint8_t csmTableHint = 0;           // DefineFontAlignZones: 0 thin, 1 medium, 2 thick
  std::vector<AlignZone> alignZones;  // per glyph, in glyph order
};

struct GlyphEntry {
  uint32_t index = 0;
  int32_t advance = 0;
};

struct TextRecord {
  std::optional<uint16_t> fontId;
  std::optional<Rgba> color;
  std::optional<int16_t> xOffset, yOffset;
  uint16_t height = 0;  // when fontId is given
  std::vector<GlyphEntry> glyphs;
};

struct TextDef {
  uint8_t version = 1;  // DefineText or DefineText2 (alpha colours)
  Rect bounds;
  Matrix matrix;
  std::vector<TextRecord> records;
};

struct EditTextDef {
  Rect bounds;
  bool wordWrap = false, multiline = false, password = false, readOnly = false;
  bool autoSize = false, noSelect = false, border = false, wasStatic = false;
  bool html = false, useOutlines = false;
  std::optional<uint16_t> fontId;
  std::optional<std::string> fontClass;
  uint16_t fontHeight = 0;  // twips, when fontId or fontClass is given
  std::optional<Rgba> textColor;
  std::optional<uint16_t> maxLength;
  bool hasLayout = false;
  uint8_t align = 0;  // 0 left, 1 right, 2 centre, 3 justify
  uint16_t leftMargin = 0, rightMargin = 0;
  int16_t indent = 0;  // signed, as the player reads it: a first line may start left of the margin
  int16_t leading = 0;
  std::string variableName;
  std::optional<std::string> initialText;
};

struct ButtonRecord {
  enum : uint8_t { Up = 1, Over = 2, Down = 4, HitTest = 8 };
  uint8_t states = 0;
  uint16_t characterId = 0, depth = 0;
  Matrix matrix;
  ColorTransform colorTransform;  // DefineButton2 only
  Bytes filters;                  // raw FILTERLIST, when given
  uint8_t blendMode = 0;
};

struct ButtonAction {
  // Bit 0 IdleToOverUp, 1 OverUpToIdle, 2 OverUpToOverDown, 3 OverDownToOverUp,
  // 4 OverDownToOutDown, 5 OutDownToOverDown, 6 OutDownToIdle, 7 IdleToOverDown,
  // 8 OverDownToIdle. DefineButton's one action list has OverDownToOverUp.
  uint16_t conditions = 0;
  uint8_t keyCode = 0;
  Bytes actions;  // raw action records
};

struct ButtonDef {
  uint8_t version = 1;  // DefineButton or DefineButton2
  bool trackAsMenu = false;
  std::vector<ButtonRecord> records;
  std::vector<ButtonAction> actions;
  std::optional<ColorTransform> colorTransform;  // DefineButtonCxform
  Bytes sounds;  // DefineButtonSound body after the button id, raw
};

struct SpriteDef {
  uint16_t frameCount = 0;  // as the tag claims
  std::vector<Frame> frames;
  // Whether its tags stop at an End tag. Flash Player takes a sprite without one for one
  // still loading: it waits at its last frame instead of looping.
  bool ended = false;
};

// A character kept as its tag's bytes: sounds, video, binary data, and characters that
// failed to decode.
struct RawCharacter {
  uint16_t code = 0;
  Bytes data;  // the tag's body, id included
};

struct Character {
  uint16_t id = 0;
  uint16_t tagCode = 0;
  size_t offset = 0;  // of the defining tag
  std::variant<ShapeDef, MorphShapeDef, BitmapDef, SpriteDef, FontDef, TextDef, EditTextDef,
               ButtonDef, RawCharacter>
      def;
};

// ---- Movie-wide tags ---------------------------------------------------------------------

struct ExportedAsset {
  uint16_t characterId = 0;
  std::string name;
  size_t offset = 0;  // of the ExportAssets tag: the name exists once the movie has arrived there
};

struct ImportAssets {
  uint8_t version = 1;  // ImportAssets or ImportAssets2
  std::string url;
  std::vector<ExportedAsset> assets;  // id is the local id the imported character takes
};

struct FileAttributes {
  uint32_t flags = 0;  // as stored; bits: 0x01 network, 0x08 AS3, 0x10 metadata,
                       // 0x20 GPU, 0x40 direct blit
  bool hasMetadata() const { return flags & 0x10; }
  bool actionScript3() const { return flags & 0x08; }
  bool useNetwork() const { return flags & 0x01; }
};

struct MovieData {
  MovieHeader header;
  std::vector<Frame> frames;  // the root timeline; trailing tags without a ShowFrame form a last frame
  std::map<uint16_t, Character> characters;  // the first definition of an id wins
  std::optional<FileAttributes> fileAttributes;
  std::optional<std::string> metadata;
  std::optional<Rgba> background;  // the first SetBackgroundColor, for convenience
  Bytes jpegTables;                // JPEGTables, shared by DefineBits
  std::vector<ExportedAsset> exports;
  std::vector<ImportAssets> imports;
  std::map<uint16_t, Rect> scalingGrids;  // DefineScalingGrid: character id to its grid
  bool protect = false;                   // Protect was present
  std::optional<Bytes> debuggerPassword;  // EnableDebugger(2) body, raw
  std::optional<uint16_t> maxRecursionDepth, scriptTimeoutSeconds;  // ScriptLimits
  std::vector<TagProblem> problems;

  const Character* find(uint16_t id) const {
    auto it = characters.find(id);
    return it == characters.end() ? nullptr : &it->second;
  }
};

// "PlaceObject2 (tag 26) at offset 1234: malformed control tag".
std::string describe(const TagProblem& problem);

// Decodes a whole movie (FWS, CWS or ZWS). Returns false with *error set only when the bytes
// are not a movie at all (bad signature, truncated header, refused size, undecompressable
// body); problems inside the movie go to out.problems and the rest still loads.
// `decodedBudget` bounds the memory of the decoded structs (tests lower it).
bool parseMovie(const uint8_t* data, size_t size, MovieData& out, std::string* error,
                size_t decodedBudget = kMaxDecodedBytes);

}  // namespace swf

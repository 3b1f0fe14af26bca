// Tag decoding through parseMovie: control tags, characters, movie-wide tags, and tags
// that are kept raw with a problem.
#include <gtest/gtest.h>

#include "swf/format/movie_data.h"
#include "swf/format/tag_codes.h"
#include "swf/format/tests/byte_builder.h"

namespace swf {
namespace {

using test::ByteBuilder;
using test::Bytes;

// Appends an End tag, so the builder is changed and should not be reused. The tags are wrapped in
// a test movie of the given SWF version and parsed. A parse failure is recorded without stopping
// the test, and the partly filled movie is still returned.
MovieData parseTags(ByteBuilder& tags, uint8_t version = 10) {
  tags.tag(kEnd, {});
  Bytes file = test::movie(tags.done(), version);
  MovieData m;
  std::string error;
  EXPECT_TRUE(parseMovie(file.data(), file.size(), m, &error)) << error;
  return m;
}

// Where the first tag starts in a test movie: file header and movie header.
size_t tagsStart() { return test::movie({}).size(); }

// Returns the tag at frame and index as type T. If the tag is missing or of another type, it
// records a failure and returns a default value, so a later check fails instead of crashing.
template <typename T>
const T& only(const MovieData& m, size_t frame = 0, size_t index = 0) {
  // One static default object per T, shared by every failing call that uses that T.
  static const T empty{};
  if (frame >= m.frames.size() || index >= m.frames[frame].tags.size()) {
    ADD_FAILURE() << "no tag " << index << " in frame " << frame;
    return empty;
  }
  const T* t = std::get_if<T>(&m.frames[frame].tags[index]);
  if (!t) {
    ADD_FAILURE() << "tag " << index << " has another type";
    return empty;
  }
  return *t;
}

// Looks a character up by id through MovieData::find. It falls back to a default T the same way
// when the id is unknown or its definition holds another type.
template <typename T>
const T& def(const MovieData& m, uint16_t id) {
  static const T empty{};
  const Character* c = m.find(id);
  const T* t = c ? std::get_if<T>(&c->def) : nullptr;
  if (!t) {
    ADD_FAILURE() << "character " << id << " missing or of another kind";
    return empty;
  }
  return *t;
}

TEST(ControlTags, PlaceObject1And2AndRemove) {
  ByteBuilder t;
  // PlaceObject 1: character 5 at depth 3 with a translation. The optional colour transform has
  // add-only terms (add 1, mult 0, 5 bits), so bAdd is -3.
  t.tag(kPlaceObject, ByteBuilder().u16(5).u16(3).translate(20, 40).ub(1, 1).ub(0, 1).ub(5, 4)
                          .sb(1, 5).sb(2, 5).sb(-3, 5).done());
  t.tag(kShowFrame, {});
  // Move at depth 3 with a new matrix, ratio, name and clip depth.
  t.tag(kPlaceObject2, ByteBuilder().u8(0x75).u16(3).translate(1, 2).u16(300).str("clip").u16(9).done());
  t.tag(kRemoveObject, ByteBuilder().u16(5).u16(3).done());
  // RemoveObject2 carries only a depth, so characterId stays empty.
  t.tag(kRemoveObject2, ByteBuilder().u16(4).done());
  t.tag(kShowFrame, {});
  MovieData m = parseTags(t);
  // Two ShowFrames make two frames; the End tag that parseTags appends starts no third frame.
  ASSERT_EQ(m.frames.size(), 2u);
  const auto& p1 = only<PlaceObject>(m, 0, 0);
  EXPECT_EQ(p1.version, 1);
  EXPECT_EQ(p1.characterId, 5);
  EXPECT_EQ(p1.depth, 3);
  EXPECT_FLOAT_EQ(p1.matrix->ty, 40);
  ASSERT_TRUE(p1.colorTransform);
  EXPECT_EQ(p1.colorTransform->bAdd, -3);
  const auto& p2 = only<PlaceObject>(m, 1, 0);
  EXPECT_TRUE(p2.move);
  EXPECT_FALSE(p2.characterId);
  EXPECT_FLOAT_EQ(p2.matrix->tx, 1);
  EXPECT_FALSE(p2.colorTransform);
  EXPECT_EQ(p2.ratio, 300);
  EXPECT_EQ(p2.name, "clip");
  EXPECT_EQ(p2.clipDepth, 9);
  // Index 1 because the PlaceObject2 is at index 0 of frame 1. Both remove tags decode to the same
  // RemoveObject type.
  EXPECT_EQ(only<RemoveObject>(m, 1, 1).characterId, 5);
  EXPECT_EQ(only<RemoveObject>(m, 1, 2).depth, 4);
  EXPECT_FALSE(only<RemoveObject>(m, 1, 2).characterId);
  EXPECT_TRUE(m.problems.empty());
}

TEST(ControlTags, PlaceObject2ClipActionsBySwfVersion) {
  // In SWF 6 and later, clip event flags are 32 bits; in version 5 they are 16 bits. Both widths
  // are built and checked.
  for (uint8_t version : {5, 6}) {
    bool wide = version >= 6;
    ByteBuilder body;
    // Flag 0x82 sets clip actions and character; then depth 1, character 7 and a reserved u16.
    body.u8(0x82).u16(1).u16(7).u16(0);
    wide ? body.u32(0x20001) : body.u16(0x1);
    if (wide) {
      // In the wide layout only: a key-press record, its size of 3 (key code byte plus two action
      // bytes), key 13, then the actions.
      body.u32(ClipAction::KeyPress).u32(3).u8(13).u8(0x07).u8(0x00);  // key 13: play
    }
    wide ? body.u32(ClipAction::Load) : body.u16(ClipAction::Load);
    // The record size 2 counts only the action bytes that follow.
    body.u32(2).u8(0x06).u8(0x00);
    // A zero event field of the same width ends the list.
    wide ? body.u32(0) : body.u16(0);
    ByteBuilder t;
    t.tag(kPlaceObject2, body.done()).tag(kShowFrame, {});
    MovieData m = parseTags(t, version);
    const auto& p = only<PlaceObject>(m);
    // The 16-bit movie carries only the Load record, so it decodes to one action.
    ASSERT_EQ(p.clipActions.size(), wide ? 2u : 1u) << int(version);
    const ClipAction& last = p.clipActions.back();
    EXPECT_EQ(last.events, ClipAction::Load);
    EXPECT_EQ(last.actions, (Bytes{0x06, 0x00}));
    if (wide) {
      EXPECT_EQ(p.clipActions[0].keyCode, 13);
      EXPECT_EQ(p.clipActions[0].actions, (Bytes{0x07, 0x00}));
    }
    EXPECT_TRUE(m.problems.empty());
  }
}

TEST(ControlTags, PlaceObject3) {
  ByteBuilder filters;
  // The filter list starts with its count of 2; this first entry is a blur with two 32-bit blur
  // values and a final flag byte.
  filters.u8(2).u8(1).u32(0x50000).u32(0x50000).u8(1 << 3);       // blur
  filters.u8(4).u8(2).u32(0xff0000ff).u32(0xffffffff).u8(0).u8(255)  // gradient glow, 2 colours
      .u32(0).u32(0).u32(0).u32(0).u16(256).u8(0);
  // p.filters is expected to equal these bytes exactly, so the filter list is kept undecoded.
  Bytes f = filters.done();
  ByteBuilder t;
  // The first flag byte 0x06 sets character and matrix. The second, 0x6f, selects the filter list,
  // blend mode, cache-as-bitmap, class name, visibility and background colour, which follow after
  // depth 2 and the class name, in the order the checks read them.
  t.tag(kPlaceObject3, ByteBuilder().u8(0x06).u8(0x6f).u16(2).str("Ball").u16(8).translate(0, 0)
                           .bytes(f).u8(3).u8(1).u8(0).u8(1).u8(2).u8(3).u8(4).done());
  t.tag(kShowFrame, {});
  MovieData m = parseTags(t);
  const auto& p = only<PlaceObject>(m);
  EXPECT_EQ(p.version, 3);
  EXPECT_EQ(p.className, "Ball");
  EXPECT_EQ(p.characterId, 8);
  ASSERT_TRUE(p.filters);
  EXPECT_EQ(*p.filters, f);
  EXPECT_EQ(p.blendMode, 3);
  EXPECT_EQ(p.cacheAsBitmap, 1);
  EXPECT_EQ(p.visible, 0);
  EXPECT_EQ(p.backgroundColor, (Rgba{1, 2, 3, 4}));
  EXPECT_TRUE(m.problems.empty());
}

TEST(ControlTags, LabelsBackgroundAndActions) {
  ByteBuilder t;
  t.tag(kSetBackgroundColor, ByteBuilder().u8(10).u8(20).u8(30).done());
  // The byte after the name marks an anchor label; the next label leaves it out, and the test
  // expects anchor to be false.
  t.tag(kFrameLabel, ByteBuilder().str("intro").u8(1).done());
  t.tag(kFrameLabel, ByteBuilder().str("plain").done());
  t.tag(kDoAction, {0x07, 0x00});
  // DoInitAction starts with the sprite id (4) that the actions belong to.
  t.tag(kDoInitAction, ByteBuilder().u16(4).u8(0x06).u8(0).done());
  t.tag(kShowFrame, {});
  MovieData m = parseTags(t);
  // The background colour is kept both as a frame tag and as m.background, with alpha 255 from the
  // RGB bytes.
  EXPECT_EQ(only<SetBackgroundColor>(m, 0, 0).color, (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(m.background, (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(only<FrameLabel>(m, 0, 1).name, "intro");
  EXPECT_TRUE(only<FrameLabel>(m, 0, 1).anchor);
  EXPECT_FALSE(only<FrameLabel>(m, 0, 2).anchor);
  EXPECT_EQ(only<DoAction>(m, 0, 3).actions, (Bytes{0x07, 0x00}));
  EXPECT_EQ(only<DoInitAction>(m, 0, 4).spriteId, 4);
  EXPECT_EQ(only<DoInitAction>(m, 0, 4).actions, (Bytes{0x06, 0x00}));
}

TEST(Characters, SpriteTimelineAndNestingLimit) {
  ByteBuilder inner;
  // Flag 0x02 places character 1 at depth 1.
  inner.tag(kPlaceObject2, ByteBuilder().u8(0x02).u16(1).u16(1).done());
  inner.tag(kShowFrame, {});
  inner.tag(kFrameLabel, ByteBuilder().str("two").done());
  // A sprite may not define another sprite: this tag is kept raw in the sprite's frame, reported
  // once, and character 99 is never registered.
  inner.tag(kDefineSprite, ByteBuilder().u16(99).u16(0).u16(0).done());  // not allowed here
  inner.tag(kShowFrame, {});
  inner.tag(kEnd, {});
  ByteBuilder t;
  // Sprite 2 declares 2 frames; its body is the inner tag stream.
  t.tag(kDefineSprite, ByteBuilder().u16(2).u16(2).bytes(inner.done()).done());
  t.tag(kShowFrame, {});
  MovieData m = parseTags(t);
  const auto& s = def<SpriteDef>(m, 2);
  EXPECT_EQ(s.frameCount, 2);
  ASSERT_EQ(s.frames.size(), 2u);
  EXPECT_EQ(std::get<PlaceObject>(s.frames[0].tags[0]).characterId, 1);
  EXPECT_EQ(std::get<FrameLabel>(s.frames[1].tags[0]).name, "two");
  const auto* raw = std::get_if<RawTag>(&s.frames[1].tags[1]);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->code, kDefineSprite);
  EXPECT_EQ(m.find(99), nullptr);
  ASSERT_EQ(m.problems.size(), 1u);
  EXPECT_EQ(m.problems[0].tagCode, kDefineSprite);
  // Sprite tag header, id and frame count, then the inner PlaceObject2, ShowFrame, FrameLabel.
  EXPECT_EQ(m.problems[0].offset, tagsStart() + 2 + 4 + 7 + 2 + 6);
}

TEST(Characters, Fonts) {
  // DefineFont with two glyphs (a square, an empty glyph), completed by DefineFontInfo.
  ByteBuilder glyph;
  // One fill bit and no line bits, then a style change with flags 0x03 (fill0 and move): a 2-bit
  // move to (0, 0) and fill0 = 1 in one bit.
  glyph.ub(1, 4).ub(0, 4).ub(0, 1).ub(0x03, 5).ub(2, 5).sb(0, 2).sb(0, 2).ub(1, 1);
  // A count of 10 gives 12-bit deltas, enough for dx = 1000.
  glyph.ub(1, 1).ub(1, 1).ub(10, 4).ub(0, 1).ub(0, 1).sb(1000, 12);
  glyph.ub(0, 1).ub(0, 5);
  Bytes g = glyph.done();
  ByteBuilder t;
  // Font 1 has a table of two u16 offsets: the first glyph starts at 4, just after the table, and
  // the second follows g. The last two bytes are the empty second glyph: fill bits 1 and line bits
  // 0, then an end record, which leaves it with no records.
  t.tag(kDefineFont, ByteBuilder().u16(1).u16(4).u16(uint16_t(4 + g.size())).bytes(g).u8(0x10).u8(0).done());
  // DefineFontInfo fills in font 1: a 4-byte name, then flags 0x06, which the test reads as italic
  // and bold, then one-byte codes 'A' and 'B', one per glyph in order.
  t.tag(kDefineFontInfo, ByteBuilder().u16(1).u8(4).bytes({'S', 'a', 'n', 's'}).u8(0x06).u8('A').u8('B').done());
  // DefineFont2 with layout, wide codes and a kerning pair.
  ByteBuilder f2;
  // Flags 0x80|0x04 set layout and wide codes. Language 1, a 5-byte name, then one glyph.
  f2.u16(2).u8(0x80 | 0x04).u8(1).u8(5).bytes({'S', 'e', 'r', 'i', 'f'}).u16(1);
  // The offsets are 16-bit: the glyph at 4, and the code table after the glyph, which holds the
  // wide code 0x263a.
  f2.u16(4).u16(uint16_t(4 + g.size())).bytes(g).u16(0x263a);
  // Ascent, descent and leading, one advance per glyph, and one bounds rectangle. 40000 exceeds
  // the int16 range, so it survives only if advances are read unsigned.
  f2.u16(900).u16(200).u16(uint16_t(int16_t(-10))).u16(40000).rect(0, 1000, -800, 0);
  // One kerning pair in wide codes: 'A' then 'V' with adjustment -80.
  f2.u16(1).u16('A').u16('V').u16(uint16_t(int16_t(-80)));
  t.tag(kDefineFont2, f2.done());
  t.tag(kDefineFontName, ByteBuilder().u16(2).str("Serif Pro").str("(c) nobody").done());
  // Medium hint; one glyph with two zones (1.0, 2.0) and (-0.5, 0.25), Y zones only.
  t.tag(kDefineFontAlignZones,
        ByteBuilder().u16(2).u8(0x40).u8(2).u16(0x3C00).u16(0x4000).u16(0xB800).u16(0x3400).u8(0x02).done());
  // A device font: no glyphs, layout only.
  t.tag(kDefineFont2, ByteBuilder().u16(3).u8(0x80).u8(0).u8(4).bytes({'_', 's', 'a', 'n'}).u16(0).u16(0)
                          .u16(10).u16(2).u16(0).u16(0).done());
  // Only the font id, with no offset table; the font still decodes with no glyphs.
  t.tag(kDefineFont, ByteBuilder().u16(9).done());  // no glyphs at all
  t.tag(kShowFrame, {});
  MovieData m = parseTags(t, 5);
  // The streamed message is built only when the check fails, which is also when problems[0]
  // exists.
  EXPECT_TRUE(m.problems.empty()) << m.problems[0].what;
  const auto& f = def<FontDef>(m, 1);
  EXPECT_EQ(f.version, 1);
  EXPECT_EQ(f.name, "Sans");
  EXPECT_TRUE(f.italic);
  EXPECT_TRUE(f.bold);
  ASSERT_EQ(f.glyphs.size(), 2u);
  EXPECT_EQ(f.glyphs[0].code, 'A');
  EXPECT_EQ(f.glyphs[1].code, 'B');
  ASSERT_EQ(f.glyphs[0].shape.records.size(), 2u);
  EXPECT_EQ(f.glyphs[0].shape.records[0].fill0, 1u);
  EXPECT_EQ(f.glyphs[0].shape.records[1].dx, 1000);
  EXPECT_TRUE(f.glyphs[1].shape.records.empty());
  const auto& f2d = def<FontDef>(m, 2);
  EXPECT_EQ(f2d.name, "Serif");
  EXPECT_EQ(f2d.fullName, "Serif Pro");
  EXPECT_EQ(f2d.copyright, "(c) nobody");
  EXPECT_TRUE(f2d.wideCodes);
  EXPECT_TRUE(f2d.hasLayout);
  EXPECT_EQ(f2d.languageCode, 1);
  ASSERT_EQ(f2d.glyphs.size(), 1u);
  EXPECT_EQ(f2d.glyphs[0].code, 0x263a);
  EXPECT_EQ(f2d.glyphs[0].advance, 40000);  // unsigned, as the player reads it
  EXPECT_EQ(f2d.glyphs[0].bounds.ymin, -800);
  EXPECT_EQ(f2d.ascent, 900);
  EXPECT_EQ(f2d.leading, -10);
  ASSERT_EQ(f2d.kerning.size(), 1u);
  EXPECT_EQ(f2d.kerning[0].right, 'V');
  EXPECT_EQ(f2d.kerning[0].adjustment, -80);
  EXPECT_EQ(f2d.csmTableHint, 1);
  ASSERT_EQ(f2d.alignZones.size(), 1u);
  EXPECT_EQ(f2d.alignZones[0].zones, (std::vector<std::pair<float, float>>{{1.f, 2.f}, {-0.5f, 0.25f}}));
  EXPECT_TRUE(f2d.alignZones[0].maskY);
  EXPECT_FALSE(f2d.alignZones[0].maskX);
  const auto& dev = def<FontDef>(m, 3);
  EXPECT_EQ(dev.name, "_san");
  EXPECT_TRUE(dev.glyphs.empty());
  EXPECT_EQ(dev.ascent, 10);
  EXPECT_TRUE(def<FontDef>(m, 9).glyphs.empty());
}

TEST(Characters, StaticAndEditText) {
  ByteBuilder text;
  // Text 4 with bounds and a matrix, then 6 glyph-index bits and 9 advance bits for every glyph
  // entry.
  text.u16(4).rect(0, 2000, 0, 400).translate(10, 20).u8(6).u8(9);
  // Flag 0x8f is a record with font, colour, y and x. The fields follow as font 2, RGBA, x 5, y
  // 300, height 240, then the glyph count 2.
  text.u8(0x8f).u16(2).u8(255).u8(0).u8(0).u8(128).u16(5).u16(300).u16(240).u8(2);
  // The advances are signed, so -1 fits in 9 bits. Records are byte aligned, so padding follows
  // the glyphs.
  text.ub(1, 6).sb(200, 9).ub(33, 6).sb(-1, 9).align();
  // Flag 0x81 gives an x offset only; with no font field, fontId stays empty.
  text.u8(0x81).u16(uint16_t(int16_t(-7))).u8(0);  // x offset only, no glyphs
  // A zero byte ends the records.
  text.u8(0);
  ByteBuilder edit;
  // Both flag bytes are 0xff, which sets every flag checked below.
  edit.u16(5).rect(0, 4000, 0, 600).u8(0xff).u8(0xff);
  // Font id 2, then a font class name, the height, an RGBA colour and a max length of 50.
  edit.u16(2).str("Font").u16(240).u8(1).u8(2).u8(3).u8(4).u16(50);
  // Align 2, margins 10 and 20, then indent and leading, which the test expects as signed values.
  edit.u8(2).u16(10).u16(20).u16(uint16_t(int16_t(-30))).u16(uint16_t(int16_t(-4)));
  edit.str("_root.v").str("<b>hi</b>");
  ByteBuilder t;
  t.tag(kDefineText2, text.done()).tag(kDefineEditText, edit.done()).tag(kShowFrame, {});
  MovieData m = parseTags(t);
  EXPECT_TRUE(m.problems.empty());
  const auto& tx = def<TextDef>(m, 4);
  EXPECT_EQ(tx.version, 2);
  EXPECT_FLOAT_EQ(tx.matrix.ty, 20);
  ASSERT_EQ(tx.records.size(), 2u);
  EXPECT_EQ(tx.records[0].fontId, 2);
  EXPECT_EQ(tx.records[0].color, (Rgba{255, 0, 0, 128}));
  EXPECT_EQ(tx.records[0].xOffset, 5);
  EXPECT_EQ(tx.records[0].yOffset, 300);
  EXPECT_EQ(tx.records[0].height, 240);
  ASSERT_EQ(tx.records[0].glyphs.size(), 2u);
  EXPECT_EQ(tx.records[0].glyphs[0].index, 1u);
  EXPECT_EQ(tx.records[0].glyphs[0].advance, 200);
  EXPECT_EQ(tx.records[0].glyphs[1].index, 33u);
  EXPECT_EQ(tx.records[0].glyphs[1].advance, -1);
  EXPECT_FALSE(tx.records[1].fontId);
  EXPECT_EQ(tx.records[1].xOffset, -7);
  const auto& e = def<EditTextDef>(m, 5);
  EXPECT_TRUE(e.wordWrap && e.multiline && e.password && e.readOnly);
  EXPECT_TRUE(e.autoSize && e.noSelect && e.border && e.wasStatic && e.html && e.useOutlines);
  EXPECT_EQ(e.fontId, 2);
  EXPECT_EQ(e.fontClass, "Font");
  EXPECT_EQ(e.fontHeight, 240);
  EXPECT_EQ(e.textColor, (Rgba{1, 2, 3, 4}));
  EXPECT_EQ(e.maxLength, 50);
  EXPECT_EQ(e.align, 2);
  EXPECT_EQ(e.indent, -30);  // signed, as the player reads it
  EXPECT_EQ(e.leading, -4);
  EXPECT_EQ(e.variableName, "_root.v");
  EXPECT_EQ(e.initialText, "<b>hi</b>");
}

TEST(Characters, TextGlyphLimit) {
  // Zero-bit glyph entries cost nothing in the file: 300 records of 255 glyphs each in a
  // few hundred bytes would decode into 76,500 entries, more than a text may hold.
  ByteBuilder text;
  // Zero bits for both glyph index and advance, so every glyph entry takes no space.
  text.u16(4).rect(0, 20, 0, 20).translate(0, 0).u8(0).u8(0);
  // Each record is a flag byte with no fields and a count of 255 glyphs, so it takes two bytes.
  for (int i = 0; i < 300; ++i) text.u8(0x80).u8(255);
  text.u8(0);
  ByteBuilder t;
  t.tag(kDefineText, text.done()).tag(kShowFrame, {});
  MovieData m = parseTags(t);
  ASSERT_EQ(m.problems.size(), 1u);
  EXPECT_EQ(m.problems[0].tagCode, kDefineText);
  // The rejected text is still registered under id 4, as a raw character keeping its tag code.
  EXPECT_EQ(def<RawCharacter>(m, 4).code, kDefineText);
}

TEST(Characters, Buttons) {
  ByteBuilder b1;
  // Button 6 has one record: states 0x0f, character 1, depth 1 and a matrix. A zero byte ends the
  // records, and the action bytes 07 00 follow.
  b1.u16(6).u8(0x0f).u16(1).u16(1).translate(5, 5).u8(0).u8(0x07).u8(0);
  ByteBuilder b2;
  // Flag 1 sets track-as-menu.
  b2.u16(7).u8(1);
  ByteBuilder records;
  // Flags 0x01|0x20 set the up state and a blend mode. Button 2 records add a colour transform,
  // here all-zero flags and 0 bits, then byte alignment and blend mode 5.
  records.u8(0x01 | 0x20).u16(1).u16(2).translate(0, 0).ub(0, 1).ub(0, 1).ub(0, 4).align().u8(5);
  records.u8(0x08).u16(3).u16(4).translate(0, 0).ub(0, 1).ub(0, 1).ub(0, 4).align();
  records.u8(0);
  Bytes rec = records.done();
  // The action offset counts from the offset field itself, so it is 2 plus the size of the
  // records.
  b2.u16(uint16_t(2 + rec.size())).bytes(rec);
  // The offset 6 spans this condition's offset, condition and action bytes; the condition is 0x08.
  b2.u16(6).u8(0x08).u8(0x00).u8(0x07).u8(0x00);                 // OverDownToOverUp
  // An offset of 0 marks the last condition. The test expects key code 65 from the upper seven
  // bits of the second byte and condition 0x100 from its low bit.
  b2.u16(0).u8(0x00).u8((65 << 1) | 1).u8(0x06).u8(0x00);          // key 'A', OverDownToIdle
  ByteBuilder t;
  t.tag(kDefineButton, b1.done());
  // The transform is add-only with 4-bit terms (-8..7); it attaches to button 6, so bAdd is 3.
  t.tag(kDefineButtonCxform, ByteBuilder().u16(6).ub(1, 1).ub(0, 1).ub(4, 4).sb(1, 4).sb(2, 4).sb(3, 4).done());
  // The sound entries for button 6: only the second names a sound (9), followed by a sound-info
  // byte of 0.
  t.tag(kDefineButtonSound, ByteBuilder().u16(6).u16(0).u16(9).u8(0).u16(0).u16(0).done());
  t.tag(kDefineButton2, b2.done());
  t.tag(kShowFrame, {});
  MovieData m = parseTags(t);
  EXPECT_TRUE(m.problems.empty()) << m.problems[0].what;
  const auto& a = def<ButtonDef>(m, 6);
  ASSERT_EQ(a.records.size(), 1u);
  EXPECT_EQ(a.records[0].states, 0x0f);
  EXPECT_FLOAT_EQ(a.records[0].matrix.tx, 5);
  ASSERT_EQ(a.actions.size(), 1u);
  EXPECT_EQ(a.actions[0].conditions, 0x08);
  EXPECT_EQ(a.actions[0].actions, (Bytes{0x07, 0x00}));
  ASSERT_TRUE(a.colorTransform);
  EXPECT_EQ(a.colorTransform->bAdd, 3);
  EXPECT_EQ(a.sounds.size(), 9u);
  const auto& b = def<ButtonDef>(m, 7);
  EXPECT_TRUE(b.trackAsMenu);
  ASSERT_EQ(b.records.size(), 2u);
  EXPECT_EQ(b.records[0].blendMode, 5);
  EXPECT_EQ(b.records[1].states, ButtonRecord::HitTest);
  ASSERT_EQ(b.actions.size(), 2u);
  EXPECT_EQ(b.actions[0].conditions, 0x08);
  EXPECT_EQ(b.actions[0].actions, (Bytes{0x07, 0x00}));
  EXPECT_EQ(b.actions[1].conditions, 0x100);
  EXPECT_EQ(b.actions[1].keyCode, 65);
}

TEST(Characters, BitmapsStayEncoded) {
  ByteBuilder t;
  // The JPEG tables are stored once for the movie, not as a character.
  t.tag(kJpegTables, {0xff, 0xd8, 0xff, 0xd9});
  t.tag(kDefineBits, ByteBuilder().u16(1).bytes({0xff, 0xd8, 1, 2}).done());
  // An alpha offset of 2 splits the bytes: the first two are the image and the rest is alpha.
  t.tag(kDefineBitsJpeg3, ByteBuilder().u16(2).u32(2).bytes({0xff, 0xd8, 0x78, 0x9c}).done());
  // The deblocking value is 8.8 fixed point, so 0x0080 is 0.5; alpha offset 1 leaves one image
  // byte.
  t.tag(kDefineBitsJpeg4, ByteBuilder().u16(3).u32(1).u16(0x0080).bytes({0xff, 7}).done());
  // Format 3, 5×6 pixels. The test expects the colour table size byte 15 to become 16, and the
  // data bytes to be kept as written.
  t.tag(kDefineBitsLossless2, ByteBuilder().u16(4).u8(3).u16(5).u16(6).u8(15).bytes({1, 2, 3}).done());
  t.tag(kDefineBitsLossless, ByteBuilder().u16(5).u8(7).u16(1).u16(1).done());        // bad format
  // A width of 8192 is refused, and the problem text names the size as "8192x1".
  t.tag(kDefineBitsLossless, ByteBuilder().u16(6).u8(5).u16(8192).u16(1).done());     // too wide
  t.tag(kShowFrame, {});
  MovieData m = parseTags(t);
  EXPECT_EQ(m.jpegTables, (Bytes{0xff, 0xd8, 0xff, 0xd9}));
  EXPECT_EQ(def<BitmapDef>(m, 1).kind, BitmapDef::Kind::Jpeg);
  EXPECT_EQ(def<BitmapDef>(m, 2).data, (Bytes{0xff, 0xd8}));
  EXPECT_EQ(def<BitmapDef>(m, 2).alpha, (Bytes{0x78, 0x9c}));
  EXPECT_FLOAT_EQ(def<BitmapDef>(m, 3).deblocking, 0.5f);
  EXPECT_EQ(def<BitmapDef>(m, 3).data, (Bytes{0xff}));
  const auto& l = def<BitmapDef>(m, 4);
  EXPECT_EQ(l.kind, BitmapDef::Kind::Lossless2);
  EXPECT_EQ(l.width, 5);
  EXPECT_EQ(l.height, 6);
  EXPECT_EQ(l.colorTableSize, 16);
  EXPECT_EQ(l.data, (Bytes{1, 2, 3}));
  // The broken ones are kept raw, each with a problem naming its tag.
  ASSERT_EQ(m.problems.size(), 2u);
  EXPECT_EQ(m.problems[0].tagCode, kDefineBitsLossless);
  EXPECT_NE(m.problems[0].what.find("format 7"), std::string::npos);
  EXPECT_NE(m.problems[1].what.find("8192x1"), std::string::npos);
  // A refused bitmap is still registered under its id, as a raw character.
  EXPECT_EQ(def<RawCharacter>(m, 6).code, kDefineBitsLossless);
}

TEST(MovieTags, MovieWideSettings) {
  ByteBuilder t;
  t.tag(kFileAttributes, ByteBuilder().u32(0x19).done());
  t.tag(kMetadata, ByteBuilder().str("<rdf/>").done());
  // ScriptLimits holds the recursion depth, then the timeout in seconds.
  t.tag(kScriptLimits, ByteBuilder().u16(1000).u16(60).done());
  t.tag(kProtect, {});
  // A reserved u16, then the password string; the test expects debuggerPassword to be set.
  t.tag(kEnableDebugger2, ByteBuilder().u16(0).str("x").done());
  t.tag(kExportAssets, ByteBuilder().u16(2).u16(3).str("a").u16(4).str("b").done());
  // The URL, two reserved bytes, a count of 1, then character 9 named "c".
  t.tag(kImportAssets2, ByteBuilder().str("lib.swf").u8(1).u8(0).u16(1).u16(9).str("c").done());
  // The grid is keyed by character id 3 and is accepted even though no character 3 is defined.
  t.tag(kDefineScalingGrid, ByteBuilder().u16(3).rect(10, 90, 10, 90).done());
  // StartSound is not decoded and is kept raw. It is the first tag in frame 0 because the
  // movie-wide tags above take no frame slot.
  t.tag(kStartSound, ByteBuilder().u16(3).u8(0).done());
  t.tag(kShowFrame, {});
  MovieData m = parseTags(t);
  EXPECT_TRUE(m.problems.empty());
  ASSERT_TRUE(m.fileAttributes);
  EXPECT_TRUE(m.fileAttributes->hasMetadata());
  EXPECT_TRUE(m.fileAttributes->actionScript3());
  EXPECT_EQ(m.metadata, "<rdf/>");
  EXPECT_EQ(m.maxRecursionDepth, 1000);
  EXPECT_EQ(m.scriptTimeoutSeconds, 60);
  EXPECT_TRUE(m.protect);
  EXPECT_TRUE(m.debuggerPassword);
  ASSERT_EQ(m.exports.size(), 2u);
  EXPECT_EQ(m.exports[1].name, "b");
  ASSERT_EQ(m.imports.size(), 1u);
  EXPECT_EQ(m.imports[0].url, "lib.swf");
  EXPECT_EQ(m.imports[0].assets[0].characterId, 9);
  EXPECT_EQ(m.scalingGrids.at(3).xmax, 90);
  EXPECT_EQ(only<RawTag>(m).code, kStartSound);
}

TEST(BrokenTags, KeptRawWithCodeAndOffset) {
  ByteBuilder t;
  // Flag 0x02 promises a character id, but the body ends after the depth, so the 3-byte tag is
  // kept raw.
  t.tag(kPlaceObject2, ByteBuilder().u8(0x02).u16(1).done());               // id missing
  t.tag(200, {1, 2, 3});                                                     // unknown
  t.tag(kDefineShape, ByteBuilder().u16(1).rect(0, 1, 0, 1).u8(1).u8(0x77).done());  // bad fill
  // Id 1 is already used by the broken DefineShape above, so this definition is refused as a
  // duplicate.
  t.tag(kDefineShape3, ByteBuilder().u16(1).done());                         // id again
  t.tag(kDefineFontInfo, ByteBuilder().u16(40).u8(0).u8(0).done());          // no such font
  t.tag(kShowFrame, {});
  MovieData m = parseTags(t);
  ASSERT_EQ(m.frames.size(), 1u);
  // One problem for each of the five tags, including the unknown code 200.
  ASSERT_EQ(m.problems.size(), 5u);
  size_t at = tagsStart();
  EXPECT_EQ(m.problems[0].tagCode, kPlaceObject2);
  EXPECT_EQ(m.problems[0].offset, at);
  EXPECT_EQ(describe(m.problems[0]),
            "PlaceObject2 (tag 26) at offset " + std::to_string(at) + ": malformed control tag");
  EXPECT_EQ(m.problems[1].tagCode, 200);
  // The unknown tag starts after the PlaceObject2's 2-byte header and 3-byte body.
  EXPECT_EQ(m.problems[1].offset, at + 2 + 3);
  EXPECT_EQ(m.problems[2].tagCode, kDefineShape);
  EXPECT_EQ(m.problems[3].tagCode, kDefineShape3);
  EXPECT_EQ(m.problems[4].tagCode, kDefineFontInfo);
  const auto& raw = only<RawTag>(m, 0, 0);
  EXPECT_EQ(raw.code, kPlaceObject2);
  EXPECT_EQ(raw.data.size(), 3u);
  EXPECT_EQ(only<RawTag>(m, 0, 1).data, (Bytes{1, 2, 3}));
  const auto& shape = def<RawCharacter>(m, 1);
  EXPECT_EQ(shape.code, kDefineShape);
  // The first definition of id 1 is kept; the refused duplicate does not replace it.
  EXPECT_EQ(m.find(1)->tagCode, kDefineShape);
}

TEST(BrokenTags, TagRunningPastTheEndIsKeptTruncated) {
  ByteBuilder t;
  t.tag(kShowFrame, {});
  // All six low bits set mean a long header, so a u32 length follows. It claims 1000 bytes, but
  // only one byte remains and no End tag follows.
  t.u16(kDoAction << 6 | 0x3f).u32(1000).u8(0x07);
  Bytes file = test::movie(t.done());
  MovieData m;
  // The truncated tag is a problem, not a parse failure.
  ASSERT_TRUE(parseMovie(file.data(), file.size(), m, nullptr));
  // The DoAction after the ShowFrame is kept in a second frame, even though no ShowFrame closes
  // it.
  ASSERT_EQ(m.frames.size(), 2u);
  EXPECT_EQ(only<RawTag>(m, 1).data, (Bytes{0x07}));
  ASSERT_EQ(m.problems.size(), 1u);
  EXPECT_EQ(m.problems[0].tagCode, kDoAction);
  // The offset points just past the first ShowFrame's 2-byte header, where the DoAction starts.
  EXPECT_EQ(m.problems[0].offset, tagsStart() + 2);
  // The problem text includes the declared length of 1000.
  EXPECT_NE(m.problems[0].what.find("1000"), std::string::npos);
}

}  // namespace
}  // namespace swf

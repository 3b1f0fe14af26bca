// Movies written by the fixture writer, decoded by the format layer: every kind of fill,
// line style, shape version, morph shape, bitmap, font, text and control tag comes back as
// written.
#include <gtest/gtest.h>

#include "swf/format/bitmap_decode.h"
#include "swf/format/movie_data.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "tools/swfwriter/text_tags.h"

namespace swfwriter {
namespace {

swf::MovieData decode(const MovieWriter& m) {
  std::vector<uint8_t> file = m.finish();
  swf::MovieData movie;
  std::string error;
  EXPECT_TRUE(swf::parseMovie(file.data(), file.size(), movie, &error)) << error;
  EXPECT_TRUE(movie.problems.empty()) << movie.problems.front().what;
  return movie;
}

void expectSameMatrix(const swf::Matrix& a, const swf::Matrix& b) {
  EXPECT_NEAR(a.a, b.a, 1e-4);
  EXPECT_NEAR(a.b, b.b, 1e-4);
  EXPECT_NEAR(a.c, b.c, 1e-4);
  EXPECT_NEAR(a.d, b.d, 1e-4);
  EXPECT_EQ(a.tx, b.tx);
  EXPECT_EQ(a.ty, b.ty);
}

void expectSameFill(const swf::FillStyle& a, const swf::FillStyle& b) {
  EXPECT_EQ(a.kind, b.kind);
  if (a.kind == swf::FillKind::Solid) {
    EXPECT_EQ(a.color, b.color);
    return;
  }
  expectSameMatrix(a.matrix, b.matrix);
  EXPECT_EQ(a.bitmapId, b.bitmapId);
  ASSERT_EQ(a.gradient.stops.size(), b.gradient.stops.size());
  for (size_t i = 0; i < a.gradient.stops.size(); ++i) {
    EXPECT_EQ(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio);
    EXPECT_EQ(a.gradient.stops[i].color, b.gradient.stops[i].color);
  }
  EXPECT_EQ(a.gradient.spread, b.gradient.spread);
  EXPECT_NEAR(a.gradient.focal, b.gradient.focal, 1.0 / 256);
}

std::vector<swf::FillStyle> everyFill() {
  swf::Matrix m{0.5f, 0.25f, -0.25f, 0.5f, 100, -200};
  return {solidFill({10, 20, 30, 128}),
          gradientFill(swf::FillKind::Linear, m, {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 64}}}),
          gradientFill(swf::FillKind::Radial, m, {{0, {1, 2, 3, 4}}, {128, {5, 6, 7, 8}}, {255, {9, 9, 9, 9}}},
                       swf::SpreadMode::Reflect),
          gradientFill(swf::FillKind::Focal, m, {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}},
                       swf::SpreadMode::Repeat, -0.5f),
          bitmapFill(7, swf::Matrix::scale(20, 20), swf::FillKind::RepeatingBitmap),
          bitmapFill(7, m, swf::FillKind::ClippedBitmapHard)};
}

TEST(RoundTrip, DefineShape4WithEveryFillAndLineStyle) {
  ShapeBuilder b;
  std::vector<uint32_t> fills;
  for (const auto& f : everyFill()) fills.push_back(b.addFill(f));
  swf::LineStyle plain = solidLine(40, {1, 2, 3, 4});
  swf::LineStyle fancy = solidLine(100, {});
  fancy.startCap = swf::CapStyle::None;
  fancy.endCap = swf::CapStyle::Square;
  fancy.join = swf::JoinStyle::Miter;
  fancy.miterLimit = 2.5f;
  fancy.noHScale = fancy.noClose = true;
  fancy.hasFill = true;
  fancy.fill = everyFill()[2];
  uint32_t l1 = b.addLine(plain), l2 = b.addLine(fancy);
  b.fill0(fills[0]).fill1(fills[1]).line(l1).moveTo(0, 0).lineTo(1000, 0).curveTo(1500, 500, 1000, 1000);
  b.line(l2).lineTo(0, 1000).lineTo(0, 0);
  b.newStyles();
  uint32_t again = b.addFill(solidFill({9, 8, 7, 255}));
  b.fill1(again).rect(-300, -300, 100, 100);
  swf::Shape shape = b.build(4);
  shape.usesFillWindingRule = true;

  MovieWriter m;
  m.defineShape(1, shape);
  m.showFrame();
  swf::MovieData movie = decode(m);
  const auto* def = std::get_if<swf::ShapeDef>(&movie.find(1)->def);
  ASSERT_TRUE(def);
  const swf::Shape& got = def->shape;
  EXPECT_EQ(got.version, 4);
  EXPECT_TRUE(got.usesFillWindingRule);
  EXPECT_EQ(got.bounds.xmin, shape.bounds.xmin);
  EXPECT_EQ(got.bounds.ymax, shape.bounds.ymax);
  ASSERT_EQ(got.fills.size(), shape.fills.size());
  for (size_t i = 0; i < got.fills.size(); ++i) expectSameFill(got.fills[i], shape.fills[i]);
  ASSERT_EQ(got.lines.size(), 2u);
  EXPECT_EQ(got.lines[0].width, 40);
  EXPECT_EQ(got.lines[0].color, (swf::Rgba{1, 2, 3, 4}));
  EXPECT_EQ(got.lines[1].startCap, swf::CapStyle::None);
  EXPECT_EQ(got.lines[1].endCap, swf::CapStyle::Square);
  EXPECT_EQ(got.lines[1].join, swf::JoinStyle::Miter);
  EXPECT_NEAR(got.lines[1].miterLimit, 2.5f, 1.0 / 256);
  EXPECT_TRUE(got.lines[1].noHScale && got.lines[1].noClose && !got.lines[1].noVScale);
  ASSERT_TRUE(got.lines[1].hasFill);
  expectSameFill(got.lines[1].fill, fancy.fill);
  ASSERT_EQ(got.records.size(), shape.records.size());
  for (size_t i = 0; i < got.records.size(); ++i) {
    const auto &r = got.records[i], &w = shape.records[i];
    EXPECT_EQ(r.type, w.type) << i;
    EXPECT_EQ(r.dx, w.dx) << i;
    EXPECT_EQ(r.dy, w.dy) << i;
    EXPECT_EQ(r.ax, w.ax) << i;
    EXPECT_EQ(r.ay, w.ay) << i;
    EXPECT_EQ(r.moveX, w.moveX) << i;
    EXPECT_EQ(r.fill1, w.fill1) << i;
    EXPECT_EQ(r.line, w.line) << i;
    EXPECT_EQ(r.newFills.size(), w.newFills.size()) << i;
  }
}

TEST(RoundTrip, OlderShapeVersionsDropAlpha) {
  for (int version = 1; version <= 3; ++version) {
    MovieWriter m;
    m.defineShape(1, rectShape(0, 0, 100, 100, {10, 20, 30, 40}), version);
    swf::MovieData movie = decode(m);
    const auto* def = std::get_if<swf::ShapeDef>(&movie.find(1)->def);
    ASSERT_TRUE(def) << version;
    EXPECT_EQ(def->shape.version, version);
    EXPECT_EQ(def->shape.fills.at(0).color.a, version == 3 ? 40 : 255) << version;
  }
}

TEST(RoundTrip, MorphShapesBothVersions) {
  for (uint8_t version : {1, 2}) {
    swf::MorphShape morph;
    morph.version = version;
    morph.startBounds = {0, 100, 0, 100};
    morph.endBounds = {0, 400, 0, 200};
    std::vector<swf::FillStyle> fills = everyFill();
    morph.startFills = {fills[0], fills[2], fills[4]};
    morph.endFills = {solidFill({200, 100, 0, 255}), fills[2], fills[4]};
    morph.startLines = {solidLine(20, {1, 1, 1, 255})};
    morph.endLines = {solidLine(60, {2, 2, 2, 128})};
    ShapeBuilder s, e;
    s.fill1(1).line(1).moveTo(0, 0).lineTo(100, 0).curveTo(100, 50, 100, 100).lineTo(0, 0);
    e.fill1(1).line(1).moveTo(0, 0).lineTo(400, 0).curveTo(400, 100, 400, 200).lineTo(0, 0);
    morph.startRecords = s.build().records;
    morph.endRecords = e.build().records;
    for (auto& r : morph.endRecords) r.hasFill1 = r.hasLine = false;  // end edges carry no styles

    MovieWriter m;
    m.defineMorphShape(3, morph);
    swf::MovieData movie = decode(m);
    const auto* def = std::get_if<swf::MorphShapeDef>(&movie.find(3)->def);
    ASSERT_TRUE(def) << int(version);
    const swf::MorphShape& got = def->morph;
    EXPECT_EQ(got.version, version);
    EXPECT_EQ(got.endBounds.xmax, 400);
    ASSERT_EQ(got.startFills.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      expectSameFill(got.startFills[i], morph.startFills[i]);
      expectSameFill(got.endFills[i], morph.endFills[i]);
    }
    EXPECT_EQ(got.endLines.at(0).width, 60);
    EXPECT_EQ(got.endLines.at(0).color, (swf::Rgba{2, 2, 2, 128}));
    EXPECT_EQ(got.startRecords.size(), morph.startRecords.size());
    ASSERT_EQ(got.endRecords.size(), morph.endRecords.size());
    EXPECT_EQ(got.endRecords.back().dx, -400);
  }
}

TEST(RoundTrip, LosslessBitmapsInEveryFormat) {
  const std::vector<swf::Rgba> px = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                     {255, 255, 255, 255}, {0, 0, 0, 255}, {8, 16, 248, 255}};
  const LosslessFormat formats[] = {LosslessFormat::Colormapped8, LosslessFormat::Rgb15, LosslessFormat::Rgb24};
  for (bool alpha : {false, true}) {
    for (LosslessFormat f : formats) {
      if (alpha && f == LosslessFormat::Rgb15) continue;  // not a Lossless2 format
      MovieWriter m;
      m.defineBitsLossless(1, 3, 2, px, alpha, f);
      swf::MovieData movie = decode(m);
      const auto* def = std::get_if<swf::BitmapDef>(&movie.find(1)->def);
      ASSERT_TRUE(def);
      swf::Bitmap bitmap;
      std::string error;
      ASSERT_TRUE(swf::decodeBitmap(*def, movie.jpegTables, bitmap, &error)) << error;
      ASSERT_EQ(bitmap.width, 3);
      ASSERT_EQ(bitmap.height, 2);
      for (size_t i = 0; i < px.size(); ++i) {
        uint32_t p = bitmap.pixels[i];
        int tolerance = f == LosslessFormat::Rgb15 ? 8 : 0;
        EXPECT_NEAR(int(p >> 16 & 0xFF), px[i].r, tolerance) << i;
        EXPECT_NEAR(int(p >> 8 & 0xFF), px[i].g, tolerance) << i;
        EXPECT_NEAR(int(p & 0xFF), px[i].b, tolerance) << i;
        EXPECT_EQ(p >> 24, 255u) << i;
      }
    }
  }
}

TEST(RoundTrip, ControlTagsAndSprites) {
  Header h;
  h.compressed = true;
  MovieWriter m(h);
  m.setBackgroundColor({1, 2, 3, 255});
  TagStream sprite;
  sprite.showFrame();
  sprite.showFrame();
  m.defineSprite(5, sprite);
  Place p;
  p.depth = 4;
  p.character = 5;
  p.matrix = swf::Matrix{2, 0, 0, 3, -40, 60};
  swf::ColorTransform cx;
  cx.rMult = 128;
  cx.aAdd = -20;
  p.cxform = cx;
  p.ratio = 300;
  p.name = "clip";
  p.clipDepth = 9;
  p.blendMode = 3;
  p.visible = false;
  m.placeObject(p, 3);
  m.frameLabel("here", true);
  m.showFrame();
  Place moved;
  moved.depth = 4;
  moved.move = true;
  moved.matrix = swf::Matrix::translate(5, 5);
  m.placeObject(moved);
  m.removeObject(4, 5);
  m.removeObject2(4);
  m.showFrame();
  swf::MovieData movie = decode(m);
  EXPECT_EQ(movie.header.compression, swf::Compression::Zlib);
  EXPECT_EQ(movie.header.frameCount, 2);
  EXPECT_EQ(movie.background, (swf::Rgba{1, 2, 3, 255}));
  const auto* sp = std::get_if<swf::SpriteDef>(&movie.find(5)->def);
  ASSERT_TRUE(sp);
  EXPECT_EQ(sp->frameCount, 2);
  ASSERT_EQ(movie.frames.size(), 2u);
  const auto& f0 = movie.frames[0].tags;
  const swf::PlaceObject* po = nullptr;
  const swf::FrameLabel* label = nullptr;
  for (const auto& t : f0) {
    if (!po) po = std::get_if<swf::PlaceObject>(&t);
    if (!label) label = std::get_if<swf::FrameLabel>(&t);
  }
  ASSERT_TRUE(po && label);
  EXPECT_EQ(po->version, 3);
  EXPECT_EQ(po->depth, 4);
  EXPECT_EQ(po->characterId, 5);
  expectSameMatrix(*po->matrix, *p.matrix);
  EXPECT_EQ(po->colorTransform->rMult, 128);
  EXPECT_EQ(po->colorTransform->aAdd, -20);
  EXPECT_EQ(po->ratio, 300);
  EXPECT_EQ(po->name, "clip");
  EXPECT_EQ(po->clipDepth, 9);
  EXPECT_EQ(po->blendMode, 3);
  EXPECT_EQ(po->visible, 0);
  EXPECT_EQ(label->name, "here");
  EXPECT_TRUE(label->anchor);
  const auto& f1 = movie.frames[1].tags;
  ASSERT_EQ(f1.size(), 3u);
  EXPECT_TRUE(std::get<swf::PlaceObject>(f1[0]).move);
  EXPECT_EQ(std::get<swf::RemoveObject>(f1[1]).characterId, 5);
  EXPECT_FALSE(std::get<swf::RemoveObject>(f1[2]).characterId.has_value());
}

TEST(RoundTrip, FontsStaticTextAndTextFields) {
  MovieWriter m;
  for (uint8_t version : {2, 3}) {
    swf::FontDef f = boxFont("Box", U"ab ");
    f.version = version;
    f.bold = true;
    f.kerning = {{'a', 'b', -120}};
    defineFont(m, version, f);
  }
  swf::TextDef t;
  t.version = 2;
  t.bounds = {0, 2000, -400, 100};
  t.matrix = swf::Matrix::translate(20, 40);
  swf::TextRecord r;
  r.fontId = 3;
  r.height = 480;
  r.color = swf::Rgba{1, 2, 3, 4};
  r.xOffset = -20;
  r.yOffset = 300;
  r.glyphs = {{0, 200}, {2, -35}, {1, 4000}};
  t.records = {r, swf::TextRecord{}};
  t.records[1].glyphs = {{1, 1}};
  defineText(m, 4, t);
  swf::EditTextDef e;
  e.bounds = {-40, 2000, -40, 600};
  e.wordWrap = e.multiline = e.password = e.border = e.html = e.useOutlines = e.autoSize = true;
  e.fontId = 3;
  e.fontHeight = 300;
  e.textColor = swf::Rgba{9, 8, 7, 6};
  e.maxLength = 12;
  e.hasLayout = true;
  e.align = 2;
  e.leftMargin = 1;
  e.rightMargin = 2;
  e.indent = 3;
  e.leading = -4;
  e.variableName = "v";
  e.initialText = "<b>hi</b>";
  defineEditText(m, 5, e);
  m.showFrame();
  swf::MovieData movie = decode(m);

  for (uint16_t id : {2, 3}) {
    const auto& f = std::get<swf::FontDef>(movie.find(id)->def);
    EXPECT_EQ(f.version, id);
    EXPECT_EQ(f.name, "Box");
    EXPECT_TRUE(f.bold && f.hasLayout && f.wideCodes);
    ASSERT_EQ(f.glyphs.size(), 3u);
    EXPECT_EQ(f.glyphs[1].code, 'b');
    EXPECT_EQ(f.glyphs[1].advance, 10240);
    EXPECT_EQ(f.glyphs[0].shape.records.size(), 5u);
    EXPECT_TRUE(f.glyphs[2].shape.records.empty());
    EXPECT_EQ(f.ascent, 16384);
    ASSERT_EQ(f.kerning.size(), 1u);
    EXPECT_EQ(f.kerning[0].adjustment, -120);
  }
  const auto& text = std::get<swf::TextDef>(movie.find(4)->def);
  EXPECT_EQ(text.version, 2);
  expectSameMatrix(text.matrix, t.matrix);
  ASSERT_EQ(text.records.size(), 2u);
  EXPECT_EQ(text.records[0].fontId, 3);
  EXPECT_EQ(text.records[0].color, (swf::Rgba{1, 2, 3, 4}));
  EXPECT_EQ(text.records[0].xOffset, -20);
  EXPECT_EQ(text.records[0].glyphs[1].advance, -35);
  EXPECT_EQ(text.records[0].glyphs[2].advance, 4000);
  EXPECT_FALSE(text.records[1].fontId);
  const auto& field = std::get<swf::EditTextDef>(movie.find(5)->def);
  EXPECT_EQ(field.bounds.xmin, -40);
  EXPECT_TRUE(field.wordWrap && field.multiline && field.password && field.border && field.html && field.useOutlines &&
              field.autoSize);
  EXPECT_FALSE(field.readOnly);
  EXPECT_EQ(field.fontId, 3);
  EXPECT_EQ(field.fontHeight, 300);
  EXPECT_EQ(field.textColor, (swf::Rgba{9, 8, 7, 6}));
  EXPECT_EQ(field.maxLength, 12);
  EXPECT_EQ(field.align, 2);
  EXPECT_EQ(field.indent, 3);
  EXPECT_EQ(field.leading, -4);
  EXPECT_EQ(field.variableName, "v");
  EXPECT_EQ(field.initialText, "<b>hi</b>");
}

}  // namespace
}  // namespace swfwriter

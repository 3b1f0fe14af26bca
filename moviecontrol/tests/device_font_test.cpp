// Text in device fonts, drawn by the control with the machine's fonts through GDI.
#include <gtest/gtest.h>

#include "moviecontrol/server/gdi_device_fonts.h"
#include "moviecontrol/tests/control_harness.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/text_tags.h"

namespace moviecontrol_test {
namespace {

TEST(GdiDeviceFonts, GiveOutlinesAndMetricsAndFallBackAsThePlayerDid) {
  EXPECT_EQ(moviecontrol::GdiFaceFor("_sans"), L"Arial");
  EXPECT_EQ(moviecontrol::GdiFaceFor("_serif"), L"Times New Roman");
  EXPECT_EQ(moviecontrol::GdiFaceFor("_typewriter"), L"Courier New");
  EXPECT_EQ(moviecontrol::GdiFaceFor("No Such Face Anywhere"), L"Times New Roman");
  auto fonts = moviecontrol::MakeGdiDeviceFonts();
  swf::text::DeviceFaceMetrics m;
  ASSERT_TRUE(fonts->metrics("_sans", false, false, m));
  EXPECT_GT(m.ascent, 0.5f);
  EXPECT_GT(m.descent, 0.05f);
  swf::text::DeviceGlyph o;
  ASSERT_TRUE(fonts->glyph("_sans", false, false, U'O', o));
  EXPECT_GT(o.advance, 0.3f);
  ASSERT_GE(o.path.size(), 4u);
  EXPECT_EQ(o.path.front().kind, swf::text::PathCommand::Kind::Move);
  for (const auto& c : o.path) {
    EXPECT_GE(c.y, -1.2f) << "above the em: y is not flipped";
    EXPECT_LE(c.y, 0.3f);
  }
  swf::text::DeviceGlyph space;
  ASSERT_TRUE(fonts->glyph("_sans", false, false, U' ', space));
  EXPECT_TRUE(space.path.empty());
  EXPECT_GT(space.advance, 0.1f);
}

// A field whose font has no outlines is drawn with the machine's face: ink where the text is.
TEST(GdiDeviceFonts, AFieldInADeviceFontIsDrawnByTheControl) {
  swfwriter::Header h;
  h.stage = {0, 4000, 0, 2000};
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({255, 255, 255, 255});
  swf::FontDef font;
  font.version = 2;
  font.name = "_sans";
  swfwriter::defineFont(m, 1, font);
  swf::EditTextDef field;
  field.bounds = {0, 4000, 0, 2000};
  field.fontId = 1;
  field.fontHeight = 720;
  field.textColor = swf::Rgba{0, 0, 0, 255};
  field.readOnly = true;
  field.initialText = "HELLO";
  swfwriter::defineEditText(m, 2, field);
  swfwriter::Place p;
  p.depth = 1;
  p.character = 2;
  m.placeObject(p);
  m.showFrame();
  std::string path = WriteScratchFile("device_text.swf", m.finish());

  moviecontrol::TShockwaveFlash control(ParentWindow(), {0, 0, 200, 100});
  control.SetMovie(path);
  size_t ink = 0;
  for (int i = 0; i < 20 && ink < 100; ++i) {
    testing_windows::PumpMessages(50);
    ink = 0;
    for (uint32_t px : PaintToPixels(control, 200, 100))
      if ((px & 0xFF) < 128) ++ink;
  }
  EXPECT_GE(ink, 100u) << "no text drawn";
}

}  // namespace
}  // namespace moviecontrol_test

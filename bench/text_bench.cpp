// Text: laying out a long wrapped HTML field from scratch, and drawing a screen of text in
// a device font (the host's FreeType faces) at 1920x1080, high quality.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "swf/format/movie_data.h"
#include "swf/movie/player.h"
#include "swf/text/freetype_device_fonts.h"
#include "swf/text/text_field.h"
#include "tools/swfwriter/text_tags.h"

namespace {

std::string prose(int words) {
  static const char* kWords[] = {"lorem",      "ipsum", "<b>dolor</b>", "sit", "amet", "<i>consectetur</i>",
                                 "adipiscing", "elit"};
  std::string s = "<p>";
  for (int i = 0; i < words; ++i) {
    s += kWords[i % 8];
    s += i % 97 == 96 ? "</p><p>" : " ";
  }
  return s + "</p>";
}

void BM_LayoutLongField(benchmark::State& state) {
  swfwriter::MovieWriter w;
  swfwriter::defineFont(w, 1, swfwriter::boxFont("Box", U"abcdefghijklmnopqrstuvwxyz "));
  std::vector<uint8_t> file = w.finish();
  swf::MovieData movie;
  swf::parseMovie(file.data(), file.size(), movie, nullptr);
  swf::text::FontLibrary fonts(movie);
  swf::EditTextDef def;
  def.bounds = {0, 12000, 0, 8000};
  def.fontId = 1;
  def.fontHeight = 240;
  def.useOutlines = def.wordWrap = def.multiline = def.html = true;
  def.initialText = prose(int(state.range(0)));
  for (auto _ : state) {
    swf::text::TextField field(def);
    benchmark::DoNotOptimize(field.layout(fonts).lines.size());
  }
}
BENCHMARK(BM_LayoutLongField)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DrawScreenOfDeviceText(benchmark::State& state) {
  auto port = swf::text::makeFreeTypeDeviceFonts();
  if (!port) {
    state.SkipWithError("no device fonts installed");
    return;
  }
  swfwriter::Header h;
  h.stage = {0, 1920 * 20, 0, 1080 * 20};
  swfwriter::MovieWriter w(h);
  swf::EditTextDef def;
  def.bounds = h.stage;
  def.fontClass = "_sans";
  def.fontHeight = 280;
  def.textColor = swf::Rgba{0, 0, 0, 255};
  def.wordWrap = def.multiline = def.html = true;
  def.initialText = prose(3000);
  swfwriter::defineEditText(w, 1, def);
  swfwriter::Place p;
  p.character = 1;
  w.placeObject(p);
  w.showFrame();
  std::vector<uint8_t> file = w.finish();
  auto player = swf::Player::load(file.data(), file.size(), nullptr);
  player->setDeviceFonts(port);
  std::vector<uint32_t> pixels(1920 * 1080);
  for (auto _ : state) player->render({pixels.data(), 1920, 1080, 1920}, swf::Quality::High);
}
BENCHMARK(BM_DrawScreenOfDeviceText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

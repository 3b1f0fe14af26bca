// swfrender end to end: frames written at the ticks asked for, straight-alpha PNG output,
// and a clear one-line error for a file that is not a movie.
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/swfrender/png_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "tools/swfwriter/sound_encoder.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) { return fs::temp_directory_path() / ("swfrender_test_" + name); }

void writeFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int run(const std::string& args, const fs::path& errors) {
  std::string cmd = std::string(SWFRENDER_PATH) + " " + args + " 2>" + errors.string();
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pixel (x, y) of a PNG as 0xRRGGBBAA.
uint32_t pngPixel(const fs::path& p, int x, int y, int* width = nullptr) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(p.string().c_str(), &w, &h, &n, 4);
  if (!data) return 0;
  if (width) *width = w;
  const unsigned char* px = data + (size_t(y) * size_t(w) + size_t(x)) * 4;
  uint32_t v = uint32_t(px[0]) << 24 | uint32_t(px[1]) << 16 | uint32_t(px[2]) << 8 | px[3];
  stbi_image_free(data);
  return v;
}

TEST(Swfrender, WritesTheFrameOfEachRequestedTick) {
  swfwriter::Header h;
  h.stage = {0, 400, 0, 200};  // 20x10 px
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({0, 0, 255, 255});
  m.defineShape(1, swfwriter::rectShape(0, 0, 200, 200, {255, 0, 0, 255}));
  swfwriter::Place p;
  p.depth = 1;
  p.character = 1;
  m.placeObject(p);
  m.showFrame();
  p.character.reset();
  p.move = true;
  p.matrix = swf::Matrix::translate(200, 0);
  m.placeObject(p);
  m.showFrame();
  fs::path movie = scratch("movie.swf"), first = scratch("1.png"), second = scratch("2.png"), err = scratch("err");
  writeFile(movie, m.finish());

  ASSERT_EQ(run(movie.string() + " --quality low --png-at 1:" + first.string() + " --png-at 2:" + second.string(), err), 0)
      << readFile(err);
  int width = 0;
  EXPECT_EQ(pngPixel(first, 5, 5, &width), 0xFF0000FFu);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(pngPixel(first, 15, 5), 0x0000FFFFu);
  EXPECT_EQ(pngPixel(second, 5, 5), 0x0000FFFFu);
  EXPECT_EQ(pngPixel(second, 15, 5), 0xFF0000FFu);

  ASSERT_EQ(run(movie.string() + " --ticks 3 --size 40x20 --png " + first.string(), err), 0) << readFile(err);
  EXPECT_EQ(pngPixel(first, 10, 10, &width), 0xFF0000FFu);  // looped back to frame 1
  EXPECT_EQ(width, 40);
}

TEST(Swfrender, ReportsAFileThatIsNotAMovie) {
  fs::path junk = scratch("junk.swf"), err = scratch("err");
  writeFile(junk, {'H', 'E', 'L', 'L', 'O', 0, 0, 0, 0});
  EXPECT_EQ(run(junk.string() + " --png " + scratch("x.png").string(), err), 1);
  std::string message = readFile(err);
  EXPECT_NE(message.find(junk.string() + ": "), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(run(scratch("absent.swf").string(), err), 1);
  EXPECT_EQ(run(fs::temp_directory_path().string(), err), 1);  // a folder
  EXPECT_NE(readFile(err).find("cannot read"), std::string::npos);
}

// One frame's worth of samples per tick, the fraction carried: 44100 / 24 = 1837.5.
TEST(Swfrender, WritesTheSoundOfEachTick) {
  swfwriter::Header h;
  h.frameRate = 24;
  swfwriter::MovieWriter m(h);
  m.defineSound(1, {swf::SoundFormat::PcmLittle, 3, true, false}, 44100,
                swfwriter::encodePcm16(std::vector<int16_t>(44100, -1000)));
  m.showFrame();
  m.startSound(1);  // heard from the second tick on
  m.showFrame();
  m.showFrame();
  fs::path movie = scratch("sound.swf"), wav = scratch("sound.wav"), err = scratch("err");
  writeFile(movie, m.finish());
  ASSERT_EQ(run(movie.string() + " --ticks 3 --wav " + wav.string(), err), 0) << readFile(err);

  std::ifstream in(wav, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44u + 5512u * 4u);
  auto u32 = [&](size_t at) {
    return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  auto sample = [&](size_t frame, int channel) {
    return int16_t(bytes[44 + frame * 4 + size_t(channel) * 2] | bytes[45 + frame * 4 + size_t(channel) * 2] << 8);
  };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(40), 5512u * 4u);
  EXPECT_EQ(sample(1836, 0), 0);  // the first tick: 1837 samples of silence
  EXPECT_EQ(sample(1837, 0), -1000);
  EXPECT_EQ(sample(5511, 1), -1000);
}

TEST(PngWriter, UnpremultipliesColours) {
  const uint32_t premultiplied[] = {0x80800000, 0x00000000, 0xFF102030, 0x40404040};
  std::vector<uint8_t> rgba = swfrender::toStraightRgba(premultiplied, 4, 1);
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 128}));
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 4, rgba.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 8, rgba.begin() + 12), (std::vector<uint8_t>{16, 32, 48, 255}));
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 12, rgba.end()), (std::vector<uint8_t>{255, 255, 255, 64}));
}

}  // namespace

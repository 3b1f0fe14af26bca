// Fuzz target: any bytes through Player::load, then playing (ticks, gotos both ways) and
// rendering a small canvas. Nothing may crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/movie/player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto player = swf::Player::load(data, size, &error);
  if (!player) return 0;
  std::vector<uint32_t> pixels(64 * 48);
  swf::Canvas canvas{pixels.data(), 64, 48, 64};
  const int frames = player->totalFrames();
  for (int i = 0; i < 6; ++i) {
    player->tick();
    if (i == 2) player->gotoFrame(frames - 1);
    if (i == 4) player->gotoFrame(frames / 2);
    player->render(canvas, i % 2 ? swf::Quality::Low : swf::Quality::High);
  }
  return 0;
}

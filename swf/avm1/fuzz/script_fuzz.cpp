// Fuzz target: the input is an action list, run as the actions of both root frames and of
// a sprite placed on the first, for a few ticks. Nothing may crash, hang or grow without
// bound; the instruction budget is lowered so that a runaway input stays quick.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/movie/player.h"
#include "tools/swfwriter/movie_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> actions(data, data + size);
  swfwriter::Header h;
  h.version = size ? uint8_t(5 + data[0] % 4) : 8;
  h.stage = {0, 2000, 0, 2000};
  swfwriter::MovieWriter m(h);
  swfwriter::TagStream sprite;
  sprite.doAction(actions);
  sprite.showFrame();
  sprite.showFrame();
  m.defineSprite(1, sprite);
  m.exportAssets({{1, "clip"}});
  swfwriter::Place p;
  p.depth = 1;
  p.character = 1;
  p.name = "child";
  m.placeObject(p);
  m.doAction(actions);
  m.showFrame();
  m.doAction(actions);
  m.showFrame();
  std::vector<uint8_t> movie = m.finish();
  std::string error;
  swf::HostPorts ports;
  ports.scriptBudget = 20000;  // from the first frame on, which runs while loading
  auto player = swf::Player::load(movie.data(), movie.size(), &error, ports);
  if (!player) return 0;
  for (int i = 0; i < 4; ++i) player->tick();
  return 0;
}

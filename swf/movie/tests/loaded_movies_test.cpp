// Movies loaded at run time: fetched through the loader port, decoded once while a copy
// lives, and drawn from their own character library.
#include "swf/movie/loaded_movies.h"

#include <gtest/gtest.h>

#include <map>

#include "swf/movie/player.h"
#include "swf/movie/tests/memory_loader.h"
#include "tools/swfwriter/action_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"

namespace swf {
namespace {

using swfwriter::ActionWriter;
using swfwriter::Op;

using swf::testing::MemoryLoader;

swfwriter::Header stage100() {
  swfwriter::Header h;
  h.version = 8;
  h.stage = {0, 2000, 0, 2000};
  return h;
}

// Character 1 of the movie: a rectangle of `colour` over the given half of the stage.
std::vector<uint8_t> halfMovie(bool right, Rgba colour, const ActionWriter* script = nullptr) {
  swfwriter::MovieWriter m(stage100());
  m.setBackgroundColor({255, 255, 255, 255});
  m.defineShape(1, swfwriter::rectShape(right ? 1000 : 0, 0, 1000, 2000, colour));
  swfwriter::Place p;
  p.depth = 1;
  p.character = 1;
  m.placeObject(p);
  if (script) m.doAction(script->finish());
  m.showFrame();
  return m.finish();
}

TEST(LoadedMovies, FetchDecodesAMovieOnceWhileACopyLives) {
  MemoryLoader port;
  port.files["a.swf"] = halfMovie(false, {255, 0, 0, 255});
  port.files["notes.txt"] = {'a', '=', '1'};
  MovieLoads loads(&port);

  EXPECT_EQ(loads.fetch("missing.swf").outcome, Fetched::Outcome::NotFound);
  Fetched text = loads.fetch("notes.txt");
  EXPECT_EQ(text.outcome, Fetched::Outcome::Other);
  EXPECT_EQ(text.bytes.size(), 3u);

  Fetched first = loads.fetch("a.swf");
  ASSERT_EQ(first.outcome, Fetched::Outcome::Movie);
  EXPECT_EQ(first.size, port.files["a.swf"].size());
  int reads = port.reads;
  EXPECT_EQ(loads.fetch("a.swf").movie, first.movie);  // shared, not read again
  EXPECT_EQ(port.reads, reads);
  first = {};
  EXPECT_TRUE(loads.fetch("a.swf").movie);  // gone, so read afresh
  EXPECT_EQ(port.reads, reads + 1);
}

TEST(LoadedMovies, ALoadedMovieDrawsItsOwnCharactersBesideTheParents) {
  // Both movies call their rectangle character 1: the parent's covers the left half, the
  // child's the right half.
  ActionWriter script;
  script.push(2).push("holder").push(2).push("_root").op(Op::GetVariable);  // at depth 2
  script.push("createEmptyMovieClip").op(Op::CallMethod).op(Op::Pop);
  script.push("child.swf").push(1).push("holder").op(Op::GetVariable).push("loadMovie").op(Op::CallMethod);
  script.op(Op::Pop);
  MemoryLoader port;
  port.files["child.swf"] = halfMovie(true, {255, 0, 0, 255});
  std::vector<uint8_t> parent = halfMovie(false, {0, 0, 255, 255}, &script);
  HostPorts ports;
  ports.loader = &port;
  std::string error;
  auto player = Player::load(parent.data(), parent.size(), &error, ports);
  ASSERT_TRUE(player) << error;
  player->tick();
  std::vector<uint32_t> pixels(100 * 100);
  player->render({pixels.data(), 100, 100, 100}, Quality::Low);
  EXPECT_EQ(pixels[50 * 100 + 25], 0xFF0000FFu);  // the parent's blue, left
  EXPECT_EQ(pixels[50 * 100 + 75], 0xFFFF0000u);  // the child's red, right
}

}  // namespace
}  // namespace swf

// Loader and LoaderInfo in a playing movie: a parent movie whose document class loads a
// file the test serves from memory, its contentLoaderInfo's events traced as they come.
#include <gtest/gtest.h>

#include <algorithm>

#include "swf/avm2/tests/script_fixture.h"
#include "swf/movie/tests/memory_loader.h"
#include "swf/movie/timeline.h"
#include "tools/swfwriter/abc_writer.h"

namespace swf::avm2 {
namespace {

using Lines = std::vector<std::string>;
using swf::testing::MemoryLoader;
using swfwriter::AbcWriter;
using swfwriter::Code;

// The seven contentLoaderInfo event types the parent listens for; each gets trace itself as its
// listener, so every event dispatched becomes one trace line, which types() then shortens to its
// type.
const char* const kAllEvents[] = {"open", "progress", "init", "httpStatus", "complete", "ioError", "unload"};

// class <name> extends MovieClip { function <name>() { super(); trace(this); } }
std::vector<uint8_t> tracingChild(const std::string& name) {
  AbcWriter abc;
  uint32_t traceName = abc.publicName("trace");
  uint32_t clip = abc.qname(abc.ns(0x16, "flash.display"), "MovieClip");
  uint32_t iinit = abc.method(0, 0, name);
  Code ctor;
  // getlocal0 and pushscope, then getlocal0 and constructsuper with no arguments, so the MovieClip
  // base is built before trace(this) runs; that trace prints "[object <name>]", the line the tests
  // look for.
  ctor.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);
  ctor.op(0x5D).u30(traceName).op(0xD0).op(0x4F).u30(traceName).u30(1).op(0x47);
  abc.body(iinit, ctor, 4, 1, 2);
  // Passing name makes the document class carry that name instead of Test, so a child's
  // constructor trace can be told apart from the parent's.
  return swfwriter::documentClassMovie(abc, clip, iinit, name);
}

// class Test extends MovieClip: makes a Loader, adds it, traces the events of its
// contentLoaderInfo (and, on complete, the loader's content) and loads `url`, or with
// loadBytes a ByteArray it fills with `bytes` when there are some.
std::vector<uint8_t> loadingParent(const std::string& url, const std::vector<uint8_t>& bytes = {}) {
  AbcWriter abc;
  uint32_t traceName = abc.publicName("trace");
  uint32_t display = abc.ns(0x16, "flash.display");
  uint32_t clip = abc.qname(display, "MovieClip");
  uint32_t loader = abc.qname(display, "Loader");
  uint32_t request = abc.qname(abc.ns(0x16, "flash.net"), "URLRequest");
  uint32_t info = abc.publicName("contentLoaderInfo");
  uint32_t listen = abc.publicName("addEventListener");
  // function (e) { trace(e.target.content); }
  uint32_t showContent = abc.method(1);
  Code fn;
  // The event arrives in local 1; getproperty target and then content read e.target.content, which
  // the tests expect to print as the loaded movie's class instance or as a Bitmap.
  fn.op(0xD0).op(0x30).op(0x5D).u30(traceName).op(0xD1).op(0x66).u30(abc.publicName("target"));
  fn.op(0x66).u30(abc.publicName("content")).op(0x4F).u30(traceName).u30(1).op(0x47);
  abc.body(showContent, fn, 4, 2, 1);

  uint32_t iinit = abc.method(0, 0, "Test");
  Code ctor;
  ctor.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);
  // The new Loader is kept in local 1 for the rest of the constructor; the next line adds it as a
  // child of the parent.
  ctor.op(0x5D).u30(loader).op(0x4A).u30(loader).u30(0).op(0xD5);
  ctor.op(0xD0).op(0xD1).op(0x4F).u30(abc.publicName("addChild")).u30(1);
  for (const char* type : kAllEvents) {
    // getlex pushes the trace function itself as the listener, so each event object is traced in
    // its string form.
    ctor.op(0xD1).op(0x66).u30(info).op(0x2C).u30(abc.string(type)).op(0x60).u30(traceName);
    ctor.op(0x4F).u30(listen).u30(2);
  }
  // This second complete listener is added after trace's, so on complete the event line comes
  // first and the content line follows it, as the expected lists show.
  ctor.op(0xD1).op(0x66).u30(info).op(0x2C).u30(abc.string("complete")).op(0x40).u30(showContent);
  ctor.op(0x4F).u30(listen).u30(2);
  if (bytes.empty()) {
    // loader.load(new URLRequest(url)); a relative url resolves against the parent movie's url
    // given to play.
    ctor.op(0xD1).op(0x5D).u30(request).op(0x2C).u30(abc.string(url)).op(0x4A).u30(request).u30(1);
    ctor.op(0x4F).u30(abc.publicName("load")).u30(1).op(0x47);
  } else {
    uint32_t byteArray = abc.qname(abc.ns(0x16, "flash.utils"), "ByteArray");
    uint32_t writeByte = abc.publicName("writeByte");
    // The ByteArray goes to local 2, which is why the body declares three locals (this, the
    // loader, the array); each byte gets its own writeByte call before loadBytes.
    ctor.op(0x5D).u30(byteArray).op(0x4A).u30(byteArray).u30(0).op(0xD6);  // setlocal2
    for (uint8_t b : bytes) ctor.op(0xD2).op(0x24).u8(b).op(0x4F).u30(writeByte).u30(1);
    ctor.op(0xD1).op(0xD2).op(0x4F).u30(abc.publicName("loadBytes")).u30(1).op(0x47);
  }
  abc.body(iinit, ctor, 6, 3, 2);
  return swfwriter::documentClassMovie(abc, clip, iinit);
}

// Plays `movie` (at `url`) for `ticks` ticks with `port` serving its files.
Lines play(const std::vector<uint8_t>& movie, MemoryLoader& port, int ticks,
           const std::string& url = "file:///movies/main.swf") {
  test::TraceLog log;
  HostPorts ports;
  ports.log = &log;
  ports.loader = &port;
  ports.url = url;
  std::string error;
  // With zero ticks only what runs during the load is logged, the document class constructor
  // included.
  auto player = Player::load(movie.data(), movie.size(), &error, ports);
  if (!player) return {"load failed: " + error};
  for (int t = 0; t < ticks; ++t) player->tick();
  return log.lines;
}

// An event's line as its type alone ("[Event type=\"open\" ...]" -> "open"); others as they are.
Lines types(const Lines& lines) {
  Lines out;
  for (const std::string& l : lines) {
    // Example: for "[Event type=\"open\" ...]" at lands on the space before type, at + 7 is the
    // first letter of open, and the length runs to the next quote, 4 characters.
    size_t at = l.find(" type=\"");
    out.push_back(at == std::string::npos || l[0] != '[' ? l : l.substr(at + 7, l.find('"', at + 7) - at - 7));
  }
  return out;
}

// The smallest GIF: one transparent pixel.
const std::vector<uint8_t> kOnePixelGif = {'G', 'I', 'F',  '8',  '9',  'a',  1,    0, 1, 0, 0x80, 0,    0, 0,
                                           0,   0,   0xFF, 0xFF, 0xFF, 0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C,
                                           0,   0,   0,    0,    1,    0,    1,    0, 0, 2, 2,    0x44, 1, 0};

TEST(Loader, ALoadArrivesWithThePlayersEventsInTheirOrder) {
  struct Case {
    const char* name;
    const char* request;
    std::vector<uint8_t> file;
    Lines expected;
  } cases[] = {
      {"a movie: its document class is the content",
       "child.swf?a=1",
       tracingChild("Child"),
       {"open", "progress", "progress", "[object Child]", "init", "httpStatus", "complete", "[object Child]"}},
      {"an image: a Bitmap is the content",
       "pixel.gif",
       kOnePixelGif,
       {"open", "progress", "progress", "init", "httpStatus", "complete", "[object Bitmap]"}},
      {"a file that is neither", "notes.txt", {'h', 'e', 'l', 'l', 'o'}, {"open", "progress", "progress", "ioError"}},
  };
  for (const Case& c : cases) {
    MemoryLoader port;
    // The served file is keyed by the request without its query, so "child.swf?a=1" is stored as
    // "child.swf".
    std::string file = std::string(c.request).substr(0, std::string(c.request).find('?'));
    port.files[file] = c.file;
    // One tick is enough for every event; the movie case shows "[object Child]" twice, once from
    // the child's constructor before init and once from showContent after complete.
    EXPECT_EQ(types(play(loadingParent(c.request), port, 1)), c.expected) << c.name;
    // Each load reads the port exactly once.
    EXPECT_EQ(port.reads, 1) << c.name;
  }
}

TEST(Loader, BytesAreReadInsideLoadBytesAndShownOnTheNextFrame) {
  MemoryLoader port;
  std::vector<uint8_t> child = tracingChild("Child");
  // Bytes loaded from a ByteArray fire no open or httpStatus; after zero ticks the two progress
  // events have already come, and the content is only made and shown after one tick.
  EXPECT_EQ(types(play(loadingParent("", child), port, 0)), (Lines{"progress", "progress"}));
  EXPECT_EQ(types(play(loadingParent("", child), port, 1)),
            (Lines{"progress", "progress", "[object Child]", "init", "complete", "[object Child]"}));
  EXPECT_EQ(types(play(loadingParent("", {'n', 'o', 'n', 'e'}), port, 0)), (Lines{"progress", "progress", "ioError"}));
  // The port is shared by all three plays, and none of the loadBytes calls reads from it.
  EXPECT_EQ(port.reads, 0);
}

// class Test extends MovieClip { function Test() { super(); trace(loaderInfo.url);
//   trace(loaderInfo.parameters.a); loaderInfo.addEventListener("init", trace);
//   loaderInfo.addEventListener("complete", trace); } }
TEST(Loader, TheRootsLoaderInfoKnowsItsMovieAndSendsInitAfterTheFirstFrame) {
  AbcWriter abc;
  uint32_t traceName = abc.publicName("trace");
  uint32_t clip = abc.qname(abc.ns(0x16, "flash.display"), "MovieClip");
  uint32_t info = abc.publicName("loaderInfo");
  uint32_t iinit = abc.method(0, 0, "Test");
  Code ctor;
  ctor.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);
  // loaderInfo.url is the url given to play, query included; parameters.a is that query's value
  // decoded, so "one%20two" reads as "one two".
  ctor.op(0x5D).u30(traceName).op(0xD0).op(0x66).u30(info).op(0x66).u30(abc.publicName("url"));
  ctor.op(0x4F).u30(traceName).u30(1);
  ctor.op(0x5D).u30(traceName).op(0xD0).op(0x66).u30(info).op(0x66).u30(abc.publicName("parameters"));
  ctor.op(0x66).u30(abc.publicName("a")).op(0x4F).u30(traceName).u30(1);
  for (const char* type : {"init", "complete"}) {
    ctor.op(0xD0).op(0x66).u30(info).op(0x2C).u30(abc.string(type)).op(0x60).u30(traceName);
    ctor.op(0x4F).u30(abc.publicName("addEventListener")).u30(2);
  }
  ctor.op(0x47);
  abc.body(iinit, ctor, 4, 1, 2);
  MemoryLoader port;
  // Even with zero ticks the root's init and complete are already logged after the constructor's
  // two traces, so they are sent during the load.
  EXPECT_EQ(types(play(swfwriter::documentClassMovie(abc, clip, iinit), port, 0, "file:///m/main.swf?a=one%20two")),
            (Lines{"file:///m/main.swf?a=one%20two", "one two", "init", "complete"}));
}

TEST(Loader, FailuresTellTheFileTheyWereFor) {
  MemoryLoader port;
  port.files["notes.txt"] = {'h', 'i'};
  // A missing file gets httpStatus and ioError only, with no open or progress; the ioError text
  // names the URL resolved against the parent's.
  Lines missing = play(loadingParent("missing.swf"), port, 1);
  ASSERT_EQ(types(missing), (Lines{"httpStatus", "ioError"}));
  EXPECT_NE(missing[1].find("text=\"Error #2035: URL Not Found. URL: file:///movies/missing.swf\""), std::string::npos)
      << missing[1];
  Lines unknown = play(loadingParent("notes.txt"), port, 1);
  // For a file of unknown type the ioError is the fourth line, after open and two progress events.
  ASSERT_EQ(unknown.size(), 4u);
  EXPECT_NE(unknown[3].find("text=\"Error #2124: Loaded file is an unknown type. URL: file:///movies/notes.txt\""),
            std::string::npos)
      << unknown[3];
}

TEST(Loader, AMovieThatLoadsItselfStopsAtTheNestingLimit) {
  MemoryLoader port;
  std::vector<uint8_t> movie = loadingParent("main.swf");
  port.files["main.swf"] = movie;
  // Each copy's constructor loads main.swf again, nesting a new copy; 3 * kMaxSpriteNesting ticks
  // leave time for the chain to reach the limit.
  Lines lines = types(play(movie, port, 3 * kMaxSpriteNesting));
  long made = std::count(lines.begin(), lines.end(), "[object Test]");
  EXPECT_GT(made, 3);
  EXPECT_LT(made, kMaxSpriteNesting) << "each copy nests inside the last, up to the limit";
  // Exactly one ioError: the load the limit refuses.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ioError"), 1) << "the copy the limit refuses fails";
}

}  // namespace
}  // namespace swf::avm2

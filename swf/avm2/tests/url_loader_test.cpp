// URLLoader for local files: the file comes through the player's loader port on a later
// frame, with the player's events, as text, bytes or variables; a missing one fails with
// ioError.
#include <gtest/gtest.h>

#include <map>

#include "swf/avm2/flash_runtime.h"
#include "swf/movie/loaded_movies.h"
#include "swf/movie/tests/memory_loader.h"

namespace swf::avm2 {
namespace {

using Lines = std::vector<std::string>;
Lines* gLog = nullptr;

using swf::testing::MemoryLoader;

// Logs "<type>" and, for complete, the loader's data; for ioError, the text.
Value logEvent(Vm& vm, const Value&, const Value* a, int c) {
  Value e = arg(a, c, 0);
  std::string type = vm.toString(vm.getPublic(e, "type"));
  std::string line = type;
  if (type == "complete") {
    Value data = vm.getPublic(vm.getPublic(e, "target"), "data");
    line += " " + vm.toString(data.isObject() ? vm.getPublic(data, "length") : data);  // a ByteArray: its size
  }
  if (type == "ioError") line += " " + vm.toString(vm.getPublic(e, "text"));
  gLog->push_back(line);
  return Value();
}

TEST(UrlLoader, ALocalFileArrivesOnALaterFrameWithThePlayersEvents) {
  struct Case {
    const char* url;
    const char* format;
    Lines expected;
  } cases[] = {
      {"notes.txt", "text", {"open", "progress", "httpStatus", "complete a=1&b=two"}},
      {"notes.txt", "binary", {"open", "progress", "httpStatus", "complete 9"}},
      {"missing.txt", "text", {"httpStatus", "ioError Error #2032: Stream Error"}},
  };
  for (const Case& c : cases) {
    Vm vm;
    FlashRuntime rt(vm);
    MemoryLoader port;
    std::string text = "a=1&b=two";
    port.files["notes.txt"] = std::vector<uint8_t>(text.begin(), text.end());
    MovieLoads loads(&port);
    PlayContext ctx;
    ctx.loads = &loads;
    rt.ctx = &ctx;
    Lines log;
    gLog = &log;

    Value loader = vm.constructInstance(vm.findClass("flash.net.URLLoader"), nullptr, 0);
    vm.setPublic(loader, "dataFormat", Value::string(c.format));
    Value listener = Value::object(vm.newNative(logEvent, "listener", 1));
    for (const char* type : {"open", "progress", "httpStatus", "complete", "ioError"})
      vm.callPublic(loader, "addEventListener", {Value::string(type), listener});
    Value url = Value::string(c.url);
    Value request = vm.constructInstance(vm.findClass("flash.net.URLRequest"), &url, 1);
    vm.callPublic(loader, "load", {request});
    EXPECT_TRUE(log.empty()) << c.url << ": nothing happens inside load()";
    vm.clockMs += 50;
    runTimers(vm);
    EXPECT_EQ(log, c.expected) << c.url << " as " << c.format;
    gLog = nullptr;
  }
}

}  // namespace
}  // namespace swf::avm2

// SharedObject: data written through the storage port comes back in a later run with its
// types and its shape; stored bytes that are not ours leave the data empty.
#include <gtest/gtest.h>

#include <map>

#include "swf/avm1/tests/movie_scripts.h"

namespace swf::testing {
namespace {

// Keeps each written blob by name in `files`, so a later player run given the same ports reads
// back what an earlier run wrote, and a test can plant or inspect bytes directly.
class MemoryStorage : public StoragePort {
 public:
  // A name never written gives false; otherwise the whole stored blob is copied into out.
  bool read(const std::string& name, std::vector<uint8_t>& out) override {
    auto it = files.find(name);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  }
  bool write(const std::string& name, const std::vector<uint8_t>& bytes) override {
    // Writing a name again replaces its earlier bytes.
    files[name] = bytes;
    return true;
  }
  std::map<std::string, std::vector<uint8_t>> files;
};

// so = SharedObject.getLocal("game"); d = so.data
void openGame(ActionWriter& a) {
  a.push("so");
  callOn(a, "SharedObject", "getLocal", {"game"}).op(Op::SetVariable);
  a.push("d");
  member(a, "so", "data").op(Op::SetVariable);
}

// Pushes the object, the name and the value, then SetMember, so the object is looked up by
// variable name when the script runs.
void setMember(ActionWriter& a, const std::string& object, const std::string& name, const PushValue& v) {
  a.push(object).op(Op::GetVariable).push(name).push(v).op(Op::SetMember);
}

void traceMember(ActionWriter& a, const std::string& object, const std::string& name) {
  // Traces "TYPE value", e.g. "number 2.5": the copy becomes "number " through TypeOf and
  // StringAdd, and the swap puts that prefix under the value so the second StringAdd joins them in
  // that order.
  member(a, object, name).op(Op::PushDuplicate).op(Op::TypeOf).push(" ").op(Op::StringAdd).op(Op::StackSwap);
  a.op(Op::StringAdd).op(Op::Trace);
}

TEST(SharedObject, FlushedDataComesBackWithItsTypesAndShape) {
  MemoryStorage storage;
  HostPorts ports;
  ports.storage = &storage;
  ActionWriter save;
  openGame(save);
  setMember(save, "d", "n", 2.5);
  setMember(save, "d", "s", "text");
  setMember(save, "d", "t", true);
  setMember(save, "d", "z", swfwriter::Null{});
  setMember(save, "d", "u", swfwriter::Undefined{});
  // d.list = [1, "two"]; d.list.self = d.list; d.inner = {k: 3}
  save.push("d").op(Op::GetVariable).push("list").push({"two", 1, 2}).op(Op::InitArray).op(Op::SetMember);
  // d.list.self = d.list makes a cycle, which must survive the round trip as the same object.
  save.push("d").op(Op::GetVariable).push("list").op(Op::GetMember).push("self");
  member(save, "d", "list").op(Op::SetMember);
  // InitObject pops the count 1, then the value 3 and the name "k", giving {k: 3}.
  save.push("d").op(Op::GetVariable).push("inner").push({"k", 3, 1}).op(Op::InitObject).op(Op::SetMember);
  // The result of flush is traced, so the save run's only trace line is "true".
  callOn(save, "so", "flush", {}).op(Op::Trace);
  ASSERT_EQ(traceOf({save}, 8, 1, ports), std::vector<std::string>{"true"});
  // The save run must have left exactly one entry named "game" in storage.
  ASSERT_EQ(storage.files.count("game"), 1u);

  ActionWriter load;
  openGame(load);
  // The type prefix shows that null and undefined keep distinct types after loading.
  for (const char* n : {"n", "s", "t", "z", "u"}) traceMember(load, "d", n);
  load.push("l");
  member(load, "d", "list").op(Op::SetVariable);
  // Tracing an array joins its elements with commas, so the expected line is "1,two".
  load.push("l").op(Op::GetVariable).op(Op::Trace);
  // Strict equality is true only if self comes back as the very object in l.
  member(load, "l", "self").push("l").op(Op::GetVariable).op(Op::StrictEquals).op(Op::Trace);
  load.push("d").op(Op::GetVariable).push("inner").op(Op::GetMember).push("k").op(Op::GetMember).op(Op::Trace);
  EXPECT_EQ(traceOf({load}, 8, 1, ports),
            (std::vector<std::string>{"number 2.5", "string text", "boolean true", "null null", "undefined undefined",
                                      "1,two", "true", "3"}));
}

// Data the movie never flushed is written when the movie closes, as the player did.
TEST(SharedObject, UnflushedDataIsWrittenWhenTheMovieCloses) {
  MemoryStorage storage;
  HostPorts ports;
  ports.storage = &storage;
  ActionWriter save, load;
  openGame(save);
  setMember(save, "d", "level", 7);
  traceOf({save}, 8, 1, ports);
  ASSERT_EQ(storage.files.count("game"), 1u);
  openGame(load);
  member(load, "d", "level").op(Op::Trace);
  EXPECT_EQ(traceOf({load}, 8, 1, ports), std::vector<std::string>{"7"});
}

TEST(SharedObject, BytesThatAreNotOursLeaveTheDataEmpty) {
  MemoryStorage storage;
  HostPorts ports;
  ports.storage = &storage;
  for (std::vector<uint8_t> bad :
       {std::vector<uint8_t>{'R', 'P', 'S', 'O', '1', '\n', 'o', 255, 255, 255, 255},
        std::vector<uint8_t>{'R', 'P', 'S', 'O', '1', '\n', 'r', 0, 0, 0, 0}, std::vector<uint8_t>{'x', 'y', 'z'}}) {
    // Each blob in turn replaces the stored "game" before a fresh load.
    storage.files["game"] = bad;
    ActionWriter load;
    openGame(load);
    member(load, "d", "anything").op(Op::Trace);
    // The data object still exists, so typeof gives "object", but it has no members.
    load.push("d").op(Op::GetVariable).op(Op::TypeOf).op(Op::Trace);
    EXPECT_EQ(traceOf({load}, 8, 1, ports), (std::vector<std::string>{"undefined", "object"}));
  }
}

// Both refused names make getLocal return null, so no storage port is needed.
TEST(SharedObject, NamesThePlayerRefusesGiveNull) {
  ActionWriter a;
  callOn(a, "SharedObject", "getLocal", {"bad name"}).op(Op::Trace);
  callOn(a, "SharedObject", "getLocal", {""}).op(Op::Trace);
  EXPECT_EQ(traceOf({a}), (std::vector<std::string>{"null", "null"}));
}

}  // namespace
}  // namespace swf::testing

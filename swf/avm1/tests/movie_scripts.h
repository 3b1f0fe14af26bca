// Helpers for the built-in objects' tests: one-frame movies whose script the test writes
// with the action writer, played with a log that keeps the trace lines.
#pragma once

#include <string>
#include <vector>

#include "swf/movie/player.h"
#include "tools/swfwriter/action_writer.h"
#include "tools/swfwriter/movie_writer.h"

namespace swf::testing {

using swfwriter::ActionWriter;
using swfwriter::Op;
using swfwriter::PushValue;

class TraceLog : public LogPort {
 public:
  void trace(const std::string& line) override { lines.push_back(line); }
  void scriptError(const std::string& message) override { errors.push_back(message); }
  std::vector<std::string> lines, errors;
};

// A movie of one frame per script.
inline std::vector<uint8_t> scriptMovie(const std::vector<ActionWriter>& frames, int version = 8) {
  swfwriter::Header h;
  h.version = uint8_t(version);
  h.stage = {0, 2000, 0, 2000};
  swfwriter::MovieWriter w(h);
  for (auto& f : frames) {
    w.doAction(f.finish());
    w.showFrame();
  }
  return w.finish();
}

// Plays `movie` for `ticks` ticks; the trace lines.
inline std::vector<std::string> traceOfMovie(const std::vector<uint8_t>& movie, int ticks, HostPorts ports = {}) {
  TraceLog log;
  ports.log = &log;
  std::string error;
  auto player = Player::load(movie.data(), movie.size(), &error, ports);
  if (!player) return {"load failed: " + error};
  for (int t = 1; t < ticks; ++t) player->tick();
  return log.lines;
}

// Plays a movie of one frame per script for `ticks` ticks; the trace lines.
inline std::vector<std::string> traceOf(const std::vector<ActionWriter>& frames, int version = 8, int ticks = 1,
                                        HostPorts ports = {}) {
  return traceOfMovie(scriptMovie(frames, version), ticks, ports);
}

// Pushes the arguments of a call (last first) and their count.
inline ActionWriter& pushArgs(ActionWriter& a, const std::vector<PushValue>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.push(*it);
  return a.push(int(args.size()));
}

// var `name` = new `ctor`(args...)
inline ActionWriter& setNew(ActionWriter& a, const std::string& name, const std::string& ctor,
                            const std::vector<PushValue>& args) {
  a.push(name);
  pushArgs(a, args).push(ctor).op(Op::NewObject);
  return a.op(Op::SetVariable);
}

// Leaves `object`.`method`(args...) on the stack.
inline ActionWriter& callOn(ActionWriter& a, const std::string& object, const std::string& method,
                            const std::vector<PushValue>& args) {
  pushArgs(a, args).push(object).op(Op::GetVariable).push(method);
  return a.op(Op::CallMethod);
}

// Leaves `object`.`member` on the stack.
inline ActionWriter& member(ActionWriter& a, const std::string& object, const std::string& name) {
  return a.push(object).op(Op::GetVariable).push(name).op(Op::GetMember);
}

}  // namespace swf::testing

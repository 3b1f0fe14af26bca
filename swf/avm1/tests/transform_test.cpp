// flash.geom.Transform on clips: reads make fresh objects, writes take only their class.
#include <gtest/gtest.h>

#include <functional>

#include "swf/avm1/tests/movie_scripts.h"

namespace swf::testing {
namespace {

// Leaves new flash.geom.NAME(args...) on the stack.
ActionWriter& newGeom(ActionWriter& a, const char* name, const std::vector<PushValue>& args) {
  // The arguments are pushed first and the flash.geom object after them, so the name pushed last
  // is the member that NewMethod constructs with them.
  pushArgs(a, args).push("flash").op(Op::GetVariable).push("geom").op(Op::GetMember);
  return a.push(name).op(Op::NewMethod);
}

// _root.transform.PROPERTY = (what the writer leaves)
ActionWriter& setRootTransform(ActionWriter& a, const char* property, const std::function<void(ActionWriter&)>& v) {
  // The transform object and the property name go below the value the writer leaves, so SetMember
  // finds object, name and value in the order it pops them.
  member(a, "_root", "transform").push(property);
  v(a);
  return a.op(Op::SetMember);
}

ActionWriter& traceRootTransform(ActionWriter& a, const char* property) {
  return member(a, "_root", "transform").push(property).op(Op::GetMember).op(Op::Trace);
}

TEST(Transform, MatrixAndColourWriteTheClipAndIgnoreOtherObjects) {
  ActionWriter a;
  // The matrix scales by 2 and moves by (10, 5), so _root reads back _x as 10 and _xscale as 200.
  setRootTransform(a, "matrix", [](ActionWriter& w) { newGeom(w, "Matrix", {2, 0, 0, 2, 10, 5}); });
  // A plain object is not a Matrix, so this write is ignored and the traces below still show the
  // matrix set above.
  setRootTransform(a, "matrix", [](ActionWriter& w) { w.push(0).op(Op::InitObject); });
  member(a, "_root", "_x").op(Op::Trace);
  member(a, "_root", "_xscale").op(Op::Trace);
  traceRootTransform(a, "matrix");
  setRootTransform(a, "colorTransform", [](ActionWriter& w) {
    // Only the red multiplier and the green offset differ from an identity transform, and the
    // alpha multiplier stays 1, so _alpha still traces 100.
    newGeom(w, "ColorTransform", {0.5, 1, 1, 1, 0, 64, 0, 0});
  });
  member(a, "_root", "_alpha").op(Op::Trace);
  traceRootTransform(a, "concatenatedColorTransform");
  // A Transform of nothing is no object at all.
  newGeom(a, "Transform", {}).op(Op::Trace);
  // The last entry is the trace of the argument-less Transform, which comes back undefined rather
  // than as an object.
  EXPECT_EQ(traceOf({a}),
            (std::vector<std::string>{"10", "200", "(a=2, b=0, c=0, d=2, tx=10, ty=5)", "100",
                                      "(redMultiplier=0.5, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, "
                                      "redOffset=0, greenOffset=64, blueOffset=0, alphaOffset=0)",
                                      "undefined"}));
}

}  // namespace
}  // namespace swf::testing

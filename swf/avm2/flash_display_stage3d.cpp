// flash.display.Stage3D as a player without a 3D device has it: the stage's four layers
// exist and take their properties, and a request for a context is accepted but never
// answered (no Context3D is made, so nothing is drawn through them).
#include <utility>
#include <vector>

#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

constexpr int kStage3Ds = 4;

// Shared native body for requestContext3D and requestContext3DMatchingProfiles: it returns
// undefined and dispatches nothing, so a layer's context3D keeps the null it was given at install.
Value noop(Vm&, const Value&, const Value*, int) { return Value(); }

// Made on first use and kept on the stage, so every read gives the same Vector.
Value stage3Ds(Vm& vm, const Value& s, const Value*, int) {
  const char* key = "\x01stage3Ds";
  // A second read finds the Vector the first read stored on this stage and returns that same
  // object, so settings a script made on a layer survive later reads of stage3Ds.
  if (const Value* v = s.o->dyn.find(key)) return *v;
  ClassObject* layer = vm.findClass("flash.display.Stage3D");
  // A Vector specialised to Stage3D, filled through its script-visible push with kStage3Ds fresh
  // layers, each built with no constructor arguments.
  Value vec = vm.constructInstance(vm.specialiseVector(layer), nullptr, 0);
  for (int i = 0; i < kStage3Ds; ++i) vm.callPublic(vec, "push", {vm.constructInstance(layer, nullptr, 0)});
  s.o->dyn.set(key, vec);
  // Marked don't-enum so the cached slot stays out of for-in enumeration of the stage.
  s.o->dyn.setDontEnum(key, true);
  return vec;
}

// flash.display3D's enumerations (string constants; Context3DClearMask's are bits).
struct Enumeration {
  // Class name, defined under the flash.display3D package.
  const char* name;
  // Pairs of constant name and the string value it holds.
  std::vector<std::pair<const char*, const char*>> constants;
};

const std::vector<Enumeration>& enumerations() {
  // Function-local static: built once on first call and shared by every later call.
  static const std::vector<Enumeration> table = {
      {"Context3DRenderMode", {{"AUTO", "auto"}, {"SOFTWARE", "software"}}},
      {"Context3DProfile",
       {{"BASELINE", "baseline"},
        {"BASELINE_CONSTRAINED", "baselineConstrained"},
        {"BASELINE_EXTENDED", "baselineExtended"},
        {"STANDARD", "standard"},
        {"STANDARD_CONSTRAINED", "standardConstrained"},
        {"STANDARD_EXTENDED", "standardExtended"}}},
      {"Context3DProgramType", {{"VERTEX", "vertex"}, {"FRAGMENT", "fragment"}}},
      {"Context3DBlendFactor",
       {{"DESTINATION_ALPHA", "destinationAlpha"},
        {"DESTINATION_COLOR", "destinationColor"},
        {"ONE", "one"},
        {"ONE_MINUS_DESTINATION_ALPHA", "oneMinusDestinationAlpha"},
        {"ONE_MINUS_DESTINATION_COLOR", "oneMinusDestinationColor"},
        {"ONE_MINUS_SOURCE_ALPHA", "oneMinusSourceAlpha"},
        {"ONE_MINUS_SOURCE_COLOR", "oneMinusSourceColor"},
        {"SOURCE_ALPHA", "sourceAlpha"},
        {"SOURCE_COLOR", "sourceColor"},
        {"ZERO", "zero"}}},
      {"Context3DVertexBufferFormat",
       {{"BYTES_4", "bytes4"},
        {"FLOAT_1", "float1"},
        {"FLOAT_2", "float2"},
        {"FLOAT_3", "float3"},
        {"FLOAT_4", "float4"}}},
      {"Context3DTextureFormat",
       {{"BGRA", "bgra"},
        {"BGRA_PACKED", "bgraPacked4444"},
        {"BGR_PACKED", "bgrPacked565"},
        {"COMPRESSED", "compressed"},
        {"COMPRESSED_ALPHA", "compressedAlpha"},
        {"RGBA_HALF_FLOAT", "rgbaHalfFloat"}}},
      {"Context3DTriangleFace",
       {{"BACK", "back"}, {"FRONT", "front"}, {"FRONT_AND_BACK", "frontAndBack"}, {"NONE", "none"}}},
      {"Context3DCompareMode",
       {{"ALWAYS", "always"},
        {"EQUAL", "equal"},
        {"GREATER", "greater"},
        {"GREATER_EQUAL", "greaterEqual"},
        {"LESS", "less"},
        {"LESS_EQUAL", "lessEqual"},
        {"NEVER", "never"},
        {"NOT_EQUAL", "notEqual"}}},
      {"Context3DStencilAction",
       {{"DECREMENT_SATURATE", "decrementSaturate"},
        {"DECREMENT_WRAP", "decrementWrap"},
        {"INCREMENT_SATURATE", "incrementSaturate"},
        {"INCREMENT_WRAP", "incrementWrap"},
        {"INVERT", "invert"},
        {"KEEP", "keep"},
        {"SET", "set"},
        {"ZERO", "zero"}}},
      {"Context3DMipFilter", {{"MIPLINEAR", "miplinear"}, {"MIPNEAREST", "mipnearest"}, {"MIPNONE", "mipnone"}}},
      {"Context3DTextureFilter", {{"LINEAR", "linear"}, {"NEAREST", "nearest"}}},
      {"Context3DWrapMode",
       {{"CLAMP", "clamp"},
        {"REPEAT", "repeat"},
        {"CLAMP_U_REPEAT_V", "clamp_u_repeat_v"},
        {"REPEAT_U_CLAMP_V", "repeat_u_clamp_v"}}},
      {"Context3DBufferUsage", {{"DYNAMIC_DRAW", "dynamicDraw"}, {"STATIC_DRAW", "staticDraw"}}},
  };
  return table;
}

}  // namespace

void installFlashStage3D(Vm& vm) {
  ClassObject* dispatcher = vm.findClass("flash.events.EventDispatcher");
  // Stage3D extends EventDispatcher, so scripts can call addEventListener on a layer.
  ClassObject* layer = vm.defineClass("flash.display", "Stage3D", dispatcher, nullptr, ObjKind::Plain, true);
  storedProperty(vm, layer, "x", Value::number(0));
  storedProperty(vm, layer, "y", Value::number(0));
  storedProperty(vm, layer, "visible", Value::boolean(true));
  // context3D starts null, and this file has no path that sets it.
  storedProperty(vm, layer, "context3D", Value::null());
  vm.method(layer, "requestContext3D", noop, 0);
  vm.method(layer, "requestContext3DMatchingProfiles", noop, 1);
  // The getter is added only when flash.display.Stage is already defined; if this runs before
  // Stage exists, stages get no stage3Ds.
  if (ClassObject* stage = vm.findClass("flash.display.Stage")) vm.getter(stage, "stage3Ds", stage3Ds);
  for (const Enumeration& e : enumerations()) {
    // Each enumeration becomes a plain Object subclass carrying only string constants, named as in
    // the table.
    ClassObject* c = vm.defineClass("flash.display3D", e.name, vm.objectClass, nullptr);
    for (const auto& [k, v] : e.constants) vm.constant(c, k, Value::string(v));
  }
  ClassObject* mask = vm.defineClass("flash.display3D", "Context3DClearMask", vm.objectClass, nullptr);
  // Context3DClearMask holds integers, one bit per buffer; ALL is COLOR | DEPTH | STENCIL = 1 | 2
  // | 4 = 7.
  for (const auto& [k, v] : {std::pair<const char*, int>{"COLOR", 1}, {"DEPTH", 2}, {"STENCIL", 4}, {"ALL", 7}})
    vm.constant(mask, k, Value::integer(v));
}

}  // namespace swf::avm2

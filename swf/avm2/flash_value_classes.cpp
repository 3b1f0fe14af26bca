// The player's classes that are plain holders of settings: the filters, TextFormat,
// URLRequest, SoundTransform and the like. One table row per class: its properties with
// their defaults, in the order its constructor takes them; clone() copies them.
#include <cmath>

#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

enum class K { Num, Int, Bool, Str, Null, Arr, Undef };
struct Prop {
  const char* name;
  K kind;
  double number = 0;
  const char* text = nullptr;
};
struct ValueClass {
  const char* package;
  const char* name;
  const char* base;  // "" for Object
  std::vector<Prop> props;
  bool dynamic = false;
};

const std::vector<ValueClass>& table() {
  static const std::vector<ValueClass> rows = {
      {"flash.filters", "BitmapFilter", "", {}},
      {"flash.filters",
       "BlurFilter",
       "flash.filters.BitmapFilter",
       {{"blurX", K::Num, 4}, {"blurY", K::Num, 4}, {"quality", K::Int, 1}}},
      {"flash.filters",
       "GlowFilter",
       "flash.filters.BitmapFilter",
       {{"color", K::Int, 0xFF0000},
        {"alpha", K::Num, 1},
        {"blurX", K::Num, 6},
        {"blurY", K::Num, 6},
        {"strength", K::Num, 2},
        {"quality", K::Int, 1},
        {"inner", K::Bool, 0},
        {"knockout", K::Bool, 0}}},
      {"flash.filters",
       "DropShadowFilter",
       "flash.filters.BitmapFilter",
       {{"distance", K::Num, 4},
        {"angle", K::Num, 45},
        {"color", K::Int, 0},
        {"alpha", K::Num, 1},
        {"blurX", K::Num, 4},
        {"blurY", K::Num, 4},
        {"strength", K::Num, 1},
        {"quality", K::Int, 1},
        {"inner", K::Bool, 0},
        {"knockout", K::Bool, 0},
        {"hideObject", K::Bool, 0}}},
      {"flash.filters",
       "BevelFilter",
       "flash.filters.BitmapFilter",
       {{"distance", K::Num, 4},
        {"angle", K::Num, 45},
        {"highlightColor", K::Int, 0xFFFFFF},
        {"highlightAlpha", K::Num, 1},
        {"shadowColor", K::Int, 0},
        {"shadowAlpha", K::Num, 1},
        {"blurX", K::Num, 4},
        {"blurY", K::Num, 4},
        {"strength", K::Num, 1},
        {"quality", K::Int, 1},
        {"type", K::Str, 0, "inner"},
        {"knockout", K::Bool, 0}}},
      {"flash.filters", "ColorMatrixFilter", "flash.filters.BitmapFilter", {{"matrix", K::Arr}}},
      {"flash.filters",
       "ConvolutionFilter",
       "flash.filters.BitmapFilter",
       {{"matrixX", K::Num, 0},
        {"matrixY", K::Num, 0},
        {"matrix", K::Arr},
        {"divisor", K::Num, 1},
        {"bias", K::Num, 0},
        {"preserveAlpha", K::Bool, 1},
        {"clamp", K::Bool, 1},
        {"color", K::Int, 0},
        {"alpha", K::Num, 0}}},
      {"flash.filters",
       "DisplacementMapFilter",
       "flash.filters.BitmapFilter",
       {{"mapBitmap", K::Null},
        {"mapPoint", K::Null},
        {"componentX", K::Int, 0},
        {"componentY", K::Int, 0},
        {"scaleX", K::Num, 0},
        {"scaleY", K::Num, 0},
        {"mode", K::Str, 0, "wrap"},
        {"color", K::Int, 0},
        {"alpha", K::Num, 0}}},
      {"flash.filters",
       "GradientGlowFilter",
       "flash.filters.BitmapFilter",
       {{"distance", K::Num, 4},
        {"angle", K::Num, 45},
        {"colors", K::Null},
        {"alphas", K::Null},
        {"ratios", K::Null},
        {"blurX", K::Num, 4},
        {"blurY", K::Num, 4},
        {"strength", K::Num, 1},
        {"quality", K::Int, 1},
        {"type", K::Str, 0, "inner"},
        {"knockout", K::Bool, 0}}},
      {"flash.filters",
       "GradientBevelFilter",
       "flash.filters.BitmapFilter",
       {{"distance", K::Num, 4},
        {"angle", K::Num, 45},
        {"colors", K::Null},
        {"alphas", K::Null},
        {"ratios", K::Null},
        {"blurX", K::Num, 4},
        {"blurY", K::Num, 4},
        {"strength", K::Num, 1},
        {"quality", K::Int, 1},
        {"type", K::Str, 0, "inner"},
        {"knockout", K::Bool, 0}}},
      {"flash.text",
       "TextFormat",
       "",
       {{"font", K::Null},
        {"size", K::Null},
        {"color", K::Null},
        {"bold", K::Null},
        {"italic", K::Null},
        {"underline", K::Null},
        {"url", K::Null},
        {"target", K::Null},
        {"align", K::Null},
        {"leftMargin", K::Null},
        {"rightMargin", K::Null},
        {"indent", K::Null},
        {"leading", K::Null},
        {"blockIndent", K::Null},
        {"bullet", K::Null},
        {"kerning", K::Null},
        {"letterSpacing", K::Null},
        {"tabStops", K::Null},
        {"display", K::Str, 0, "block"}}},
      {"flash.text",
       "TextLineMetrics",
       "",
       {{"x", K::Num},
        {"width", K::Num},
        {"height", K::Num},
        {"ascent", K::Num},
        {"descent", K::Num},
        {"leading", K::Num}}},
      {"flash.net",
       "URLRequest",
       "",
       {{"url", K::Null},
        {"method", K::Str, 0, "GET"},
        {"data", K::Null},
        {"contentType", K::Null},
        {"requestHeaders", K::Arr}}},
      {"flash.net", "URLVariables", "", {}, true},
      {"flash.net", "URLRequestHeader", "", {{"name", K::Str, 0, ""}, {"value", K::Str, 0, ""}}},
      {"flash.media",
       "SoundTransform",
       "",
       {{"volume", K::Num, 1},
        {"pan", K::Num, 0},
        {"leftToLeft", K::Num, 1},
        {"leftToRight", K::Num, 0},
        {"rightToLeft", K::Num, 0},
        {"rightToRight", K::Num, 1}}},
      {"flash.net",
       "FileFilter",
       "",
       {{"description", K::Str, 0, ""}, {"extension", K::Str, 0, ""}, {"macType", K::Null}}},
      {"flash.net", "Responder", "", {}},
      {"flash.net",
       "NetStreamPlayOptions",
       "flash.events.EventDispatcher",
       {{"len", K::Num, -1},
        {"offset", K::Num, -1},
        {"oldStreamName", K::Null},
        {"start", K::Num, -2},
        {"streamName", K::Null},
        {"transition", K::Null}}},
      {"flash.printing", "PrintJobOptions", "", {{"printAsBitmap", K::Bool, 0}}},
      {"flash.system",
       "LoaderContext",
       "",
       {{"checkPolicyFile", K::Bool, 0}, {"applicationDomain", K::Null}, {"securityDomain", K::Null}}},
      {"flash.system",
       "JPEGLoaderContext",
       "flash.system.LoaderContext",
       {{"deblockingFilter", K::Num, 0},
        {"checkPolicyFile", K::Bool, 0},
        {"applicationDomain", K::Null},
        {"securityDomain", K::Null}}},
      {"flash.ui", "ContextMenu", "flash.events.EventDispatcher", {{"customItems", K::Arr}, {"builtInItems", K::Null}}},
      {"flash.ui",
       "ContextMenuItem",
       "flash.events.EventDispatcher",
       {{"caption", K::Str, 0, ""}, {"separatorBefore", K::Bool, 0}, {"enabled", K::Bool, 1}, {"visible", K::Bool, 1}}},
  };
  return rows;
}

Value defaultOf(Vm& vm, const Prop& p) {
  switch (p.kind) {
    case K::Num:
      return Value::number(p.number);
    case K::Int:
      return Value::integer(int32_t(p.number));
    case K::Bool:
      return Value::boolean(p.number != 0);
    case K::Str:
      return Value::string(p.text);
    case K::Null:
      return Value::null();
    case K::Arr:
      return Value::object(vm.newArray());
    case K::Undef:
      return Value();
  }
  return Value();
}

const ValueClass* rowOf(ClassObject* c) {
  for (; c; c = c->base)
    for (const auto& r : table())
      if (c->name == r.name && c->package == r.package) return &r;
  return nullptr;
}

Value valueInit(Vm& vm, const Value& self, const Value* a, int c) {
  const ValueClass* row = rowOf(self.o->cls);
  if (!row) return Value();
  for (size_t i = 0; i < row->props.size(); ++i) {
    const Prop& p = row->props[i];
    Value v = int(i) < c && !(a[i].isUndefined() && p.kind == K::Null) ? a[i] : defaultOf(vm, p);
    vm.setPublic(self, p.name, v);
  }
  return Value();
}

Value valueClone(Vm& vm, const Value& self, const Value*, int) {
  const ValueClass* row = rowOf(self.o->cls);
  if (!row) return Value::null();
  std::vector<Value> args;
  for (const auto& p : row->props) args.push_back(vm.getPublic(self, p.name));
  ClassObject* cls = vm.findClass(std::string(row->package) + "." + row->name);
  return vm.constructInstance(cls, args.data(), int(args.size()));
}

// SoundTransform's pan is its channel matrix seen from one side: setting it makes the matrix
// (sqrt(1 - pan), 0, 0, sqrt(1 + pan)); reading it gives 1 - leftToLeft squared, 0 when the
// channels cross.
Value soundPan(Vm& vm, const Value& s, const Value*, int) {
  if (vm.toNumber(vm.getPublic(s, "leftToRight")) != 0 || vm.toNumber(vm.getPublic(s, "rightToLeft")) != 0)
    return Value::integer(0);
  double l = vm.toNumber(vm.getPublic(s, "leftToLeft"));
  return Value::number(1 - l * l);
}
Value setSoundPan(Vm& vm, const Value& s, const Value* a, int c) {
  double pan = vm.toNumber(arg(a, c, 0));
  vm.setPublic(s, "leftToLeft", Value::number(std::sqrt(1 - pan)));
  vm.setPublic(s, "leftToRight", Value::integer(0));
  vm.setPublic(s, "rightToLeft", Value::integer(0));
  vm.setPublic(s, "rightToRight", Value::number(std::sqrt(1 + pan)));
  return Value();
}
// new SoundTransform(volume = 1, panning = 0)
Value soundTransformInit(Vm& vm, const Value& s, const Value* a, int c) {
  vm.setPublic(s, "volume", c > 0 ? a[0] : Value::integer(1));
  Value pan = c > 1 ? a[1] : Value::integer(0);
  setSoundPan(vm, s, &pan, 1);
  return Value();
}

// The player's enumerations: classes of string constants, each named as its value in capitals.
struct Enumeration {
  const char* package;
  const char* name;
  std::vector<const char*> values;
};

const std::vector<Enumeration>& enumerations() {
  static const std::vector<Enumeration> rows = {
      {"flash.display", "GradientType", {"linear", "radial"}},
      {"flash.display", "SpreadMethod", {"pad", "reflect", "repeat"}},
      {"flash.display", "InterpolationMethod", {"linearRGB", "rgb"}},
      {"flash.display", "LineScaleMode", {"horizontal", "none", "normal", "vertical"}},
      {"flash.display", "CapsStyle", {"none", "round", "square"}},
      {"flash.display", "JointStyle", {"bevel", "miter", "round"}},
      {"flash.display", "GraphicsPathWinding", {"evenOdd", "nonZero"}},
      {"flash.display", "TriangleCulling", {"negative", "none", "positive"}},
      {"flash.display", "StageQuality", {"best", "high", "low", "medium"}},
      {"flash.display", "StageDisplayState", {"fullScreen", "fullScreenInteractive", "normal"}},
      {"flash.net", "ObjectEncoding", {}},
  };
  return rows;
}

// "linearRGB" -> "LINEAR_RGB", "evenOdd" -> "EVEN_ODD", "fullScreen" -> "FULL_SCREEN".
std::string constantName(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    char ch = value[i];
    bool upper = ch >= 'A' && ch <= 'Z';
    if (upper && i > 0 && !(value[i - 1] >= 'A' && value[i - 1] <= 'Z')) out += '_';
    out += char(std::toupper(static_cast<unsigned char>(ch)));
  }
  return out;
}

}  // namespace

void installFlashValueClasses(Vm& vm) {
  for (const auto& e : enumerations()) {
    ClassObject* cls = vm.defineClass(e.package, e.name, vm.objectClass, nullptr);
    for (const char* v : e.values) vm.constant(cls, constantName(v), Value::string(v));
  }
  ClassObject* encoding = vm.findClass("flash.net.ObjectEncoding");
  vm.constant(encoding, "AMF0", Value::integer(0));
  vm.constant(encoding, "AMF3", Value::integer(3));
  vm.constant(encoding, "DEFAULT", Value::integer(3));
  ClassObject* command = vm.defineClass("flash.display", "GraphicsPathCommand", vm.objectClass, nullptr);
  const char* commands[] = {"NO_OP",        "MOVE_TO",      "LINE_TO",       "CURVE_TO",
                            "WIDE_MOVE_TO", "WIDE_LINE_TO", "CUBIC_CURVE_TO"};
  for (int i = 0; i < 7; ++i) vm.constant(command, commands[i], Value::integer(i));
  for (const auto& row : table()) {
    ClassObject* base = row.base[0] ? vm.findClass(row.base) : vm.objectClass;
    if (!base) base = vm.objectClass;
    ClassObject* cls = vm.defineClass(row.package, row.name, base, nullptr, ObjKind::Plain, !row.dynamic);
    cls->nativeInit = valueInit;
    for (const auto& p : row.props) storedProperty(vm, cls, p.name, defaultOf(vm, p));
    if (std::string(row.package) == "flash.filters") vm.method(cls, "clone", valueClone, 0);
  }
  ClassObject* quality = vm.defineClass("flash.filters", "BitmapFilterQuality", vm.objectClass, nullptr);
  vm.constant(quality, "LOW", Value::integer(1));
  vm.constant(quality, "MEDIUM", Value::integer(2));
  vm.constant(quality, "HIGH", Value::integer(3));
  ClassObject* ftype = vm.defineClass("flash.filters", "BitmapFilterType", vm.objectClass, nullptr);
  vm.constant(ftype, "FULL", Value::string("full"));
  vm.constant(ftype, "INNER", Value::string("inner"));
  vm.constant(ftype, "OUTER", Value::string("outer"));
  ClassObject* method = vm.defineClass("flash.net", "URLRequestMethod", vm.objectClass, nullptr);
  vm.constant(method, "GET", Value::string("GET"));
  vm.constant(method, "POST", Value::string("POST"));
  ClassObject* align = vm.defineClass("flash.text", "TextFormatAlign", vm.objectClass, nullptr);
  for (const char* a : {"CENTER", "END", "JUSTIFY", "LEFT", "RIGHT", "START"}) {
    std::string v = a;
    for (auto& ch : v) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    vm.constant(align, a, Value::string(v));
  }
  ClassObject* sound = vm.findClass("flash.media.SoundTransform");
  sound->nativeInit = soundTransformInit;
  vm.getter(sound, "pan", soundPan);
  vm.setter(sound, "pan", setSoundPan);
}

}  // namespace swf::avm2

// flash.text: TextField and TextFormat as classes whose objects hold their properties.
// Layout and drawing stay with the text layer; here a field keeps what scripts set.
#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

Value noop(Vm&, const Value&, const Value*, int) { return Value(); }

// A property kept in a hidden dynamic slot, with the player's default.
struct TextProp {
  const char* name;
  enum Kind { Str, Num, Bool, Any } kind;
  double number;
  const char* text;
};

constexpr TextProp kFieldProps[] = {
    {"text", TextProp::Str, 0, ""},
    {"htmlText", TextProp::Str, 0, ""},
    {"textColor", TextProp::Num, 0, nullptr},
    {"type", TextProp::Str, 0, "dynamic"},
    {"autoSize", TextProp::Str, 0, "none"},
    {"antiAliasType", TextProp::Str, 0, "normal"},
    {"gridFitType", TextProp::Str, 0, "pixel"},
    {"background", TextProp::Bool, 0, nullptr},
    {"backgroundColor", TextProp::Num, 0xFFFFFF, nullptr},
    {"border", TextProp::Bool, 0, nullptr},
    {"borderColor", TextProp::Num, 0, nullptr},
    {"multiline", TextProp::Bool, 0, nullptr},
    {"wordWrap", TextProp::Bool, 0, nullptr},
    {"selectable", TextProp::Bool, 1, nullptr},
    {"embedFonts", TextProp::Bool, 0, nullptr},
    {"displayAsPassword", TextProp::Bool, 0, nullptr},
    {"maxChars", TextProp::Num, 0, nullptr},
    {"restrict", TextProp::Any, 0, nullptr},
    {"condenseWhite", TextProp::Bool, 0, nullptr},
    {"mouseWheelEnabled", TextProp::Bool, 1, nullptr},
    {"alwaysShowSelection", TextProp::Bool, 0, nullptr},
    {"sharpness", TextProp::Num, 0, nullptr},
    {"thickness", TextProp::Num, 0, nullptr},
    {"styleSheet", TextProp::Any, 0, nullptr},
    {"useRichTextClipboard", TextProp::Bool, 0, nullptr},
};
constexpr int kFieldCount = int(sizeof(kFieldProps) / sizeof(kFieldProps[0]));

Value initial(const TextProp& p) {
  switch (p.kind) {
    case TextProp::Str:
      return Value::string(p.text);
    case TextProp::Num:
      return Value::number(p.number);
    case TextProp::Bool:
      return Value::boolean(p.number != 0);
    case TextProp::Any:
      return Value::null();
  }
  return Value();
}

template <int I>
Value propGet(Vm&, const Value& s, const Value*, int) {
  std::string key = std::string("\x01") + kFieldProps[I].name;
  if (const Value* v = s.o->dyn.find(key)) return *v;
  return initial(kFieldProps[I]);
}
template <int I>
Value propSet(Vm& vm, const Value& s, const Value* a, int c) {
  const TextProp& p = kFieldProps[I];
  Value v = arg(a, c, 0);
  switch (p.kind) {
    case TextProp::Str:
      if (v.isNullish()) vm.throwError("TypeError", 2007, std::string("Parameter ") + p.name + " must be non-null.");
      v = Value::string(vm.toString(v));
      break;
    case TextProp::Num:
      v = Value::number(p.name == std::string("textColor") || p.name == std::string("backgroundColor") ||
                                p.name == std::string("borderColor")
                            ? double(vm.toUint(v) & 0xFFFFFF)
                            : vm.toNumber(v));
      break;
    case TextProp::Bool:
      v = Value::boolean(vm.toBoolean(v));
      break;
    case TextProp::Any:
      break;
  }
  std::string key = std::string("\x01") + p.name;
  s.o->dyn.set(key, v);
  s.o->dyn.setDontEnum(key, true);
  if (p.name == std::string("text") || p.name == std::string("htmlText")) {
    std::string other = p.name == std::string("text") ? "\x01htmlText" : "\x01text";
    s.o->dyn.set(other, v);
    s.o->dyn.setDontEnum(other, true);
  }
  return Value();
}
template <int... I>
void installProps(Vm& vm, ClassObject* cls, std::integer_sequence<int, I...>) {
  ((vm.getter(cls, kFieldProps[I].name, propGet<I>), vm.setter(cls, kFieldProps[I].name, propSet<I>)), ...);
}

Value textLength(Vm& vm, const Value& s, const Value*, int) {
  return Value::integer(int(vm.toString(vm.getPublic(s, "text")).size()));
}
Value appendText(Vm& vm, const Value& s, const Value* a, int c) {
  std::string t = vm.toString(vm.getPublic(s, "text")) + vm.toString(arg(a, c, 0));
  vm.setPublic(s, "text", Value::string(t));
  return Value();
}

// The format a new field starts with.
Value defaultFormat(Vm& vm) {
  Value a[] = {Value::string("Times New Roman"),
               Value::integer(12),
               Value::integer(0),
               Value::boolean(false),
               Value::boolean(false),
               Value::boolean(false),
               Value::string(""),
               Value::string(""),
               Value::string("left"),
               Value::integer(0),
               Value::integer(0),
               Value::integer(0),
               Value::integer(0)};
  Value f = vm.constructInstance(vm.findClass("flash.text.TextFormat"), a, 13);
  for (const char* k : {"blockIndent", "letterSpacing"}) vm.setPublic(f, k, Value::integer(0));
  vm.setPublic(f, "bullet", Value::boolean(false));
  vm.setPublic(f, "kerning", Value::boolean(false));
  vm.setPublic(f, "tabStops", Value::object(vm.newArray()));
  return f;
}

Value copyFormat(Vm& vm, const Value& from) {
  Value f = vm.constructInstance(vm.findClass("flash.text.TextFormat"), nullptr, 0);
  for (const char* k :
       {"font", "size", "color", "bold", "italic", "underline", "url", "target", "align", "leftMargin", "rightMargin",
        "indent", "leading", "blockIndent", "bullet", "kerning", "letterSpacing", "tabStops"})
    vm.setPublic(f, k, vm.getPublic(from, k));
  return f;
}

Value getDefaultFormat(Vm& vm, const Value& s, const Value*, int) {
  const Value* v = s.o->dyn.find(
      "\x01"
      "defaultTextFormat");
  return copyFormat(vm, v ? *v : defaultFormat(vm));
}
Value setDefaultFormat(Vm& vm, const Value& s, const Value* a, int c) {
  Value v = arg(a, c, 0);
  if (v.isNullish()) vm.throwError("TypeError", 2007, "Parameter format must be non-null.");
  Value merged = getDefaultFormat(vm, s, nullptr, 0);
  for (const char* k :
       {"font", "size", "color", "bold", "italic", "underline", "url", "target", "align", "leftMargin", "rightMargin",
        "indent", "leading", "blockIndent", "bullet", "kerning", "letterSpacing", "tabStops"}) {
    Value x = vm.getPublic(v, k);
    if (!x.isNull()) vm.setPublic(merged, k, x);
  }
  s.o->dyn.set(
      "\x01"
      "defaultTextFormat",
      merged);
  s.o->dyn.setDontEnum(
      "\x01"
      "defaultTextFormat",
      true);
  return Value();
}

}  // namespace

void installFlashText(Vm& vm) {
  ClassObject* interactive = vm.findClass("flash.display.InteractiveObject");
  ClassObject* field = vm.defineClass("flash.text", "TextField", interactive, nullptr, ObjKind::Plain, true);
  field->nativeInit = noop;
  installProps(vm, field, std::make_integer_sequence<int, kFieldCount>());
  vm.getter(field, "length", textLength);
  vm.method(field, "appendText", appendText, 1);
  vm.getter(field, "defaultTextFormat", getDefaultFormat);
  vm.setter(field, "defaultTextFormat", setDefaultFormat);
  vm.method(field, "getTextFormat", getDefaultFormat, 2);
  for (const char* m : {"setTextFormat", "setSelection", "replaceText", "replaceSelectedText"})
    vm.method(field, m, noop, 1);
  static const char* const kAuto[][2] = {{"CENTER", "center"}, {"LEFT", "left"}, {"NONE", "none"}, {"RIGHT", "right"}};
  ClassObject* autoSize = vm.defineClass("flash.text", "TextFieldAutoSize", vm.objectClass, nullptr);
  for (const auto& k : kAuto) vm.constant(autoSize, k[0], Value::string(k[1]));
  ClassObject* type = vm.defineClass("flash.text", "TextFieldType", vm.objectClass, nullptr);
  vm.constant(type, "DYNAMIC", Value::string("dynamic"));
  vm.constant(type, "INPUT", Value::string("input"));
}

}  // namespace swf::avm2

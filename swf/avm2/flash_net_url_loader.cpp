// flash.net.URLLoader for local files: load() asks the player's MovieLoads (through the
// host's loader port) on the next frame, as the player answers, never inside the call.
// A file that arrives brings open, progress, httpStatus and complete, with `data` as text,
// a ByteArray or URLVariables by dataFormat; a missing one httpStatus and ioError.
#include <algorithm>

#include "swf/avm2/flash_runtime.h"
#include "swf/movie/loaded_movies.h"

namespace swf::avm2 {

namespace {

// Native state for a URLLoader instance. Only data needs marking, besides the inherited listener
// state, because the other fields are plain values.
struct LoaderData : DispatcherData {
  Value data;
  std::string url;
  double bytesLoaded = 0, bytesTotal = 0;
  // Ids come from the runtime's lastCallId, so they start at 1, and 0 (set by close) matches no
  // arrival.
  uint32_t loadId = 0;  // the load that counts (a later load() replaces an earlier one)
  void trace(Heap& heap) override {
    DispatcherData::trace(heap);
    heap.mark(data);
  }
};

LoaderData& ld(Vm& vm, const Value& self) {
  // The state is made on first use for an object that has no native state yet. An object whose
  // existing state is of another kind, or a non-object, raises TypeError 1034.
  if (self.isObject() && !self.o->host) self.o->host = std::make_unique<LoaderData>();
  auto* d = self.isObject() ? dynamic_cast<LoaderData*>(self.o->host.get()) : nullptr;
  if (!d) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.net.URLLoader.");
  return *d;
}

void dispatch(Vm& vm, Object* o, const Value& e) {
  vm.guard([&] { dispatchEvent(vm, Value::object(o), e); });
}

Value dataOf(Vm& vm, Object* loader, const std::vector<uint8_t>& bytes) {
  // Only the exact strings binary and variables change the result; any other dataFormat, null
  // included, yields the text.
  std::string format = vm.toString(vm.getPublic(Value::object(loader), "dataFormat"));
  if (format == "binary") return newByteArray(vm, bytes);
  Value text = Value::string(std::string(bytes.begin(), bytes.end()));
  if (format != "variables") return text;
  ClassObject* vars = vm.findClass("flash.net.URLVariables");
  // Variables are parsed from the text by the URLVariables constructor; if that class is not
  // defined, the plain text is kept.
  return vars ? vm.constructInstance(vars, &text, 1) : text;
}

// The load's arrival, a frame after load(): args are the loader and the load's id.
Value arrive(Vm& vm, const Value&, const Value* a, int c) {
  Value self = arg(a, c, 0);
  LoaderData& d = ld(vm, self);
  // A stale arrival is ignored: if load() handed out id 7 and a second load() handed out id 8, the
  // call carrying 7 returns here. After close(), no id matches.
  if (uint32_t(vm.toNumber(arg(a, c, 1))) != d.loadId) return Value();
  FlashRuntime* rt = runtimeOf(vm);
  MovieLoads* loads = rt && rt->ctx ? rt->ctx->loads : nullptr;
  std::vector<uint8_t> bytes;
  // The query string is cut off before reading, so data.txt?v=2 is read as data.txt. No runtime,
  // no play context or no loads means not found.
  bool found = loads && loads->read(d.url.substr(0, d.url.find('?')), bytes);
  Object* o = self.o;
  // The same httpStatus event object is used on both paths: before ioError on failure, and after
  // progress on success.
  Value status = newEvent(vm, "flash.events.HTTPStatusEvent", "httpStatus");
  if (!found) {
    dispatch(vm, o, status);
    Value e = newEvent(vm, "flash.events.IOErrorEvent", "ioError");
    vm.setPublic(e, "text", Value::string("Error #2032: Stream Error"));
    vm.setPublic(e, "errorID", Value::integer(2032));
    dispatch(vm, o, e);
    return Value();
  }
  dispatch(vm, o, newEvent(vm, "flash.events.Event", "open"));
  // The whole file arrives at once, so bytesLoaded and bytesTotal both equal its size.
  d.bytesLoaded = d.bytesTotal = double(bytes.size());
  Value progress = newEvent(vm, "flash.events.ProgressEvent", "progress");
  vm.setPublic(progress, "bytesLoaded", Value::number(d.bytesLoaded));
  vm.setPublic(progress, "bytesTotal", Value::number(d.bytesTotal));
  dispatch(vm, o, progress);
  dispatch(vm, o, status);
  // The loader state is looked up again because listeners have run since d was taken. data is set
  // before complete, so complete listeners can read it.
  vm.guard([&] { ld(vm, self).data = dataOf(vm, o, bytes); });
  dispatch(vm, o, newEvent(vm, "flash.events.Event", "complete"));
  return Value();
}

Value load(Vm& vm, const Value& s, const Value* a, int c) {
  LoaderData& d = ld(vm, s);
  Value request = arg(a, c, 0);
  // A non-object request raises TypeError 2007 before the url is recorded.
  if (!request.isObject()) vm.throwError("TypeError", 2007, "Parameter request must be non-null.");
  d.url = vm.toString(vm.getPublic(request, "url"));
  FlashRuntime* rt = runtimeOf(vm);
  // With no runtime, or with more than 10000 calls already queued, nothing is scheduled and loadId
  // keeps its earlier value.
  if (!rt || rt->pending.size() > 10000) return Value();
  d.loadId = ++rt->lastCallId;
  Value args[] = {s, Value::number(d.loadId)};
  Value fn = Value::object(vm.newNative(arrive, "arrive", 2));
  // The arrival is queued as a one-shot pending call due at the current clock, with no interval.
  // runTimers fires it, so load itself dispatches nothing.
  rt->pending.push_back({d.loadId, fn, {args[0], args[1]}, 0, vm.clockMs, false});
  return Value();
}

Value init(Vm& vm, const Value& s, const Value* a, int c) {
  ld(vm, s);
  // A request passed to the constructor starts a load at once; without one, only the native state
  // is made.
  if (arg(a, c, 0).isObject()) load(vm, s, a, c);
  return Value();
}

Value close(Vm& vm, const Value& s, const Value*, int) {
  // Zeroing the id makes any queued arrival return at once; data and the byte counts keep their
  // values.
  ld(vm, s).loadId = 0;
  return Value();
}

Value getData(Vm& vm, const Value& s, const Value*, int) { return ld(vm, s).data; }
Value setData(Vm& vm, const Value& s, const Value* a, int c) {
  ld(vm, s).data = arg(a, c, 0);
  return Value();
}
Value getLoaded(Vm& vm, const Value& s, const Value*, int) { return Value::number(ld(vm, s).bytesLoaded); }
Value getTotal(Vm& vm, const Value& s, const Value*, int) { return Value::number(ld(vm, s).bytesTotal); }

}  // namespace

void installFlashUrlLoader(Vm& vm) {
  ClassObject* dispatcher = vm.findClass("flash.events.EventDispatcher");
  ClassObject* loader = vm.defineClass("flash.net", "URLLoader", dispatcher, nullptr, ObjKind::Plain, true);
  loader->nativeInit = init;
  vm.method(loader, "load", load, 1);
  vm.method(loader, "close", close, 0);
  vm.getter(loader, "data", getData);
  vm.setter(loader, "data", setData);
  vm.getter(loader, "bytesLoaded", getLoaded);
  vm.getter(loader, "bytesTotal", getTotal);
  // dataFormat is a stored property that defaults to text; its setter converts non-null values to
  // strings.
  storedProperty(vm, loader, "dataFormat", Value::string("text"));
  ClassObject* format = vm.defineClass("flash.net", "URLLoaderDataFormat", vm.objectClass, nullptr);
  for (auto [name, value] :
       {std::pair<const char*, const char*>{"TEXT", "text"}, {"BINARY", "binary"}, {"VARIABLES", "variables"}})
    vm.constant(format, name, Value::string(value));
}

}  // namespace swf::avm2

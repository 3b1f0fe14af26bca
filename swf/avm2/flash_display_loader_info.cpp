// flash.display.LoaderInfo: what a movie or image load has brought so far, for the Loader's
// contentLoaderInfo and for the player's own movie (the `loaderInfo` of its root and of
// every display object under it). The header's facts (version, size, rate) throw the
// player's Error #2099 until the file has arrived; url and contentType read null until the
// content is there. The root's LoaderInfo sends init and complete once its first frame has
// run, after that frame's exitFrame.
#include <algorithm>

#include "swf/avm2/flash_display_loader.h"

namespace swf::avm2 {

namespace {

const char* const kInfoKey =
    "\x01"
    "loaderInfo";

// Resolves `self` to its native LoaderInfo state. Any value whose host is not a LoaderInfoData,
// including a non-object, throws TypeError 1034. Every getter below goes through here or through
// the two checks built on it.
LoaderInfoData& info(Vm& vm, const Value& self) {
  LoaderInfoData* d = loaderInfoOf(self);
  if (!d) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.display.LoaderInfo.");
  return *d;
}

// Reading a fact of the file before it arrived.
LoaderInfoData& loaded(Vm& vm, const Value& self) {
  // Adds the header check: until `known` is set, every header fact throws Error #2099.
  LoaderInfoData& d = info(vm, self);
  if (!d.known)
    vm.throwError("Error", 2099, "The loading object is not sufficiently loaded to provide this information.");
  return d;
}

// Reading a movie's fact of an image.
LoaderInfoData& movieLoaded(Vm& vm, const Value& self) {
  // Checks load first, then kind, so an image still loading throws 2099 rather than 2098. Once
  // loaded, contentType "image/png" matches the first six characters and throws 2098. An empty
  // contentType does not match. Width and height use `loaded` alone, so images still answer them.
  LoaderInfoData& d = loaded(vm, self);
  if (d.contentType.compare(0, 6, "image/") == 0)
    vm.throwError("Error", 2098, "The loading object is not a .swf file, you cannot request SWF properties from it.");
  return d;
}

// An empty string reads as null, so an empty url and an unset one look the same to scripts.
Value stringOrNull(const std::string& s) { return s.empty() ? Value::null() : Value::string(s); }
// Fields never assigned (bytes before reading, content before construction, loader for the
// player's own movie) stay undefined and read as null.
Value orNull(const Value& v) { return v.isUndefined() ? Value::null() : v; }

Value getUrl(Vm& vm, const Value& s, const Value*, int) { return stringOrNull(info(vm, s).url); }
Value getLoaderUrl(Vm& vm, const Value& s, const Value*, int) { return stringOrNull(info(vm, s).loaderUrl); }
Value getBytesLoaded(Vm& vm, const Value& s, const Value*, int) { return Value::number(info(vm, s).bytesLoaded); }
Value getBytesTotal(Vm& vm, const Value& s, const Value*, int) { return Value::number(info(vm, s).bytesTotal); }
Value getBytes(Vm& vm, const Value& s, const Value*, int) { return orNull(info(vm, s).bytes); }
Value getContent(Vm& vm, const Value& s, const Value*, int) { return orNull(info(vm, s).content); }
Value getLoader(Vm& vm, const Value& s, const Value*, int) { return orNull(info(vm, s).loader); }
Value getContentType(Vm& vm, const Value& s, const Value*, int) { return stringOrNull(info(vm, s).contentType); }
Value getSwfVersion(Vm& vm, const Value& s, const Value*, int) { return Value::integer(movieLoaded(vm, s).swfVersion); }
Value getAsVersion(Vm& vm, const Value& s, const Value*, int) {
  return Value::integer(movieLoaded(vm, s).actionScriptVersion);
}
Value getFrameRate(Vm& vm, const Value& s, const Value*, int) { return Value::number(movieLoaded(vm, s).frameRate); }
// Width and height are truncated to integers: 550.7 reads as 550.
Value getWidth(Vm& vm, const Value& s, const Value*, int) { return Value::integer(int(loaded(vm, s).width)); }
Value getHeight(Vm& vm, const Value& s, const Value*, int) { return Value::integer(int(loaded(vm, s).height)); }
// Local files share one sandbox: each side trusts the other.
Value getTrusted(Vm& vm, const Value& s, const Value*, int) {
  // Called only for its 2099 throw; the data is not otherwise used.
  loaded(vm, s);
  return Value::boolean(true);
}
// Until the file is there its address counts as out of reach.
Value getInaccessible(Vm& vm, const Value& s, const Value*, int) { return Value::boolean(!info(vm, s).known); }
// Null until the header is known. After that, every LoaderInfo answers the same
// ApplicationDomain.currentDomain, since loaded ABC runs in the same machine.
Value getDomain(Vm& vm, const Value& s, const Value*, int) {
  if (!info(vm, s).known) return Value::null();
  return vm.getPublic(Value::object(vm.findClass("flash.system.ApplicationDomain")), "currentDomain");
}

// An object made on first read and kept (parameters, sharedEvents, uncaughtErrorEvents).
Value kept(Vm& vm, const Value& s, Value LoaderInfoData::*field, const char* className) {
  LoaderInfoData& d = info(vm, s);
  // Built only while the field is undefined, so later reads return the same object. These fields
  // are marked in `trace`, which keeps the object alive.
  if ((d.*field).isUndefined()) d.*field = vm.constructInstance(vm.findClass(className), nullptr, 0);
  return d.*field;
}
Value getParameters(Vm& vm, const Value& s, const Value*, int) {
  return kept(vm, s, &LoaderInfoData::parameters, "Object");
}
Value getSharedEvents(Vm& vm, const Value& s, const Value*, int) {
  return kept(vm, s, &LoaderInfoData::sharedEvents, "flash.events.EventDispatcher");
}
Value getUncaught(Vm& vm, const Value& s, const Value*, int) {
  const char* const kKey =
      "\x01"
      "uncaught";
  // Kept among the object's dynamic properties under a hidden, non-enumerable key rather than in
  // LoaderInfoData, so `trace` does not list it.
  if (const Value* v = s.o->dyn.find(kKey)) return *v;
  Value v = vm.constructInstance(vm.findClass("flash.events.UncaughtErrorEvents"), nullptr, 0);
  s.o->dyn.set(kKey, v);
  s.o->dyn.setDontEnum(kKey, true);
  return v;
}

// `new LoaderInfo()` from script always throws 2012. Instances come from newLoaderInfo, which
// attaches the native state itself.
Value noConstructor(Vm& vm, const Value&, const Value*, int) {
  vm.throwError("ArgumentError", 2012, "LoaderInfo class cannot be instantiated.");
}

}  // namespace

// Always returns a fresh Object, which is empty when there is no '?'. For "m.swf?a=1&b=x=y&c&a=2":
// a ends as "2" because later keys overwrite, b is "x=y" since only the first '=' splits, and c
// has no '=' and is skipped.
Value queryParameters(Vm& vm, const std::string& url) {
  Value params = Value::object(vm.newObject());
  size_t q = url.find('?');
  if (q == std::string::npos) return params;
  Name name = vm.publicName("unescape");
  Value holder, unescape;
  // Names and values go through the global `unescape` when one exists; without it they are stored
  // as written.
  if (vm.findGlobal(name, &holder)) unescape = vm.getProperty(holder, name);
  std::string query = url.substr(q + 1);
  // Caps the walk at 10000 pairs however long the query is.
  for (size_t at = 0, n = 0; at < query.size() && n < 10000; ++n) {
    // find returns npos after the last '&'; min turns that into the end of the query.
    size_t amp = std::min(query.find('&', at), query.size());
    std::string pair = query.substr(at, amp - at);
    size_t eq = pair.find('=');
    if (eq != std::string::npos) {
      Value parts[2] = {Value::string(pair.substr(0, eq)), Value::string(pair.substr(eq + 1))};
      for (Value& v : parts)
        if (unescape.isObject()) v = vm.call(unescape, Value::null(), &v, 1);
      vm.setPublic(params, vm.toString(parts[0]), parts[1]);
    }
    // After the last pair `at` passes the size and the loop ends. With a trailing '&' it lands
    // exactly on the size and also stops, so no empty pair is read.
    at = amp + 1;
  }
  return params;
}

void LoaderInfoData::trace(Heap& heap) {
  DispatcherData::trace(heap);
  // Marks only these Value fields; the dispatcher's own state is marked by the base call.
  for (const Value* v : {&loader, &content, &bytes, &parameters, &sharedEvents}) heap.mark(*v);
}

LoaderInfoData* loaderInfoOf(const Value& v) {
  // Yields null for non-objects and for objects whose host is some other native type.
  return v.isObject() ? dynamic_cast<LoaderInfoData*>(v.o->host.get()) : nullptr;
}

Value newLoaderInfo(Vm& vm) {
  // Built as a shell with its native state attached here, which avoids the throwing constructor.
  Object* o = vm.newInstanceShell(vm.findClass("flash.display.LoaderInfo"));
  o->host = std::make_unique<LoaderInfoData>();
  return Value::object(o);
}

Value movieInfoOf(Object* root) {
  // A null root or a root with no stored info gives undefined.
  const Value* v = root ? root->dyn.find(kInfoKey) : nullptr;
  return v ? *v : Value();
}

void setMovieInfo(Object* root, const Value& info) {
  // Non-enumerable, so enumerating the root's dynamic properties skips it.
  root->dyn.set(kInfoKey, info);
  root->dyn.setDontEnum(kInfoKey, true);
}

void sendLoadEvent(Vm& vm, Object* info, const std::string& type) {
  // Only "httpStatus" gets an HTTPStatusEvent; init, complete, open and the rest are plain Events.
  const char* cls = type == "httpStatus" ? "flash.events.HTTPStatusEvent" : "flash.events.Event";
  vm.guard([&] { dispatchEvent(vm, Value::object(info), newEvent(vm, cls, type)); });
}

void sendProgress(Vm& vm, Object* info, double loaded, double total) {
  vm.guard([&] {
    // bytesLoaded and bytesTotal are set on the event after it is built, before dispatch.
    Value e = newEvent(vm, "flash.events.ProgressEvent", "progress");
    vm.setPublic(e, "bytesLoaded", Value::number(loaded));
    vm.setPublic(e, "bytesTotal", Value::number(total));
    dispatchEvent(vm, Value::object(info), e);
  });
}

void sendIoError(Vm& vm, Object* info, const std::string& text, int id) {
  vm.guard([&] {
    Value e = newEvent(vm, "flash.events.IOErrorEvent", "ioError");
    vm.setPublic(e, "text", Value::string(text));
    vm.setPublic(e, "errorID", Value::integer(id));
    dispatchEvent(vm, Value::object(info), e);
  });
}

void rootLoaderInfo(FlashRuntime& rt) {
  // Does nothing without both a root and a stage, since both receive a LoaderInfo.
  if (!rt.root || !rt.stage) return;
  Vm& vm = rt.vm;
  Value v = newLoaderInfo(vm);
  LoaderInfoData& d = *loaderInfoOf(v);
  d.ownMovie = true;
  // The player's own header has already been read, so header facts never throw 2099 here.
  d.known = true;
  d.contentType = "application/x-shockwave-flash";
  d.content = Value::object(rt.root);
  if (rt.ctx && rt.ctx->loads) {
    // Without load context, url stays empty: url reads null and parameters is an empty object.
    d.url = d.loaderUrl = rt.ctx->loads->rootUrl;
    d.bytesLoaded = d.bytesTotal = double(rt.ctx->loads->rootBytes);
  }
  if (rt.movie) {
    // Each header fact stays 0 when there is no movie.
    d.swfVersion = rt.movie->header.version;
    d.frameRate = rt.frameRate;
    d.width = rt.stageWidth;
    d.height = rt.stageHeight;
  }
  // Parameters are parsed before the copy below, so both LoaderInfos share one parameters object.
  vm.guard([&] { d.parameters = queryParameters(vm, d.url); });
  setMovieInfo(rt.root, v);
  // The stage answers with a LoaderInfo of the same movie that hears none of its events.
  Value staged = newLoaderInfo(vm);
  // A field-by-field copy. `movie`, `ran` and `symbols` stay empty, and no dispatch here or in
  // rootLoaded targets it.
  LoaderInfoData& s = *loaderInfoOf(staged);
  s.ownMovie = s.known = true;
  s.contentType = d.contentType, s.content = d.content, s.parameters = d.parameters;
  s.url = d.url, s.loaderUrl = d.loaderUrl, s.bytesLoaded = d.bytesLoaded, s.bytesTotal = d.bytesTotal;
  s.swfVersion = d.swfVersion, s.frameRate = d.frameRate, s.width = d.width, s.height = d.height;
  setMovieInfo(rt.stage, staged);
}

void rootLoaded(FlashRuntime& rt) {
  // A no-op unless rootLoaderInfo stored a LoaderInfo on the root; init is always sent before
  // complete.
  Value v = rt.root ? movieInfoOf(rt.root) : Value();
  if (!v.isObject()) return;
  sendLoadEvent(rt.vm, v.o, "init");
  sendLoadEvent(rt.vm, v.o, "complete");
}

Value displayLoaderInfo(Vm& vm, const Value& s, const Value*, int) {
  Object* o = s.isObject() ? s.o : nullptr;
  // The first ancestor carrying a LoaderInfo wins, so objects in a loaded movie get its root's,
  // not the player's. The stage carries one too. The count bounds the walk should parents form a
  // cycle.
  for (int guard = 0; o && guard < 100000; ++guard) {
    Value v = movieInfoOf(o);
    if (v.isObject()) return v;
    DisplayData* d = displayOf(vm, Value::object(o));
    o = d ? d->parent : nullptr;
  }
  // Reached only when no ancestor carries one.
  return Value::null();
}

void installFlashLoaderInfo(Vm& vm) {
  ClassObject* dispatcher = vm.findClass("flash.events.EventDispatcher");
  // Defined before anything reads uncaughtErrorEvents, which looks this class up by name; both
  // classes extend the EventDispatcher found above.
  vm.defineClass("flash.events", "UncaughtErrorEvents", dispatcher, nullptr, ObjKind::Plain, true);
  ClassObject* cls = vm.defineClass("flash.display", "LoaderInfo", dispatcher, nullptr, ObjKind::Plain, true);
  // The native init hook is what makes script construction throw.
  cls->nativeInit = noConstructor;
  vm.getter(cls, "url", getUrl);
  vm.getter(cls, "loaderURL", getLoaderUrl);
  vm.getter(cls, "bytesLoaded", getBytesLoaded);
  vm.getter(cls, "bytesTotal", getBytesTotal);
  vm.getter(cls, "bytes", getBytes);
  vm.getter(cls, "content", getContent);
  vm.getter(cls, "loader", getLoader);
  vm.getter(cls, "contentType", getContentType);
  vm.getter(cls, "swfVersion", getSwfVersion);
  vm.getter(cls, "actionScriptVersion", getAsVersion);
  vm.getter(cls, "frameRate", getFrameRate);
  vm.getter(cls, "width", getWidth);
  vm.getter(cls, "height", getHeight);
  // All three sandbox checks share one getter: true once loaded, 2099 before.
  for (const char* name : {"childAllowsParent", "parentAllowsChild", "sameDomain"}) vm.getter(cls, name, getTrusted);
  vm.getter(cls, "isURLInaccessible", getInaccessible);
  // The bridges start null and keep whatever a script stores.
  storedProperty(vm, cls, "childSandboxBridge", Value::null());
  storedProperty(vm, cls, "parentSandboxBridge", Value::null());
  vm.getter(cls, "applicationDomain", getDomain);
  vm.getter(cls, "parameters", getParameters);
  vm.getter(cls, "sharedEvents", getSharedEvents);
  vm.getter(cls, "uncaughtErrorEvents", getUncaught);
}

}  // namespace swf::avm2

// flash.display.Loader: loads a movie or an image by URL (through the player's MovieLoads,
// so the caps on size, count and nesting apply) or from a ByteArray, and shows it as its
// single child, `content`.
//
// Nothing arrives inside load(): the file comes at the end of the frame, as the player
// delivers local files, with contentLoaderInfo's open, progress with nothing loaded and
// progress with everything; an image shows then, with init, httpStatus and complete. A
// movie is constructed and added with the next frame's new objects (after enterFrame; the
// movies that arrived together last to first) and sends init, httpStatus and complete at
// the end of that frame. loadBytes reads its bytes inside the call.
//
// An ActionScript 3 movie's ABC runs in the same machine and its root is made as its
// document class over the loaded timeline; an ActionScript 1/2 movie shows as an AVM1Movie
// whose scripts do not run; an image becomes a Bitmap. A missing file ends in ioError
// #2035, a file that is neither movie nor image in ioError #2124.
//
// Out of scope: application domains apart from the player's one (a LoaderContext is not
// read; every load defines its classes in the same machine), loads over the network, and
// AVM1 scripts in an ActionScript 3 player.
#include "swf/avm2/flash_display_loader.h"

#include <algorithm>

#include "swf/avm2/frame_tags.h"
#include "swf/format/bitmap_decode.h"
#include "swf/format/decompress.h"
#include "swf/format/tag_codes.h"

namespace swf::avm2 {

namespace {

const char* const kInfoKey =
    "\x01"
    "contentLoaderInfo";

// Loaded movies' scripts, a frame at a time; bounds the frames a movie claims.
constexpr size_t kMaxFrames = 16000;
// Loads waiting for the end of the frame, and the rounds of loads that loads' listeners
// start there.
const char* const kQueueKey =
    "\x01"
    "loads";
constexpr size_t kMaxQueued = 10000;
// Queued calls run in one frame (the rest wait for the next), and the size up to which a load
// keeps its file for LoaderInfo.bytes: loaders a script keeps alive hold no more than that.
constexpr size_t kMaxCallsPerFrame = 64;
constexpr size_t kMaxKeptBytes = 16u << 20;
constexpr int kMaxLoadRounds = 8;

const char* const kConstructKey =
    "\x01"
    "constructs";

ArrayObject* queueOf(Vm& vm, const char* key = kQueueKey) {
  const Value* v = vm.globalObject->dyn.find(key);
  if (auto* a = v && v->isObject() ? dynamic_cast<ArrayObject*>(v->o) : nullptr) return a;
  ArrayObject* a = vm.newArray();
  vm.globalObject->dyn.set(key, Value::object(a));
  vm.globalObject->dyn.setDontEnum(key, true);
  return a;
}

// Queues `fn` with `args` in the queue `key` (kQueueKey: for the end of this frame;
// kConstructKey: for the next frame's construction).
void enqueue(Vm& vm, const char* key, NativeFn fn, const char* name, std::vector<Value> args) {
  ArrayObject* q = queueOf(vm, key);
  if (q->items.size() >= kMaxQueued) return;
  args.insert(args.begin(), Value::object(vm.newNative(fn, name, int(args.size()))));
  q->items.push_back(Value::object(vm.newArray(std::move(args))));
}

Object* infoObject(Vm& vm, const Value& self) {
  const Value* v = self.isObject() ? self.o->dyn.find(kInfoKey) : nullptr;
  if (!v || !loaderInfoOf(*v))
    vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.display.Loader.");
  return v->o;
}
LoaderInfoData& infoOf(Vm& vm, const Value& self) { return *loaderInfoOf(Value::object(infoObject(vm, self))); }

std::string urlWithin(const std::string& base, const std::string& url) {
  if (url.find("://") != std::string::npos || base.empty()) return url;
  size_t slash = base.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : base.substr(0, slash + 1);
  if (!url.empty() && url[0] == '/') {
    size_t root = base.find(":///");
    return root == std::string::npos ? url : base.substr(0, root + 3) + url;
  }
  return dir + (url.compare(0, 2, "./") == 0 ? url.substr(2) : url);
}

bool looksLikeMovie(const std::vector<uint8_t>& b) {
  return b.size() >= 8 && (b[0] == 'F' || b[0] == 'C' || b[0] == 'Z') && b[1] == 'W' && b[2] == 'S';
}

std::string imageType(const std::vector<uint8_t>& b) {
  if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return "image/png";
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8) return "image/jpeg";
  if (b.size() >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') return "image/gif";
  return "";
}

// Whether a loaded image's BitmapData is transparent: a PNG with an alpha channel or a
// transparent colour (tRNS), any GIF; never a JPEG.
bool hasAlpha(const std::vector<uint8_t>& b, const std::string& type) {
  if (type == "image/gif") return true;
  if (type != "image/png") return false;
  if (b.size() > 25 && (b[25] == 4 || b[25] == 6)) return true;  // the IHDR colour type
  static const char kTrns[] = "tRNS";
  return std::search(b.begin(), b.end(), kTrns, kTrns + 4) != b.end();
}

// The file as the player keeps it in LoaderInfo.bytes: a zlib-compressed movie inflated.
std::vector<uint8_t> uncompressed(const std::vector<uint8_t>& file) {
  if (file.size() < 8 || file[0] != 'C' || file[1] != 'W' || file[2] != 'S') return file;
  std::vector<uint8_t> body;
  std::string error;
  if (!inflateZlib(file.data() + 8, file.size() - 8, kMaxKeptBytes, body, &error)) return file;
  std::vector<uint8_t> out(file.begin(), file.begin() + 8);
  out[0] = 'F';
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A fresh LoaderInfo state for a new load (or an unload): nothing known, nothing shown.
void resetInfo(LoaderInfoData& d) {
  d.url.clear();
  d.contentType.clear();
  d.content = Value::null();
  d.bytes = Value::null();
  d.parameters = Value();
  d.bytesLoaded = d.bytesTotal = 0;
  d.known = false;
  d.loadId = 0;
  d.movie.reset();
  d.ran.clear();
  d.symbols.clear();
}

const char* const kBinaryKey =
    "\x01"
    "binaryData";

// The bytes of the binary data (DefineBinaryData) `id` of a movie; null when it is none.
const std::vector<uint8_t>* binaryData(const MovieData& movie, uint16_t id, size_t* skip) {
  const Character* ch = movie.find(id);
  const auto* raw = ch ? std::get_if<RawCharacter>(&ch->def) : nullptr;
  if (!raw || raw->code != kDefineBinaryData || raw->data.size() < 6) return nullptr;
  *skip = 6;  // the id and a reserved word
  return &raw->data;
}

// A loaded movie's class linked to its binary data keeps the bytes, for its instances.
void linkBinaryData(Vm& vm, LoaderInfoData& d, uint16_t id, const std::string& name) {
  size_t skip = 0;
  const std::vector<uint8_t>* data = d.movie ? binaryData(d.movie->data, id, &skip) : nullptr;
  ClassObject* cls = data ? vm.findClass(name) : nullptr;
  if (!cls) return;
  cls->dyn.set(kBinaryKey, newByteArray(vm, std::vector<uint8_t>(data->begin() + long(skip), data->end())));
  cls->dyn.setDontEnum(kBinaryKey, true);
}

// The DoABC blocks and SymbolClass links of one frame of a loaded movie.
void runLoadedFrame(Vm& vm, LoaderInfoData& d, const Frame& frame, std::string* documentClass) {
  runFrameTags(vm, frame, [&](uint16_t id, const std::string& name) {
    if (id == 0) {
      if (documentClass) *documentClass = name;
      return;
    }
    d.symbols[id] = name;
    linkBinaryData(vm, d, id, name);
  });
}

// Makes `child` the loader's one child, with the events of an addition.
void showContent(FlashRuntime& rt, Object* loader, Object* child) {
  Vm& vm = rt.vm;
  DisplayData* ld = displayOf(vm, Value::object(loader));
  DisplayData* cd = displayOf(vm, Value::object(child));
  if (!ld || !cd) return;
  ld->children.assign(1, child);
  cd->parent = loader;
  vm.guard([&] { dispatchEvent(vm, Value::object(child), newEvent(vm, "flash.events.Event", "added", true)); });
  if (!rt.onStage(loader)) return;
  std::vector<Object*> all;
  rt.collectTree(child, all);
  for (Object* o : all)
    vm.guard([&] { dispatchEvent(vm, Value::object(o), newEvent(vm, "flash.events.Event", "addedToStage")); });
}

// The loaded movie's root: its document class (or MovieClip) over its own timeline, its
// first frame's children there before its constructor runs. Null when the limits refuse it.
// *threw: its constructor threw (reported), and the load ends without init or complete.
Object* makeMovieRoot(FlashRuntime& rt, Object* loader, const Value& info, LoaderInfoData& d, bool* threw) {
  Vm& vm = rt.vm;
  const LoadedMovie& movie = *d.movie;
  DisplayData* ld = displayOf(vm, Value::object(loader));
  int nesting = 1;
  for (Object* o = loader; o && nesting < kMaxSpriteNesting; ++nesting) {
    DisplayData* od = displayOf(vm, Value::object(o));
    o = od ? od->parent : nullptr;
  }
  if (!rt.ctx || !ld || nesting + 1 >= kMaxSpriteNesting) return nullptr;
  std::string documentClass;
  d.ran.assign(std::min(movie.data.frames.size(), kMaxFrames), false);
  bool as3 = movie.actionScript3();
  if (as3 && !d.ran.empty()) {
    d.ran[0] = true;
    vm.guard([&] { runLoadedFrame(vm, d, movie.data.frames[0], &documentClass); });
  }
  ClassObject* cls = documentClass.empty() ? nullptr : vm.findClass(documentClass);
  if (!cls) cls = vm.findClass(as3 ? "flash.display.MovieClip" : "flash.display.AVM1Movie");
  Object* root = vm.newInstanceShell(cls);
  DisplayData* rd = displayOf(vm, Value::object(root));
  if (!rd) return nullptr;
  auto t = std::make_shared<Timeline>(movie.data.frames, movie.data.header.frameCount, nesting);
  t->library = movie.library.get();
  t->loaded = d.movie;
  t->enter(*rt.ctx);
  rd->ownTimeline = t;
  rd->ref = t->ref;
  rd->name = "instance" + std::to_string(++rt.instanceCount);
  setMovieInfo(root, info);
  if (!as3) return root;
  rt.syncClip(root);
  *threw = !vm.guard([&] { vm.runInitializer(cls, Value::object(root), nullptr, 0); });
  return root;
}

// The new root's first frame script: on the stage it runs with the frame's others; off it,
// now.
void runFirstFrameScript(FlashRuntime& rt, Object* root) {
  if (rt.onStage(root)) return;
  DisplayData* d = displayOf(rt.vm, Value::object(root));
  Timeline* t = d ? d->timeline() : nullptr;
  if (!t || t->current() == d->lastFrame) return;
  d->lastFrame = t->current();
  auto it = d->frameScripts.find(t->current());
  if (it == d->frameScripts.end()) return;
  Value fn = it->second;
  rt.vm.guard([&] { rt.vm.call(fn, Value::object(root), nullptr, 0); });
}

// What arrived becomes content: a movie's root or an image's Bitmap; false for neither.
bool makeContent(FlashRuntime& rt, Object* loader, Object* infoObj, Fetched& f, const std::string& url, bool* threw) {
  Vm& vm = rt.vm;
  LoaderInfoData& d = *loaderInfoOf(Value::object(infoObj));
  if (f.outcome == Fetched::Outcome::Movie) {
    d.movie = f.movie;
    const MovieData& m = f.movie->data;
    d.swfVersion = m.header.version;
    d.frameRate = m.header.frameRate;
    d.width = m.header.stage.width() / 20;
    d.height = m.header.stage.height() / 20;
    d.actionScriptVersion = f.movie->actionScript3() ? 3 : 2;
    d.known = true;
    Object* root = makeMovieRoot(rt, loader, Value::object(infoObj), d, threw);
    if (!root) return false;
    d.url = url;
    d.contentType = "application/x-shockwave-flash";
    d.content = Value::object(root);
    showContent(rt, loader, root);
    runFirstFrameScript(rt, root);
    return true;
  }
  std::string type = imageType(f.bytes);
  if (type.empty()) return false;
  BitmapDef def;
  def.data = f.bytes;
  Bitmap pixels;
  std::string error;
  if (!decodeBitmap(def, {}, pixels, &error)) return false;
  d.known = true;
  d.swfVersion = rt.movie ? rt.movie->header.version : 0;
  d.frameRate = rt.frameRate;
  d.width = pixels.width;
  d.height = pixels.height;
  d.contentType = type;
  d.url = url;
  bool transparent = hasAlpha(f.bytes, type);
  Value data = newBitmapData(vm, pixels, transparent);
  Value bitmap = vm.constructInstance(vm.findClass("flash.display.Bitmap"), &data, 1);
  d.content = bitmap;
  setMovieInfo(bitmap.o, Value::object(infoObj));
  showContent(rt, loader, bitmap.o);
  return true;
}

// The bytes of a load are in: progress with none of them, then with all (the file in
// `bytes` when the player can show it). False when a listener ended or replaced the load.
bool receive(FlashRuntime& rt, Object* infoObj, const std::vector<uint8_t>& file, const std::string& url,
             bool fromUrl) {
  Vm& vm = rt.vm;
  LoaderInfoData& d = *loaderInfoOf(Value::object(infoObj));
  uint32_t id = d.loadId;
  double total = double(file.size());
  d.bytesTotal = total;
  sendProgress(vm, infoObj, 0, total);
  if (d.loadId != id) return false;
  d.bytesLoaded = total;
  vm.guard([&] { d.parameters = queryParameters(vm, fromUrl ? url : ""); });
  if ((looksLikeMovie(file) || !imageType(file).empty()) && file.size() <= kMaxKeptBytes)
    d.bytes = newByteArray(vm, uncompressed(file));
  sendProgress(vm, infoObj, total, total);
  return d.loadId == id;
}

// The content is made and shown, then init, httpStatus (for a URL) and complete; or the
// player's error for bytes it cannot show.
// The load's last events, init, httpStatus (for a URL) and complete: args are the loader,
// the content they announce (nothing when it has gone since) and whether it came by URL.
Value announce(Vm& vm, const Value&, const Value* a, int c) {
  Object* infoObj = infoObject(vm, arg(a, c, 0));
  LoaderInfoData& d = *loaderInfoOf(Value::object(infoObj));
  Value content = arg(a, c, 1);
  if (!d.content.isObject() || !content.isObject() || d.content.o != content.o) return Value();
  sendLoadEvent(vm, infoObj, "init");
  if (vm.toBoolean(arg(a, c, 2))) sendLoadEvent(vm, infoObj, "httpStatus");
  sendLoadEvent(vm, infoObj, "complete");
  return Value();
}

// `deferred`: the last events wait for the end of the frame, as a movie's do.
void finish(FlashRuntime& rt, Object* loader, Object* infoObj, Fetched f, const std::string& url, bool fromUrl,
            bool deferred = false) {
  Vm& vm = rt.vm;
  LoaderInfoData& d = *loaderInfoOf(Value::object(infoObj));
  uint32_t id = d.loadId;
  bool made = false, threw = false;
  vm.guard([&] { made = makeContent(rt, loader, infoObj, f, url, &threw); });
  if (d.loadId != id) return;
  d.loadId = 0;
  if (!made) {
    d.bytes = newByteArray(vm, {});
    std::string text = "Error #2124: Loaded file is an unknown type.";
    if (fromUrl) text += " URL: " + url;
    sendIoError(vm, infoObj, text, 2124);
    return;
  }
  if (threw) return;
  Value args[] = {Value::object(loader), d.content, Value::boolean(fromUrl)};
  if (deferred)
    enqueue(vm, kQueueKey, announce, "announce", {args[0], args[1], args[2]});
  else
    announce(vm, Value(), args, 3);
}

// A movie (or loadBytes' image) is made the content, after enterFrame of the frame that
// follows its arrival: args are the loader, the load's id, the address, whether it came by
// URL and, for an image, its bytes.
Value construct(Vm& vm, const Value&, const Value* a, int c) {
  Value loader = arg(a, c, 0);
  Object* infoObj = infoObject(vm, loader);
  LoaderInfoData& d = *loaderInfoOf(Value::object(infoObj));
  if (uint32_t(vm.toNumber(arg(a, c, 1))) != d.loadId) return Value();
  Fetched f;
  f.outcome = d.movie ? Fetched::Outcome::Movie : Fetched::Outcome::Other;
  f.movie = std::const_pointer_cast<LoadedMovie>(d.movie);
  if (const std::vector<uint8_t>* bytes = byteArrayBytes(arg(a, c, 4))) f.bytes = *bytes;
  finish(*runtimeOf(vm), loader.o, infoObj, std::move(f), vm.toString(arg(a, c, 2)), vm.toBoolean(arg(a, c, 3)), true);
  return Value();
}

// A URL load's file arrives, a frame after load(): args are the loader, the load's id, the
// path the host reads and the address.
Value arrive(Vm& vm, const Value&, const Value* a, int c) {
  Value loader = arg(a, c, 0);
  Object* infoObj = infoObject(vm, loader);
  LoaderInfoData& d = *loaderInfoOf(Value::object(infoObj));
  uint32_t id = uint32_t(vm.toNumber(arg(a, c, 1)));
  if (id != d.loadId) return Value();
  FlashRuntime* rt = runtimeOf(vm);
  MovieLoads* loads = rt && rt->ctx ? rt->ctx->loads : nullptr;
  std::string path = vm.toString(arg(a, c, 2)), url = vm.toString(arg(a, c, 3));
  path = path.substr(0, path.find('?'));
  std::vector<uint8_t> file;
  if (!loads || !loads->read(path, file)) {
    d.loadId = 0;
    sendLoadEvent(vm, infoObj, "httpStatus");
    sendIoError(vm, infoObj, "Error #2035: URL Not Found. URL: " + url, 2035);
    return Value();
  }
  sendLoadEvent(vm, infoObj, "open");
  if (d.loadId != id) return Value();
  Fetched f = loads->decode(path, file);
  if (f.outcome == Fetched::Outcome::Movie) d.movie = f.movie;
  if (!receive(*rt, infoObj, file, url, true)) return Value();
  // A movie is constructed with the next frame's new objects; an image shows at once.
  if (d.movie)
    enqueue(vm, kConstructKey, construct, "construct",
            {loader, Value::number(id), Value::string(url), Value::boolean(true), Value::null()});
  else
    finish(*rt, loader.o, infoObj, std::move(f), url, true);
  return Value();
}

// Ends what the loader shows and any load under way: the content leaves (unload on the old
// LoaderInfo when there was content).
void unloadContent(Vm& vm, const Value& self) {
  Object* infoObj = infoObject(vm, self);
  LoaderInfoData& d = *loaderInfoOf(Value::object(infoObj));
  DisplayData* ld = displayOf(vm, self);
  bool had = d.content.isObject();
  if (had && ld) {
    Object* content = d.content.o;
    FlashRuntime* rt = runtimeOf(vm);
    if (rt) rt->announceRemoved(content);
    auto& kids = ld->children;
    kids.erase(std::remove(kids.begin(), kids.end(), content), kids.end());
    if (DisplayData* cd = displayOf(vm, d.content)) cd->parent = nullptr;
  }
  resetInfo(d);
  if (had) sendLoadEvent(vm, infoObj, "unload");
}

// Starts a load: the old content goes, a new LoaderInfo state waits for the next frame.
uint32_t begin(Vm& vm, const Value& self) {
  unloadContent(vm, self);
  LoaderInfoData& d = infoOf(vm, self);
  FlashRuntime* rt = runtimeOf(vm);
  d.bytes = newByteArray(vm, {});
  if (!rt || queueOf(vm)->items.size() >= kMaxQueued) return 0;
  return d.loadId = ++rt->lastCallId;
}

// The address of the movie `o` belongs to (the player's own when none holds it).
std::string movieUrlOf(Vm& vm, Object* o) {
  for (int guard = 0; o && guard < 100000; ++guard) {
    if (LoaderInfoData* d = loaderInfoOf(movieInfoOf(o)); d && !d->url.empty()) return d->url;
    DisplayData* dd = displayOf(vm, Value::object(o));
    o = dd ? dd->parent : nullptr;
  }
  FlashRuntime* rt = runtimeOf(vm);
  return rt && rt->ctx && rt->ctx->loads ? rt->ctx->loads->rootUrl : "";
}

Value load(Vm& vm, const Value& s, const Value* a, int c) {
  Value request = arg(a, c, 0);
  if (!request.isObject()) vm.throwError("TypeError", 2007, "Parameter request must be non-null.");
  std::string url = vm.toString(vm.getPublic(request, "url"));
  uint32_t id = begin(vm, s);
  if (!id) return Value();
  LoaderInfoData& d = infoOf(vm, s);
  d.loaderUrl = movieUrlOf(vm, s.o);
  std::string address = urlWithin(d.loaderUrl, url);
  // The host reads files relative to the player's own movie.
  FlashRuntime* rt = runtimeOf(vm);
  std::string rootDir = rt->ctx && rt->ctx->loads ? rt->ctx->loads->rootUrl : "";
  rootDir = rootDir.substr(0, rootDir.find_last_of('/') + 1);
  std::string path =
      !rootDir.empty() && address.compare(0, rootDir.size(), rootDir) == 0 ? address.substr(rootDir.size()) : url;
  enqueue(vm, kQueueKey, arrive, "arrive", {s, Value::number(id), Value::string(path), Value::string(address)});
  return Value();
}

// The number of the next loadBytes address ("/[[DYNAMIC]]/1", "/[[DYNAMIC]]/2", ...).
int nextDynamic(Vm& vm) {
  const char* const kKey =
      "\x01"
      "dynamic";
  const Value* v = vm.globalObject->dyn.find(kKey);
  int n = (v ? vm.toInt(*v) : 0) + 1;
  vm.globalObject->dyn.set(kKey, Value::integer(n));
  vm.globalObject->dyn.setDontEnum(kKey, true);
  return n;
}

// What loadBytes' bytes hold, decoded under the player's limits.
Fetched decodeBytes(FlashRuntime* rt, const std::vector<uint8_t>& bytes) {
  MovieLoads* loads = rt && rt->ctx ? rt->ctx->loads : nullptr;
  if (loads) return loads->decode("", bytes);
  Fetched f;
  f.outcome = Fetched::Outcome::Other;
  f.bytes = bytes;
  return f;
}

// The bytes are read at once (progress comes inside the call); bytes that are neither movie
// nor image fail there, the others show on the next frame.
Value loadBytes(Vm& vm, const Value& s, const Value* a, int c) {
  Value bytes = arg(a, c, 0);
  if (bytes.isNullish()) vm.throwError("TypeError", 2007, "Parameter bytes must be non-null.");
  const std::vector<uint8_t>* held = byteArrayBytes(bytes);
  if (!held) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.utils.ByteArray.");
  std::vector<uint8_t> copy = held->size() > kMaxLoadedBytes ? std::vector<uint8_t>() : *held;
  uint32_t id = begin(vm, s);
  if (!id) return Value();
  LoaderInfoData& d = infoOf(vm, s);
  d.loaderUrl = movieUrlOf(vm, s.o);
  FlashRuntime* rt = runtimeOf(vm);
  Object* infoObj = infoObject(vm, s);
  if (!receive(*rt, infoObj, copy, d.loaderUrl, false)) return Value();
  Fetched f = decodeBytes(rt, copy);
  if (f.outcome == Fetched::Outcome::Movie) d.movie = f.movie;
  if (!d.movie && imageType(copy).empty()) {
    finish(*rt, s.o, infoObj, std::move(f), d.loaderUrl, false);
    return Value();
  }
  // Bytes have an address of their own below their loader's.
  std::string address = d.loaderUrl + "/[[DYNAMIC]]/" + std::to_string(nextDynamic(vm));
  enqueue(vm, kConstructKey, construct, "construct",
          {s, Value::number(id), Value::string(address), Value::boolean(false),
           d.movie ? Value::null() : newByteArray(vm, copy)});
  return Value();
}

Value unload(Vm& vm, const Value& s, const Value*, int) {
  unloadContent(vm, s);
  return Value();
}

Value close(Vm& vm, const Value& s, const Value*, int) {
  infoOf(vm, s).loadId = 0;
  return Value();
}

Value getContent(Vm& vm, const Value& s, const Value*, int) {
  Value v = infoOf(vm, s).content;
  return v.isObject() ? v : Value::null();
}
Value getInfo(Vm& vm, const Value& s, const Value*, int) { return Value::object(infoObject(vm, s)); }

Value notImplemented(Vm& vm, const Value&, const Value*, int) {
  vm.throwError("IllegalOperationError", 2069, "The Loader class does not implement this method.");
}

Value loaderInit(Vm& vm, const Value& s, const Value*, int) {
  DisplayData* d = displayOf(vm, s);
  FlashRuntime* rt = runtimeOf(vm);
  if (d && d->name.empty() && rt) d->name = "instance" + std::to_string(++rt->instanceCount);
  Value info = newLoaderInfo(vm);
  LoaderInfoData& li = *loaderInfoOf(info);
  li.loader = s;
  li.content = Value::null();
  li.bytes = Value::null();
  if (rt && rt->ctx && rt->ctx->loads) li.loaderUrl = rt->ctx->loads->rootUrl;
  s.o->dyn.set(kInfoKey, info);
  s.o->dyn.setDontEnum(kInfoKey, true);
  return Value();
}

}  // namespace

void embeddedBytes(Vm& vm, ClassObject* cls, std::vector<uint8_t>& out) {
  FlashRuntime* rt = runtimeOf(vm);
  ClassObject* plain = vm.findClass("flash.utils.ByteArray");
  for (ClassObject* c = cls; c && c != plain; c = c->base) {
    if (const Value* v = c->dyn.find(kBinaryKey)) {
      if (const std::vector<uint8_t>* bytes = byteArrayBytes(*v)) out = *bytes;
      return;
    }
    if (!rt || !rt->movie) continue;
    for (const auto& [id, name] : rt->symbolClasses) {
      if (vm.findClass(name) != c) continue;
      size_t skip = 0;
      if (const std::vector<uint8_t>* data = binaryData(*rt->movie, id, &skip))
        out.assign(data->begin() + long(skip), data->end());
      return;
    }
  }
}

namespace {

// `newestFirst`: the player makes the movies that arrived together last to first.
void runQueue(FlashRuntime& rt, const char* key, int rounds, bool newestFirst = false) {
  Vm& vm = rt.vm;
  size_t budget = kMaxCallsPerFrame;
  for (int round = 0; round < rounds && budget > 0; ++round) {
    ArrayObject* q = queueOf(vm, key);
    if (q->items.empty()) return;
    size_t n = std::min(budget, q->items.size());
    budget -= n;
    std::vector<Value> due(q->items.begin(), q->items.begin() + long(n));
    q->items.erase(q->items.begin(), q->items.begin() + long(n));
    if (newestFirst) std::reverse(due.begin(), due.end());
    for (const Value& entry : due) {
      auto* call = entry.isObject() ? dynamic_cast<ArrayObject*>(entry.o) : nullptr;
      if (!call || call->items.empty()) continue;
      vm.guard([&] { vm.call(call->items[0], Value::null(), call->items.data() + 1, int(call->items.size() - 1)); });
    }
  }
}

}  // namespace

void runLoads(FlashRuntime& rt) { runQueue(rt, kQueueKey, kMaxLoadRounds); }

void runLoadedFrames(FlashRuntime& rt) {
  runQueue(rt, kConstructKey, 1, true);
  std::vector<Object*> all;
  rt.collectTree(rt.stage, all);
  for (Object* o : all) {
    Value info = movieInfoOf(o);
    LoaderInfoData* d = loaderInfoOf(info);
    DisplayData* dd = displayOf(rt.vm, Value::object(o));
    if (!d || !d->movie || !dd || !dd->ownTimeline || !d->movie->actionScript3()) continue;
    size_t frame = size_t(std::max(0, dd->ownTimeline->current()));
    if (frame >= d->ran.size() || d->ran[frame]) continue;
    d->ran[frame] = true;
    rt.vm.guard([&] { runLoadedFrame(rt.vm, *d, d->movie->data.frames[frame], nullptr); });
  }
}

const std::map<uint16_t, std::string>& symbolClassesOf(FlashRuntime& rt, Object* parent) {
  Object* o = parent;
  for (int guard = 0; o && guard < 100000; ++guard) {
    if (LoaderInfoData* d = loaderInfoOf(movieInfoOf(o))) return d->movie ? d->symbols : rt.symbolClasses;
    DisplayData* d = displayOf(rt.vm, Value::object(o));
    o = d ? d->parent : nullptr;
  }
  return rt.symbolClasses;
}

void installFlashLoader(Vm& vm) {
  ClassObject* container = vm.findClass("flash.display.DisplayObjectContainer");
  ClassObject* loader = vm.defineClass("flash.display", "Loader", container, nullptr, ObjKind::Plain, true);
  loader->nativeInit = loaderInit;
  vm.method(loader, "load", load, 1);
  vm.method(loader, "loadBytes", loadBytes, 1);
  vm.method(loader, "unload", unload, 0);
  vm.method(loader, "unloadAndStop", unload, 0);
  vm.method(loader, "close", close, 0);
  vm.getter(loader, "content", getContent);
  vm.getter(loader, "contentLoaderInfo", getInfo);
  for (const char* m : {"addChild", "addChildAt", "removeChild", "removeChildAt", "setChildIndex"})
    vm.method(loader, m, notImplemented, 1);
}

}  // namespace swf::avm2

// What flash.display.Loader and LoaderInfo share: a LoaderInfo's native state (the file a
// load brought and what its header says), the root movie's own LoaderInfo, and the hooks
// the runtime calls to give roots their LoaderInfo and to run a loaded movie's scripts.
//
// Design: every movie root (the player's own and each movie a Loader shows) carries its
// LoaderInfo under a hidden property, so `loaderInfo` of any display object is that of the
// root above it; a loaded movie's root is its document class over a timeline of its own
// (DisplayData::ownTimeline), so the runtime plays it as it plays a linked symbol made by a
// script. Its ABC runs in the same machine; its SymbolClass links are kept on its
// LoaderInfo, apart from the player's own movie's, since character ids repeat across files.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "swf/avm2/flash_runtime.h"
#include "swf/movie/loaded_movies.h"

namespace swf::avm2 {

struct LoaderInfoData : DispatcherData {
  Value loader;   // the Loader, null for the player's own movie
  Value content;  // the root or Bitmap, once constructed
  Value bytes;    // a ByteArray: empty while loading, the file (uncompressed) once read
  Value parameters, sharedEvents;
  std::string url, loaderUrl;  // url empty: null
  double bytesLoaded = 0, bytesTotal = 0;
  bool known = false;  // the header has been read: version, size and rate can be read
  int swfVersion = 0, actionScriptVersion = 3;
  double frameRate = 0, width = 0, height = 0;
  std::string contentType;  // empty: null
  uint32_t loadId = 0;      // the load that counts; 0: none under way
  bool ownMovie = false;    // the player's own movie's
  // A loaded movie: its data, the frames whose scripts have run and its linked classes.
  std::shared_ptr<const LoadedMovie> movie;
  std::vector<bool> ran;
  std::map<uint16_t, std::string> symbols;
  void trace(Heap& heap) override;
};

// The LoaderInfo of `v`, or null when it is none.
LoaderInfoData* loaderInfoOf(const Value& v);
Value newLoaderInfo(Vm& vm);
// The LoaderInfo a movie root carries (undefined: none), and setting it.
Value movieInfoOf(Object* root);
void setMovieInfo(Object* root, const Value& info);
// The ProgressEvent, Event, HTTPStatusEvent and IOErrorEvent a load sends.
void sendLoadEvent(Vm& vm, Object* info, const std::string& type);
void sendProgress(Vm& vm, Object* info, double loaded, double total);
void sendIoError(Vm& vm, Object* info, const std::string& text, int id);

// The root's LoaderInfo, given to it before its constructor runs, and its init and complete
// once its first frame has run.
void rootLoaderInfo(FlashRuntime& rt);
void rootLoaded(FlashRuntime& rt);
// The loads asked for during this frame arrive, at its end, as the player delivers local files.
void runLoads(FlashRuntime& rt);
// After enterFrame: the movies that arrived last frame are constructed (with their init and
// complete), then the DoABC blocks of the frames loaded movies have just reached run.
void runLoadedFrames(FlashRuntime& rt);
// The SymbolClass links of the movie `parent` belongs to (a loaded one's, or the player's).
const std::map<uint16_t, std::string>& symbolClassesOf(FlashRuntime& rt, Object* parent);
// The parameters in the query string of `url` ("a=1&b=two": a is "1", b "two").
Value queryParameters(Vm& vm, const std::string& url);
// The bytes a ByteArray holds (null for anything else), and those of the binary data
// (DefineBinaryData) a ByteArray subclass is linked to, which its instances start with.
const std::vector<uint8_t>* byteArrayBytes(const Value& v);
void embeddedBytes(Vm& vm, ClassObject* cls, std::vector<uint8_t>& out);
// A new BitmapData holding `pixels` (flash_display_bitmap.cpp).
Value newBitmapData(Vm& vm, Bitmap& pixels, bool transparent);

// DisplayObject.loaderInfo: that of the movie root above the object; null for an object no
// movie root holds.
Value displayLoaderInfo(Vm& vm, const Value& self, const Value* args, int argc);

void installFlashLoaderInfo(Vm& vm);
void installFlashLoader(Vm& vm);  // after the display classes and LoaderInfo

}  // namespace swf::avm2

// The host ports: how the engine reaches the outside world.
//
// The engine opens nothing itself. Whoever drives a Player (the movie control, swfrender,
// tests) hands it the ports it wants; a port left null means "nothing out there": trace
// output is dropped, the clock stands still, getURL and fscommand go nowhere. Other
// layers add their ports here as they need them; each is a small abstract class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace swf {

namespace text {
class DeviceFonts;
}
namespace audio {
class Mp3Port;
}  // namespace audio

// Trace output and script errors, kept apart: a movie's trace lines are its output, errors
// are the engine's remarks about the movie.
class LogPort {
 public:
  virtual ~LogPort() = default;
  virtual void trace(const std::string& line) = 0;
  virtual void scriptError(const std::string& message) = 0;
};

// Time as the movie sees it.
class ClockPort {
 public:
  virtual ~ClockPort() = default;
  // Milliseconds since the movie started (getTimer).
  virtual double millisSinceStart() = 0;
  // Milliseconds since 1970-01-01 UTC (Date), and the local zone's offset in minutes.
  virtual double millisSinceEpoch() = 0;
  virtual int timezoneOffsetMinutes() { return 0; }
};

// Requests that leave the movie: getURL and fscommand. The engine only reports them.
class NavigatorPort {
 public:
  virtual ~NavigatorPort() = default;
  virtual void getUrl(const std::string& url, const std::string& target) = 0;
  virtual void fsCommand(const std::string& command, const std::string& args) = 0;
};

// Files a movie names by URL (ImportAssets' movies, loadMovie): the host decides what a
// URL reaches; the engine reads nothing itself.
class LoaderPort {
 public:
  virtual ~LoaderPort() = default;
  // The bytes `url` names (relative to the movie), or false.
  virtual bool load(const std::string& url, std::vector<uint8_t>& out) = 0;
};

// The system clipboard, as text (copy, cut and paste in text fields; System.setClipboard).
class ClipboardPort {
 public:
  virtual ~ClipboardPort() = default;
  virtual std::string text() = 0;
  virtual void setText(const std::string& utf8) = 0;
};

// Where local shared objects live between runs. `name` is the object's path as the movie
// names it (made safe by the host); the bytes are the stored object, opaque to the host.
class StoragePort {
 public:
  virtual ~StoragePort() = default;
  virtual bool read(const std::string& name, std::vector<uint8_t>& out) = 0;
  virtual bool write(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
};

struct HostPorts {
  LoaderPort* loader = nullptr;
  audio::Mp3Port* mp3 = nullptr;  // MP3 decoding (the system's codec on Windows)
  LogPort* log = nullptr;
  ClockPort* clock = nullptr;
  NavigatorPort* navigator = nullptr;
  ClipboardPort* clipboard = nullptr;
  StoragePort* storage = nullptr;
  // Glyph outlines by face name, in place from the start: an ActionScript 3 movie lays
  // text out while it loads (its document class runs then). Player::setDeviceFonts may
  // change them later.
  std::shared_ptr<text::DeviceFonts> deviceFonts;
  // Script instructions per tick before scripts stop as runaway; 0: the player's own.
  uint64_t scriptBudget = 0;
  // The movie's own address (ActionScript 3's LoaderInfo.url), with any query string of
  // parameters; empty: unknown.
  std::string url;
};

}  // namespace swf

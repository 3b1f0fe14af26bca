// swfrender: plays a movie headlessly and writes frames as PNG files.
//
//   swfrender MOVIE [--ticks N] [--quality low|medium|high] [--size WxH] [--png OUT]
//             [--png-at TICK:OUT ...] [--wav OUT] [--trace] [--input FILE]
//
// Tick 1 shows the movie's first frame; each further tick advances the player once. The
// picture is the stage at its own size (or WxH), fitted as the player shows it. The WAV is
// what the movie played over its ticks, 44.1 kHz 16-bit stereo, exactly one frame's worth
// of samples per tick (44100 / frame rate, the fraction carried to the next tick).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "swf/audio/host/mpg123_port.h"
#include "swf/movie/player.h"
#include "swf/policy/local_paths.h"
#include "swf/text/freetype_device_fonts.h"
#include "tools/swfrender/file_storage.h"
#include "tools/swfrender/input_events.h"
#include "tools/swfrender/png_writer.h"
#include "tools/swfrender/wav_writer.h"

namespace {

struct Options {
  std::string movie;
  int ticks = 1;
  swf::Quality quality = swf::Quality::High;
  int width = 0, height = 0;  // 0: the stage's size
  std::string png;
  std::map<int, std::vector<std::string>> pngAt;
  std::string wav;
  bool trace = false;
  std::string input;    // input.json: events delivered after each tick
  std::string storage;  // shared objects' folder; empty: a scratch folder for this run
};

int usage(const char* why) {
  std::fprintf(stderr, "swfrender: %s\n", why);
  std::fprintf(stderr,
               "usage: swfrender MOVIE [--ticks N] [--quality low|medium|high] [--size WxH] [--png OUT]\n"
               "                 [--png-at TICK:OUT ...] [--wav OUT] [--trace] [--input FILE]\n"
               "                 [--storage FOLDER]\n");
  return 2;
}

bool parseInt(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < 0 || v > 1000000) return false;
  out = int(v);
  return true;
}

// Returns an error message, or empty when the arguments are good.
std::string parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--trace") {
      o.trace = true;
    } else if (a == "--input" && hasValue) {
      o.input = argv[++i];
    } else if (a == "--storage" && hasValue) {
      o.storage = argv[++i];
    } else if (a == "--ticks" && hasValue) {
      if (!parseInt(argv[++i], o.ticks) || o.ticks < 1) return "--ticks needs a number of at least 1";
    } else if (a == "--quality" && hasValue) {
      std::string q = argv[++i];
      if (q == "low")
        o.quality = swf::Quality::Low;
      else if (q == "medium")
        o.quality = swf::Quality::Medium;
      else if (q == "high")
        o.quality = swf::Quality::High;
      else
        return "--quality is low, medium or high";
    } else if (a == "--size" && hasValue) {
      std::string s = argv[++i];
      size_t x = s.find('x');
      if (x == std::string::npos || !parseInt(s.substr(0, x), o.width) || !parseInt(s.substr(x + 1), o.height) ||
          o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384)
        return "--size is WxH, each 1 to 16384";
    } else if (a == "--png" && hasValue) {
      o.png = argv[++i];
    } else if (a == "--wav" && hasValue) {
      o.wav = argv[++i];
    } else if (a == "--png-at" && hasValue) {
      std::string s = argv[++i];
      size_t colon = s.find(':');
      int tick = 0;
      if (colon == std::string::npos || !parseInt(s.substr(0, colon), tick) || tick < 1 || colon + 1 == s.size())
        return "--png-at is TICK:OUT";
      o.pngAt[tick].push_back(s.substr(colon + 1));
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown or incomplete option " + a;
    } else if (o.movie.empty()) {
      o.movie = a;
    } else {
      return "more than one movie given";
    }
  }
  if (o.movie.empty()) return "no movie given";
  if (!o.pngAt.empty()) o.ticks = std::max(o.ticks, o.pngAt.rbegin()->first);
  return {};
}

// C stdio rather than streams: reading a directory or a device must fail, not throw.
bool readFile(const std::string& path, std::vector<uint8_t>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// --trace: the movie's trace lines on stdout, one each; script errors on stderr.
class TraceLog : public swf::LogPort {
 public:
  explicit TraceLog(bool on) : on_(on) {}
  void trace(const std::string& line) override {
    if (on_) std::printf("%s\n", line.c_str());
  }
  void scriptError(const std::string& message) override {
    if (on_) std::fprintf(stderr, "swfrender: script error: %s\n", message.c_str());
  }

 private:
  bool on_;
};

// getURL goes nowhere; fscommand("quit") closes the player, as the standalone player does
// (the run ends after that tick).
class Navigator : public swf::NavigatorPort {
 public:
  void getUrl(const std::string&, const std::string&) override {}
  void fsCommand(const std::string& command, const std::string&) override {
    std::string c = command;
    for (char& ch : c) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (c == "quit") quit = true;
  }
  bool quit = false;
};

// Files a movie names, read beside the movie or below it: the same reach rules as the
// movie control's, applied to the request as if the movie's folder were a Windows one, then
// the parts that lie below it joined to the real folder.
class FileLoader : public swf::LoaderPort {
 public:
  explicit FileLoader(const std::string& movie) {
    size_t slash = movie.find_last_of('/');
    dir_ = slash == std::string::npos ? "" : movie.substr(0, slash + 1);
  }
  bool load(const std::string& url, std::vector<uint8_t>& out) override {
    static const std::string kStandIn = "C:\\movie";
    swf::policy::LocalLoad resolved = swf::policy::ResolveLocalLoad(kStandIn, url);
    if (!resolved.allowed) {
      std::fprintf(stderr, "swfrender: load of %s refused: %s\n", url.c_str(), resolved.refusal.c_str());
      return false;
    }
    std::string below = resolved.path.substr(kStandIn.size() + 1);
    for (char& c : below)
      if (c == '\\') c = '/';
    return readFile(dir_ + below, out);
  }

 private:
  std::string dir_;
};

// The movie's address as scripts see it: a file URL of the movie's name alone, so the output
// of a run does not depend on the folder it was made in (the stand-in for the real path, as
// the fixed date stands in for the clock).
std::string fileUrl(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return "file:///" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

// The clipboard of a run: starts empty; the movie and SetClipboardText events fill it.
class MemoryClipboard final : public swf::ClipboardPort {
 public:
  std::string text() override { return text_; }
  void setText(const std::string& utf8) override { text_ = utf8; }

 private:
  std::string text_;
};

MemoryClipboard& clipboard() {
  static MemoryClipboard c;
  return c;
}

// The events after a tick: up to (and past) the next Wait.
void deliverUntilWait(swf::Player& player, const std::vector<swfrender::InputEvent>& events, size_t& next) {
  using Kind = swfrender::InputEvent::Kind;
  static float lastX = 0, lastY = 0;  // where the wheel turns
  static bool moved = false;
  for (; next < events.size(); ++next) {
    const auto& e = events[next];
    // A press or release elsewhere than the mouse last was moves it there first.
    bool away = !moved || e.x != lastX || e.y != lastY;
    if (e.kind == Kind::MouseMove || e.kind == Kind::MouseDown || e.kind == Kind::MouseUp) {
      lastX = e.x;
      lastY = e.y;
      moved = true;
    }
    switch (e.kind) {
      case Kind::Wait:
        ++next;
        return;
      case Kind::MouseMove:
        player.mouseMove(e.x, e.y);
        break;
      case Kind::MouseDown:
        if (away) player.mouseMove(e.x, e.y);
        if (e.leftButton) player.mouseDown(e.x, e.y);
        break;
      case Kind::MouseUp:
        if (away) player.mouseMove(e.x, e.y);
        if (e.leftButton) player.mouseUp(e.x, e.y);
        break;
      case Kind::MouseWheel:
        player.mouseWheel(lastX, lastY, e.wheelLines);
        break;
      case Kind::FocusLost:
        player.focusLost();
        break;
      case Kind::FocusGained:
        player.focusGained();
        break;
      case Kind::KeyDown:
        player.keyDown(e.keyCode, e.charCode);
        break;
      case Kind::KeyUp:
        player.keyUp(e.keyCode, e.charCode);
        break;
      case Kind::TextInput:
        player.textInput(e.keyCode, e.charCode);
        break;
      case Kind::SetClipboard:
        clipboard().setText(e.text);
        break;
    }
  }
}

class Frames {
 public:
  Frames(swf::Player& player, const Options& o) : player_(player), quality_(o.quality) {
    swf::Rect stage = player.stage();
    width_ = o.width ? o.width : clampSide(stage.width());
    height_ = o.height ? o.height : clampSide(stage.height());
    pixels_.resize(size_t(width_) * size_t(height_));
  }

  bool write(const std::string& path) {
    player_.render({pixels_.data(), width_, height_, width_}, quality_);
    if (swfrender::writePng(path, pixels_.data(), width_, height_)) return true;
    std::fprintf(stderr, "swfrender: %s: cannot write the PNG\n", path.c_str());
    return false;
  }

 private:
  static int clampSide(int32_t twips) {
    int px = int((twips + 10) / 20);
    return px < 1 ? 1 : px > 8192 ? 8192 : px;
  }

  swf::Player& player_;
  swf::Quality quality_;
  int width_ = 1, height_ = 1;
  std::vector<uint32_t> pixels_;
};

// The movie's sound, one tick at a time.
class Sound {
 public:
  explicit Sound(swf::Player& player) : player_(player) {
    float fps = player.frameRate();
    rate_ = fps > 0 ? double(fps) : 12.0;  // as the movie control treats a rate of 0
  }

  bool open(const std::string& path) {
    writing_ = true;
    if (wav_.open(path)) return true;
    std::fprintf(stderr, "swfrender: %s: cannot write the WAV\n", path.c_str());
    return false;
  }

  // The samples from the end of tick - 1 to the end of tick, whole samples, rounding down.
  // Mixed even when not written: sounds advance and end as they would on a device.
  bool playTick(int tick) {
    auto end = [this](int t) { return size_t(double(t) * 44100.0 / rate_); };
    size_t frames = end(tick) - end(tick - 1);
    buffer_.resize(frames * 2);
    player_.mixAudio(buffer_.data(), frames);
    return !writing_ || wav_.append(buffer_.data(), frames);
  }

  bool close(const std::string& path) {
    if (wav_.close()) return true;
    std::fprintf(stderr, "swfrender: %s: cannot write the WAV\n", path.c_str());
    return false;
  }

 private:
  swf::Player& player_;
  double rate_ = 12;
  bool writing_ = false;
  swfrender::WavWriter wav_;
  std::vector<int16_t> buffer_;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string bad = parseArgs(argc, argv, o);
  if (!bad.empty()) return usage(bad.c_str());

  std::vector<uint8_t> bytes;
  if (!readFile(o.movie, bytes)) {
    std::fprintf(stderr, "swfrender: %s: cannot read the file\n", o.movie.c_str());
    return 1;
  }
  std::string error;
  swf::audio::Mpg123Port mp3;
  TraceLog log(o.trace);
  swf::HostPorts ports;
  ports.log = &log;
  FileLoader loader(o.movie);
  ports.loader = &loader;
  ports.url = fileUrl(o.movie);
  ports.mp3 = &mp3;
  swfrender::FileStorage storage(o.storage);
  ports.storage = &storage;
  ports.clipboard = &clipboard();
  ports.deviceFonts = swf::text::makeFreeTypeDeviceFonts();
  Navigator navigator;
  ports.navigator = &navigator;
  auto player = swf::Player::load(bytes.data(), bytes.size(), &error, ports);
  if (!player) {
    std::fprintf(stderr, "swfrender: %s: %s\n", o.movie.c_str(), error.empty() ? "not a movie" : error.c_str());
    return 1;
  }

  Sound sound(*player);
  if (!o.wav.empty() && !sound.open(o.wav)) return 1;
  std::vector<swfrender::InputEvent> events;
  if (!o.input.empty()) {
    std::vector<uint8_t> json;
    std::string why;
    if (!readFile(o.input, json) || !swfrender::parseInputEvents(std::string(json.begin(), json.end()), events, &why)) {
      std::fprintf(stderr, "swfrender: %s: %s\n", o.input.c_str(), why.empty() ? "cannot read the file" : why.c_str());
      return 1;
    }
  }
  size_t nextEvent = 0;
  player->setKeysType(false);  // input.json types through its TextInput events alone

  Frames frames(*player, o);
  bool ok = true;
  for (int tick = 1; tick <= o.ticks; ++tick) {
    if (navigator.quit) break;
    if (tick > 1) player->tick();
    ok = sound.playTick(tick) && ok;
    deliverUntilWait(*player, events, nextEvent);
    auto it = o.pngAt.find(tick);
    if (it == o.pngAt.end()) continue;
    for (const auto& path : it->second) ok = frames.write(path) && ok;
  }
  if (!o.png.empty()) ok = frames.write(o.png) && ok;
  if (!o.wav.empty()) {
    ok = sound.close(o.wav) && ok;
    for (const auto& what : player->soundProblems())
      std::fprintf(stderr, "swfrender: %s: %s\n", o.movie.c_str(), what.c_str());
  }
  // Scripts are not run yet, so there is no trace output to print.
  std::fflush(stdout);
  return ok ? 0 : 1;
}

// What a movie in the control reaches outside itself, and nothing more:
//   loader     files below the movie's own folder (the engine's reach rules decide; a
//              refusal is logged and the load fails as in the player), read whole, capped;
//   navigator  getURL to http:, https: and mailto: opens the user's browser or mail program;
//              every other address (file:, javascript:, programs) is refused and logged;
//              fscommand is logged and handed to the host's handler;
//   log        trace output and script errors go to the debugger's output;
//   storage    shared objects in a folder of the movie's own under the user's application
//              data (Reelpack\SharedObjects\<movie file name>), names checked, total capped;
//   clipboard  the system clipboard, as Unicode text;
//   mp3        not given yet: MP3 sounds stay silent;
//   clock      the engine's own (one frame per tick).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/host.h"

namespace moviecontrol {

class MoviePorts {
 public:
  using CommandHandler = std::function<void(const std::string& command, const std::string& args)>;
  // `moviePath` is the movie file's full path (UTF-8); `onCommand` hears fscommands.
  explicit MoviePorts(const std::string& moviePath, CommandHandler onCommand = {});
  ~MoviePorts();
  const swf::HostPorts& Ports() const { return ports_; }

 private:
  class Loader;
  class Navigator;
  class Log;
  class Storage;
  class Clipboard;
  std::unique_ptr<Loader> loader_;
  std::unique_ptr<Navigator> navigator_;
  std::unique_ptr<Log> log_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<Clipboard> clipboard_;
  swf::HostPorts ports_;
};

// The folder where the movie at `moviePath` keeps its shared objects.
std::string SharedObjectFolder(const std::string& moviePath);

// Reads a file a movie asked for, if the reach rules let it: the bytes, or false. Exposed for
// tests.
bool LoadForMovie(const std::string& movieFolder, const std::string& request, std::vector<uint8_t>& out,
                  std::string* refusal = nullptr);

}  // namespace moviecontrol

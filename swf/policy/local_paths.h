// Where a movie may read: the files of its own folder and below it, nothing else.
//
// Design: every local load a movie asks for (loadMovie, MovieClipLoader, LoadVars,
// XML.load, loadSound, Loader, URLLoader, Sound.load, ImportAssets) reaches the host's
// loader port as the text the movie wrote. Before anything is opened, that text is
// resolved here against the movie's folder, with Windows' rules whatever the platform,
// since the programs run there: both separators, drive letters, UNC and device paths.
// A request is refused when it would leave the folder (a ".." above it, an absolute path
// elsewhere, a drive-relative or rooted path), when it names another machine (a UNC path
// such as \\host\share, which would send the user's Windows credentials to that host), a
// device (CON, NUL, COM1, ... in any part, with any extension), an alternate data stream,
// or a name Windows would silently change (trailing dots or spaces), when it carries a NUL,
// when it is too long, and when it is a URL of any scheme but file:. What is allowed is
// returned as a path inside the folder, built only from the request's own parts.
#pragma once

#include <cstddef>
#include <string>

namespace swf::policy {

// Longest request looked at, and longest path handed to the host.
constexpr size_t kMaxRequestLength = 2048;
constexpr size_t kMaxPathLength = 32000;

struct LocalLoad {
  bool allowed = false;
  std::string path;     // when allowed: the movie's folder, "\", the request's parts joined by "\"
  std::string refusal;  // when refused: why, for the host's log
};

// `movieFolder` is the absolute folder of the playing movie ("C:\Games\Foo", with either
// separator, with or without a trailing one); `request` is what the movie asked for.
LocalLoad ResolveLocalLoad(const std::string& movieFolder, const std::string& request);

}  // namespace swf::policy

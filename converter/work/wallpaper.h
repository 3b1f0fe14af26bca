// The desktop wallpaper of the current user, set from a captured bitmap.
//
// The bitmap beside the movie is temporary (the command deletes it), so the wallpaper is a
// copy of it in the program's own folder under the user's application data: the registry
// value "WallPaper" names that copy and the system is told that path, so the wallpaper
// survives the next sign-in.
#pragma once

#include <string>

namespace work {

// The program's folder under the user's application data (%APPDATA%\Glintora), without a
// trailing "\"; created when missing. Throws std::runtime_error when there is none.
std::string WallpaperFolder();

// Copies `bitmapPath` into `keepFolder` under its own file name, writes "TileWallPaper" and
// "WallPaperStyle" ("0": centred, not tiled) and "WallPaper" (the copy's path) under
// HKEY_CURRENT_USER "Control Panel\Desktop" when that key opens (it is never created), and
// asks the system to show the copy, broadcasting the change. Returns the copy's path.
// Throws std::runtime_error when the copy or a registry write fails; then the system is not
// called.
std::string SetWallpaper(const std::string& bitmapPath, const std::string& keepFolder);

}  // namespace work

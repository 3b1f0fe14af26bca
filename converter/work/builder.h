// The projector and screen-saver builder. A template executable from the converter's own
// folder is copied byte for byte beside the movie, under the movie's name with ".exe" or
// ".scr", and the movie and its trailer are appended to the copy. The converter never looks
// inside a template: a missing one shows only as a failed copy.
//
// Each operation takes everything it depends on explicitly, so it runs without the main
// window: the template folder, the radio choice (read at the moment of each build, so a
// batch takes the form chosen at that time), the Windows directory and the dialog seam
// that shows (or, in tests, records) every box.
#pragma once

#include <functional>
#include <string>

#include "forms/dialogs.h"

namespace work {

// The two radio buttons of the projector page, as they are now.
struct PlayerForm {
  bool rectangle = false;
  bool ellipse = false;
};

struct BuildContext {
  // The converter's folder, with its trailing "\".
  std::string templateFolder;
  std::function<PlayerForm()> playerForm;
  // Where a screen saver's second copy goes.
  std::string windowsDir;
  forms::DialogSeam* dialogs = nullptr;
};

// The templates in the converter's folder.
inline constexpr char kRectangleTemplate[] = "boxplay.exe";
inline constexpr char kEllipseTemplate[] = "flash.exe";
inline constexpr char kScreenSaverTemplate[] = "dozeward.exe";

// True when the projector beside the movie was written completely. Shows its own box for a
// missing movie and for a failed append (after deleting the partial output); a failed
// template copy returns false silently.
bool MakeProjector(const std::string& moviePath, const BuildContext& context);

// As MakeProjector with "dozeward.exe" and ".scr"; on success the screen saver is also
// copied into the Windows directory, and a failure of that copy is ignored.
bool MakeScreenSaver(const std::string& moviePath, const BuildContext& context);

enum class BuildTarget { Projector, ScreenSaver };

// Builds every file that `pattern` (a folder, "\" and a mask) matches, in the order the
// system lists them; folders are skipped, not entered. A missing folder is reported with a
// plain dialog; each failed build is followed by a box of its own.
void ConvertFolder(const std::string& pattern, BuildTarget target, const BuildContext& context);

// The Windows directory as the system reports it (normally without a trailing "\"); empty
// when the call fails.
std::string GetWindowsDir();

// The converter's own folder, with its trailing "\".
std::string ProgramFolder();

}  // namespace work

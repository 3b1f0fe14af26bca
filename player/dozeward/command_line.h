// How the system starts a screen saver: "/s" to run it, "/c" or nothing at all for its
// settings (the system runs it without arguments when the user chooses "Settings"),
// "/p <window>" for the small preview in the display settings. The letter is
// case-insensitive, '-' may stand for '/', and a window handle may follow after ':' or
// spaces.
#pragma once

#include <cstdint>
#include <string>

namespace dozeward {

enum class Mode { Run, Configure, Preview };

struct Command {
  Mode mode = Mode::Run;
  // The window handle given with the switch, as a number; 0 when none was given.
  uintptr_t window = 0;
};

// Parses the arguments part of the command line (without the program's own name). An
// unknown switch opens the settings box rather than taking over the screen.
Command ParseCommand(const std::wstring& arguments);

}  // namespace dozeward

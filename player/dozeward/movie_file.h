// How the screen saver hands its appended movie to the control. The system runs a screen
// saver from the Windows directory, where a program without elevation cannot create files,
// so the movie goes through a file of a unique name in the user's temporary folder, which
// is deleted as soon as the control has read it, whatever happened.
#pragma once

#include <string>

#include "moviecontrol/shockwave_flash.h"

namespace dozeward {

// A new, empty file of a unique name in the user's temporary folder; empty when none can
// be made.
std::string UniqueTempFile();

// Extracts the movie appended to `exePath` and sets it as the control's movie. False when
// there is no movie or the control refuses it (a payload that is not a movie): the control
// then keeps no movie. Never throws for the movie's sake and never leaves the file behind.
bool LoadAppendedMovie(moviecontrol::TShockwaveFlash& control, const std::string& exePath);

}  // namespace dozeward

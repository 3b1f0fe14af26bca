// What both player templates do while their window is being created: find the movie
// appended to their own executable, hand it to the movie control through a temporary file
// beside the executable, fit the window to the control, and delete the file again.
#pragma once

#include <string>

#include "forms/form.h"
#include "forms/movie_host.h"

namespace player {

// The executable's path with its extension replaced by ".QXM". The extension runs from the
// last dot of the file-name part to the end; a name without one gets ".QXM" appended.
std::string TempMovieName(const std::string& exePath);

// The running executable's full path (UTF-8).
std::string OwnExecutablePath();

// Extracts the movie appended to `exePath`, sets it as the control's movie, shrinks the
// form's client area to the control and deletes the temporary file. Without a movie nothing
// changes. An error of the control propagates and leaves the temporary file where it is.
void LoadOwnMovie(forms::Form& form, forms::MovieHost& movie, const std::string& exePath);

}  // namespace player

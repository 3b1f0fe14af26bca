// The boxes of the converter's commands, shown through the dialog seam they are given: the
// plain dialog (the seam's ShowMessage), the information box (owned by the application
// window, caption "information") and the prompt box (no owner, so no window is disabled
// while it is open; caption "prompt"); both boxes carry the information icon.
#pragma once

#include <optional>
#include <string>

#include "forms/dialogs.h"

namespace work {

void InformationBox(forms::DialogSeam& dialogs, const std::string& text);
void PromptBox(forms::DialogSeam& dialogs, const std::string& text);

// The selected-movie check of the single-movie commands, given the path of a list's first
// selected entry (none when nothing is selected): that path when it names a movie (see
// converter::HasMovieSuffix); otherwise "Please select a flash file!" in a plain dialog
// (no selection) or a prompt box (not a movie), and no result.
std::optional<std::string> CheckSelectedMovie(const std::optional<std::string>& firstSelected,
                                              forms::DialogSeam& dialogs);

}  // namespace work

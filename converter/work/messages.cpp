/*
 * Shows the information box, the prompt box and the plain dialog through the given seam, and
 * chooses which of them the selected-movie check raises.
 */
#include "converter/work/messages.h"

#include "converter/selected_movie.h"
#include "converter/work/texts.h"
#include "forms/application.h"

namespace work {

void InformationBox(forms::DialogSeam& dialogs, const std::string& text) {
  dialogs.Box(forms::App().Handle(), text, "information", MB_ICONINFORMATION);
}

void PromptBox(forms::DialogSeam& dialogs, const std::string& text) {
  dialogs.Box(nullptr, text, "prompt", MB_ICONINFORMATION);
}

std::optional<std::string> CheckSelectedMovie(const std::optional<std::string>& firstSelected,
                                              forms::DialogSeam& dialogs) {
  if (!firstSelected) {
    dialogs.ShowMessage(kSelectMovie);
    return std::nullopt;
  }
  // The suffix rule is converter::HasMovieSuffix's own: the tests find "introswf" accepted and
  // "intro.Swf" refused.
  if (!converter::HasMovieSuffix(*firstSelected)) {
    PromptBox(dialogs, kSelectMovie);
    return std::nullopt;
  }
  return firstSelected;
}

}  // namespace work

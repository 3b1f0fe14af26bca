// The order Tab moves the focus in.
//
// Design: the candidates are the visible objects that take the focus from the keyboard: a
// clip or button whose tabEnabled is true, a button or a clip acting as one (button events)
// whose tabEnabled is unset, an input text field; a clip whose tabChildren is false hides
// its children. When any candidate has a tabIndex, only those that have one take part, in
// the order of their indexes; otherwise the order follows the position on the stage: top
// to bottom by the top edge of each object's box, then left to right, and of objects at
// the same position only the first in display order takes part.
#pragma once

#include <optional>
#include <vector>

#include "swf/display/input_router.h"

namespace swf::display {

// What scripts say about an object's place in the order; unset when they say nothing.
struct TabProperties {
  std::optional<bool> tabEnabled;
  std::optional<double> tabIndex;
  bool tabChildren = true;
  // A clip that names a button event (even one set to undefined) is in the order by default.
  bool buttonEvents = false;
};

class TabScripts {
 public:
  virtual ~TabScripts() = default;
  virtual TabProperties tabProperties(const ObjectRef& obj) = 0;
};

std::vector<ObjectRef> tabOrder(Timeline& root, CharacterLibrary& lib, InputScripts& input, TabScripts& tab);
// The object after `current` (before it when `backwards`) in `order`, wrapping around; the
// first (last) when `current` is not in it; empty when the order is.
ObjectRef nextInOrder(const std::vector<ObjectRef>& order, const ObjectRef& current, bool backwards);

}  // namespace swf::display

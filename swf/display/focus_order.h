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

// One object that may take part in the order, as either script machine sees it: where its
// box's top-left corner stands on the stage (twips) and what its properties make of it.
struct TabCandidate {
  double x = 0, y = 0;
  std::optional<double> tabIndex;
  bool automatic = false;  // taken when no object has a tabIndex
  bool indexed = false;    // taken when some object has one (and this one has too)
};
// The candidates (given in display order) that take part, as indexes into `all`, in order.
std::vector<size_t> orderCandidates(const std::vector<TabCandidate>& all);

std::vector<ObjectRef> tabOrder(Timeline& root, CharacterLibrary& lib, InputScripts& input, TabScripts& tab);
// The object after `current` (before it when `backwards`) in `order`, wrapping around; the
// first (last) when `current` is not in it; empty when the order is.
ObjectRef nextInOrder(const std::vector<ObjectRef>& order, const ObjectRef& current, bool backwards);

}  // namespace swf::display

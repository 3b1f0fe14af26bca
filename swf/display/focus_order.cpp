#include "swf/display/focus_order.h"

#include <algorithm>
#include <cmath>

#include "swf/display/hit_test.h"
#include "swf/text/text_field.h"

namespace swf::display {
namespace {

struct Candidate {
  ObjectRef ref;
  Box box;
  std::optional<double> tabIndex;
  size_t order = 0;        // display order, the last tie-breaker
  bool automatic = false;  // taken when no object has a tabIndex
  bool indexed = false;    // taken when some object has one (and this one has too)
};

bool inputText(CharacterLibrary& lib, const DisplayObject& obj) {
  if (obj.field) return obj.field->editable;  // scripts may have changed its type
  const Character* c = lib.character(obj.place.characterId);
  auto* def = c ? std::get_if<EditTextDef>(&c->def) : nullptr;
  return def && !def->readOnly;
}

struct Collector {
  CharacterLibrary& lib;
  InputScripts& input;
  TabScripts& tab;
  std::vector<Candidate> out;

  void visit(Timeline& t, const Matrix& m, int nesting) {
    if (nesting > kMaxSpriteNesting) return;
    for (auto& [depth, obj] : t.objects()) {
      if (!obj.place.visible || obj.place.clipDepth) continue;
      Matrix cm = m * obj.place.matrix;
      ObjectRef ref = ObjectRef::child(t, depth, obj);
      TabProperties p = tab.tabProperties(ref);
      bool byDefault = false;
      if (obj.kind == CharacterKind::Button)
        byDefault = true;
      else if (obj.timeline)
        byDefault = p.buttonEvents || input.handlesMouse(*obj.timeline);
      else if (obj.kind == CharacterKind::EditText)
        byDefault = inputText(lib, obj);
      // Only an input field takes the focus from Tab, whatever its tabEnabled says; an
      // index lets in any other object that tabEnabled does not keep out.
      bool field = obj.kind == CharacterKind::EditText;
      bool automatic = field ? byDefault && p.tabEnabled.value_or(true) : p.tabEnabled.value_or(byDefault);
      bool indexed = p.tabIndex && (field ? automatic : p.tabEnabled.value_or(true));
      if (automatic || indexed)
        out.push_back({ref, boundsOf(lib, obj, cm), p.tabIndex, out.size(), automatic, indexed});
      if (obj.timeline && obj.kind != CharacterKind::Button && p.tabChildren) visit(*obj.timeline, cm, nesting + 1);
    }
  }
};

}  // namespace

std::vector<ObjectRef> tabOrder(Timeline& root, CharacterLibrary& lib, InputScripts& input, TabScripts& tab) {
  Collector c{lib, input, tab, {}};
  if (tab.tabProperties(ObjectRef::of(root)).tabChildren) c.visit(root, toStage(root), 0);
  std::vector<Candidate>& all = c.out;
  bool custom = std::any_of(all.begin(), all.end(), [](const Candidate& x) { return x.tabIndex.has_value(); });
  if (custom) {
    all.erase(std::remove_if(all.begin(), all.end(), [](const Candidate& x) { return !x.indexed; }), all.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const Candidate& a, const Candidate& b) { return *a.tabIndex < *b.tabIndex; });
  } else {
    all.erase(std::remove_if(all.begin(), all.end(), [](const Candidate& x) { return !x.automatic; }), all.end());
    // Positions in whole twips, as the player keeps them.
    auto y = [](const Candidate& c) { return c.box.empty() ? 0 : std::round(c.box.ymin); };
    auto x = [](const Candidate& c) { return c.box.empty() ? 0 : std::round(c.box.xmin); };
    std::stable_sort(all.begin(), all.end(), [&](const Candidate& a, const Candidate& b) {
      if (y(a) != y(b)) return y(a) < y(b);
      return x(a) < x(b);
    });
    // Tab goes to the next position strictly after the current one: of objects at one
    // position, only the first in display order is ever reached.
    all.erase(std::unique(all.begin(), all.end(),
                          [&](const Candidate& a, const Candidate& b) { return y(a) == y(b) && x(a) == x(b); }),
              all.end());
  }
  std::vector<ObjectRef> order;
  for (auto& x : all) order.push_back(x.ref);
  return order;
}

ObjectRef nextInOrder(const std::vector<ObjectRef>& order, const ObjectRef& current, bool backwards) {
  if (order.empty()) return {};
  auto it = std::find(order.begin(), order.end(), current);
  if (it == order.end()) return backwards ? order.back() : order.front();
  size_t i = size_t(it - order.begin());
  size_t n = order.size();
  return order[backwards ? (i + n - 1) % n : (i + 1) % n];
}

}  // namespace swf::display

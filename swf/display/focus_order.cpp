/*
 * Works out the order in which Tab moves the focus. Collector walks the display tree in depth
 * order. It asks TabScripts for each object's properties, decides whether the object is taken with
 * or without tab indexes, and records its stage box. orderCandidates picks index order when any
 * candidate has a tabIndex, and position order otherwise. tabOrder joins the two steps, and
 * nextInOrder steps through the result cyclically.
 */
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
  bool automatic = false, indexed = false;  // as in TabCandidate
};

bool inputText(CharacterLibrary& lib, const DisplayObject& obj) {
  // A live field's editable flag takes precedence over its definition.
  if (obj.field) return obj.field->editable;  // scripts may have changed its type
  const Character* c = lib.character(obj.place.characterId);
  auto* def = c ? std::get_if<EditTextDef>(&c->def) : nullptr;
  // A missing character, or one that is not an edit text, is not input text.
  return def && !def->readOnly;
}

struct Collector {
  CharacterLibrary& lib;
  InputScripts& input;
  TabScripts& tab;
  std::vector<Candidate> out;

  void visit(Timeline& t, const Matrix& m, int nesting) {
    if (nesting > kMaxSpriteNesting) return;
    // The objects come in ascending depth, so out is in display order, which the stable sorts keep
    // for ties.
    for (auto& [depth, obj] : t.objects()) {
      // Invisible objects and masks are skipped together with all their children.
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
      // Example: a clip whose tabEnabled is unset and that has no button events is not taken; an
      // input field with tabEnabled false is not taken either.
      bool automatic = field ? byDefault && p.tabEnabled.value_or(true) : p.tabEnabled.value_or(byDefault);
      // An object counts as indexed only with a tabIndex; a field also needs to be taken
      // automatically.
      bool indexed = p.tabIndex && (field ? automatic : p.tabEnabled.value_or(true));
      if (automatic || indexed) out.push_back({ref, boundsOf(lib, obj, cm), p.tabIndex, automatic, indexed});
      // A button's children are never visited, and a clip's children only when its tabChildren is
      // true.
      if (obj.timeline && obj.kind != CharacterKind::Button && p.tabChildren) visit(*obj.timeline, cm, nesting + 1);
    }
  }
};

}  // namespace

std::vector<size_t> orderCandidates(const std::vector<TabCandidate>& all) {
  std::vector<size_t> order;
  bool custom = std::any_of(all.begin(), all.end(), [](const TabCandidate& x) { return x.tabIndex.has_value(); });
  for (size_t i = 0; i < all.size(); ++i)
    if (custom ? all[i].indexed : all[i].automatic) order.push_back(i);
  if (custom) {
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return *all[a].tabIndex < *all[b].tabIndex; });
    return order;
  }
  // Positions in whole twips, as the player keeps them.
  auto y = [&](size_t i) { return std::round(all[i].y); };
  auto x = [&](size_t i) { return std::round(all[i].x); };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (y(a) != y(b)) return y(a) < y(b);
    return x(a) < x(b);
  });
  // Tab goes to the next position strictly after the current one: of objects at one
  // position, only the first in display order is ever reached.
  order.erase(std::unique(order.begin(), order.end(), [&](size_t a, size_t b) { return y(a) == y(b) && x(a) == x(b); }),
              order.end());
  return order;
}

std::vector<ObjectRef> tabOrder(Timeline& root, CharacterLibrary& lib, InputScripts& input, TabScripts& tab) {
  Collector c{lib, input, tab, {}};
  // When the root's tabChildren is false, the order is empty.
  if (tab.tabProperties(ObjectRef::of(root)).tabChildren) c.visit(root, toStage(root), 0);
  std::vector<TabCandidate> candidates;
  for (const Candidate& x : c.out)
    candidates.push_back(
        {x.box.empty() ? 0 : x.box.xmin, x.box.empty() ? 0 : x.box.ymin, x.tabIndex, x.automatic, x.indexed});
  std::vector<ObjectRef> order;
  for (size_t i : orderCandidates(candidates)) order.push_back(c.out[i].ref);
  return order;
}

ObjectRef nextInOrder(const std::vector<ObjectRef>& order, const ObjectRef& current, bool backwards) {
  if (order.empty()) return {};
  auto it = std::find(order.begin(), order.end(), current);
  if (it == order.end()) return backwards ? order.back() : order.front();
  size_t i = size_t(it - order.begin());
  size_t n = order.size();
  // Adding n - 1 steps back without unsigned underflow when i is 0.
  return order[backwards ? (i + n - 1) % n : (i + 1) % n];
}

}  // namespace swf::display

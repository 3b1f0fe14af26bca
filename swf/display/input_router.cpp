/*
 * Finds what the mouse is over and walks the hovered, pressed and menu objects through button
 * transitions. `pick` searches the display list from the root with the hit tests of hit_test.h.
 * `mouseMove`, `mouseDown`, `mouseUp`, `refresh` and `hoverByKeyboard` change `hovered_`,
 * `pressed_`, `pressedState_` and `menuOver_`, and pass each transition to `move`. `move` shows a
 * button's state, plays its sound and tells the scripts. A drag moves its clip before each pick,
 * and the drop target is kept per dragged clip after the drag ends.
 */
#include "swf/display/input_router.h"

#include "swf/display/hit_test.h"
#include "swf/text/text_field.h"

namespace swf::display {
namespace {

// True when any span of the field's content has a non-empty url.
bool hasLinks(const text::TextField& f) {
  for (const auto& span : f.content().spans)
    if (!span.format.url.empty()) return true;
  return false;
}

}  // namespace

// A hitArea clip is tested with its own stage matrix rather than `m`, because it can sit anywhere
// in the tree.
bool InputRouter::clipHit(Timeline& clip, const Matrix& m, double x, double y) const {
  if (Timeline* area = scripts_->hitArea(clip)) return hitChildren(*ctx_.library, *area, toStage(*area), x, y, true);
  return hitChildren(*ctx_.library, clip, m, x, y, true);
}

ObjectRef InputRouter::pickIn(Timeline& t, const Matrix& m, double x, double y, int nesting) const {
  // Past the nesting bound, nothing is found in this branch.
  if (nesting > kMaxSpriteNesting) return {};
  CharacterLibrary& lib = *ctx_.library;
  // Highest depth first, so the first object that is found and not masked out is the topmost.
  for (auto it = t.objects().rbegin(); it != t.objects().rend(); ++it) {
    DisplayObject& obj = it->second;
    // Mask layers are never picked themselves; they only act through maskedOut below.
    if (obj.place.clipDepth || !obj.place.visible) continue;
    Matrix cm = m * obj.place.matrix;
    ObjectRef found;
    if (obj.kind == CharacterKind::Button && obj.timeline) {
      // A button inside a button's state is reached before the one that holds it.
      found = pickIn(*obj.timeline, cm, x, y, nesting + 1);
      // Inner buttons come first; the button itself is then hit by its hit state, because `shown`
      // defaults to false.
      if (found.empty() && hitObject(lib, obj, cm, x, y)) found = ObjectRef::of(*obj.timeline);
    } else if (obj.timeline) {
      Timeline& clip = *obj.timeline;
      // A clip that handles button events takes the press before any child; other clips are only
      // searched through. A shape without a timeline is never picked, so it blocks nothing below
      // it.
      if (scripts_->handlesMouse(clip) && clipHit(clip, cm, x, y))
        found = ObjectRef::of(clip);
      else
        found = pickIn(clip, cm, x, y, nesting + 1);
    } else if (obj.kind == CharacterKind::EditText) {
      const Character* c = lib.character(obj.place.characterId);
      auto* def = c ? std::get_if<EditTextDef>(&c->def) : nullptr;
      // A field that cannot be selected still takes presses on its links.
      bool pressable = obj.field ? obj.field->selectable || hasLinks(*obj.field) : def && !def->noSelect;
      // A text field has no timeline, so it is known by its place, which makes `self` null (see
      // textAt).
      if (def && pressable && hitObject(lib, obj, cm, x, y)) found = ObjectRef::child(t, it->first, obj);
    }
    // The mask test uses the parent's matrix `m`, not `cm`. A hit under a mask that misses the
    // point falls through to lower depths.
    if (!found.empty() && !maskedOut(lib, t, it->first, m, x, y)) return found;
  }
  return {};
}

ObjectRef InputRouter::pick(double x, double y) const {
  if (!scripts_ || !ctx_.library) return {};
  Matrix m = toStage(root_);
  // The root in button mode is picked only when no interactive child is under the point.
  if (scripts_->handlesMouse(root_) && hitChildren(*ctx_.library, root_, m, x, y, true)) {
    // The root in button mode still leaves its interactive children theirs.
    ObjectRef inner = pickIn(root_, m, x, y, 0);
    return inner.empty() ? ObjectRef::of(root_) : inner;
  }
  return pickIn(root_, m, x, y, 0);
}

// Only refs built by ObjectRef::child without a timeline (text fields here) have no `self`.
bool InputRouter::textAt(const ObjectRef& r) const { return !r.empty() && !r.self; }

bool InputRouter::handAt(double x, double y) const {
  ObjectRef r = pick(x, y);
  Timeline* t = r.timeline();
  return t && scripts_->inputEnabled(*t) && scripts_->useHandCursor(*t);
}

bool InputRouter::pressableAt(double x, double y) const {
  ObjectRef r = pick(x, y);
  Timeline* t = r.timeline();
  return textAt(r) || (t && scripts_->inputEnabled(*t));
}

void InputRouter::move(const ObjectRef& obj, Transition t, MouseState to) {
  Timeline* tl = obj.timeline();
  // A disabled object stays the mouse's, but nothing happens to it.
  if (!tl || !scripts_->inputEnabled(*tl)) return;
  // Only buttons show a state or play a sound; clips acting as buttons only hear the transition.
  if (DisplayObject* self = tl->self; self && self->kind == CharacterKind::Button) {
    showButtonState(*self, shownFor(to, scripts_->trackAsMenu(*tl)), ctx_);
    if (sound_) sound_->buttonTransition(self->place.characterId, t);
  }
  scripts_->mouseTransition(*tl, t);
}

// A button placed again where the mouse's object was shows the state that object had.
void InputRouter::sync(const ObjectRef& obj, MouseState s) {
  DisplayObject* o = obj.get();
  if (!o || o->kind != CharacterKind::Button || !o->timeline) return;
  ShownState shown = shownFor(s, scripts_->trackAsMenu(*o->timeline));
  // The button is redrawn only when the state it shows differs.
  if (o->buttonShown != uint8_t(shown)) showButtonState(*o, shown, ctx_);
}

void InputRouter::hoverByKeyboard(const ObjectRef& obj) {
  // Even the object already hovered rolls out and over again.
  if (down_) return;
  ObjectRef old = hovered_;
  hovered_ = obj;
  if (old.alive()) move(old, Transition::OverUpToIdle, MouseState::Idle);
  if (obj.timeline()) move(obj, Transition::IdleToOverUp, MouseState::OverUp);
}

void InputRouter::mouseMove(double x, double y) {
  // An unchanged position is skipped only with the mouse up; while it is down, each move is routed
  // again.
  if (x == x_ && y == y_ && !down_) return;
  x_ = x;
  y_ = y;
  if (!scripts_) return;
  if (drag_) {
    // The dragged clip moves before the pick, so the pick and the drop target see its new place.
    followMouse(*drag_, x, y);
    updateDrop();
  }
  ObjectRef target = pick(x, y);
  lastPick_ = target;
  update(target);
}

// After a frame the still mouse may be over something else (an object shown, hidden,
// disabled or moved); a button that Tab made hovered keeps that until the mouse moves.
void InputRouter::refresh() {
  if (!scripts_) return;
  ObjectRef target = pick(x_, y_);
  // A ref equal by place that was re-placed in between still counts as unchanged, unless its
  // liveness changed.
  if (target == lastPick_ && target.alive() == lastPick_.alive()) return;
  lastPick_ = target;
  update(target);
}

void InputRouter::update(const ObjectRef& target) {
  // A pressed button placed again shows the pressed state again.
  if (pressed_.alive()) sync(pressed_, pressedState_);
  if (!down_) {
    if (target == hovered_ && hovered_.alive()) {
      sync(hovered_, MouseState::OverUp);
      return;
    }
    ObjectRef old = hovered_;
    hovered_ = target;
    if (old.alive()) move(old, Transition::OverUpToIdle, MouseState::Idle);
    if (target.timeline()) move(target, Transition::IdleToOverUp, MouseState::OverUp);
    return;
  }
  if (pressed_.alive()) {
    Timeline* p = pressed_.timeline();
    bool menu = p && scripts_->trackAsMenu(*p);
    // For example, press a button and leave it: OverDown becomes OutDown (dragOut); come back:
    // OverDown (dragOver). A menu button drops to Idle instead and re-enters Idle→OverDown.
    if (target == pressed_ && pressedState_ == MouseState::OutDown) {
      pressedState_ = MouseState::OverDown;
      move(pressed_, Transition::OutDownToOverDown, MouseState::OverDown);
    } else if (target != pressed_ && pressedState_ == MouseState::OverDown) {
      pressedState_ = menu ? MouseState::Idle : MouseState::OutDown;
      move(pressed_, menu ? Transition::OverDownToIdle : Transition::OverDownToOutDown, pressedState_);
    } else if (target == pressed_ && pressedState_ == MouseState::Idle) {
      pressedState_ = MouseState::OverDown;
      move(pressed_, Transition::IdleToOverDown, MouseState::OverDown);
    }
  }
  // A menu button entered with the mouse down takes the press; the one it replaces goes back to
  // Idle.
  if (target != menuOver_ && target != pressed_) {
    if (menuOver_.alive()) move(menuOver_, Transition::OverDownToIdle, MouseState::Idle);
    menuOver_ = {};
    Timeline* t = target.timeline();
    if (t && scripts_->trackAsMenu(*t)) {
      menuOver_ = target;
      move(target, Transition::IdleToOverDown, MouseState::OverDown);
    }
  }
}

void InputRouter::mouseDown(double x, double y) {
  if (!scripts_) return;
  // The move comes first so that hover and drag are up to date before `down_` is set.
  mouseMove(x, y);
  down_ = true;
  ObjectRef target = pick(x, y);
  scripts_->mousePressed(target);
  hovered_ = {};
  // Only objects with a timeline become pressed; a pressed text field is reported to the scripts
  // but gets no transitions.
  pressed_ = target.timeline() ? target : ObjectRef{};
  pressedState_ = MouseState::Idle;
  if (!pressed_.empty()) {
    pressedState_ = MouseState::OverDown;
    move(pressed_, Transition::OverUpToOverDown, MouseState::OverDown);
  }
}

void InputRouter::mouseUp(double x, double y) {
  if (!scripts_) return;
  x_ = x;
  y_ = y;
  down_ = false;
  ObjectRef target = pick(x, y);
  ObjectRef pressed = pressed_;
  pressed_ = {};
  if (menuOver_.alive() && target == menuOver_) {
    move(menuOver_, Transition::OverDownToOverUp, MouseState::OverUp);
    hovered_ = menuOver_;
  }
  menuOver_ = {};
  if (pressed.alive()) {
    // Release over the pressed object gives release and hovers it; release outside gives
    // releaseOutside.
    if (pressedState_ == MouseState::OverDown) {
      hovered_ = pressed;
      move(pressed, Transition::OverDownToOverUp, MouseState::OverUp);
    } else if (pressedState_ == MouseState::OutDown) {
      move(pressed, Transition::OutDownToIdle, MouseState::Idle);
    }
  }
  pressedState_ = MouseState::Idle;
  // Whatever is under the mouse after release becomes the hover, with the old one rolling out.
  if (target != hovered_) {
    ObjectRef old = hovered_;
    hovered_ = target;
    if (old.alive()) move(old, Transition::OverUpToIdle, MouseState::Idle);
    if (target.timeline()) move(target, Transition::IdleToOverUp, MouseState::OverUp);
  }
}

void InputRouter::startDrag(Timeline& clip, bool lockCenter, std::optional<Box> bounds) {
  drag_ = display::startDrag(clip, lockCenter, bounds, x_, y_);
  // `lastDragged_` outlives `drag_`, so dropTargetOf still answers after stopDrag.
  lastDragged_ = drag_->clip;
  dropTarget_ = {};
  followMouse(*drag_, x_, y_);
  updateDrop();
}

void InputRouter::stopDrag() {
  if (!drag_) return;
  // The drop target is taken at the last mouse position before the drag ends.
  updateDrop();
  drag_.reset();
}

void InputRouter::updateDrop() {
  Timeline* clip = drag_ ? drag_->clip.timeline() : nullptr;
  if (!clip || !ctx_.library) return;
  Timeline* t = dropTarget(*ctx_.library, root_, clip, x_, y_);
  dropTarget_ = t ? ObjectRef::of(*t) : ObjectRef{};
}

Timeline* InputRouter::dropTargetOf(const Timeline& clip) const {
  // A clip other than the last one dragged has no drop target.
  if (lastDragged_.timeline() != &clip) return nullptr;
  return dropTarget_.timeline();
}

}  // namespace swf::display

// The mouse's route to the objects it reaches: what lies under it, and the state machine of
// the object it hovers over or pressed.
//
// Design: the object under the mouse is the topmost interactive one: a button (by its hit
// state), a clip that handles button events (by its shapes or its hitArea clip), or a
// selectable text field; shapes and clips without such events never block what lies below
// them. Children are searched from the highest depth down; a clip that handles button
// events takes the press before anything inside it; a child under a mask is reached only
// where the mask is too; invisible objects are passed over. A disabled object is still the
// one under the mouse, but its transitions do nothing.
//
// One object at a time is hovered, and one pressed; moves, presses and releases walk them
// through the transitions of button.h, which scripts hear of (InputScripts) and buttons
// show. What lies under a still mouse is looked at again after each frame, and only a
// change of it counts (an object placed again at its place is the same, object_ref.h): a
// button that Tab focused stays hovered until the mouse moves or what lies under it changes. A menu button
// (trackAsMenu) takes a press that began elsewhere as the mouse enters it, and lets go of its own press as the mouse
// leaves.
#pragma once

#include "swf/display/button.h"
#include "swf/display/drag.h"
#include "swf/display/object_ref.h"
#include "swf/movie/character_library.h"

namespace swf::display {

// What the display layer asks of the movie's scripts about input, and tells them.
class InputScripts {
 public:
  virtual ~InputScripts() = default;
  // A clip that handles button events (onPress and the like, or on(press) actions).
  virtual bool handlesMouse(Timeline& clip) = 0;
  // `enabled` of a button or clip.
  virtual bool inputEnabled(Timeline& obj) = 0;
  virtual bool trackAsMenu(Timeline& obj) = 0;
  virtual bool useHandCursor(Timeline& obj) = 0;
  // The clip whose shapes stand for `clip`'s (its hitArea), if any.
  virtual Timeline* hitArea(Timeline& clip) = 0;
  // A transition of `obj`: its actions and event methods run now.
  virtual void mouseTransition(Timeline& obj, Transition t) = 0;
  // A press on an object (or on nothing: empty), before its transition: focus follows it.
  virtual void mousePressed(const ObjectRef& target) = 0;
};

class InputRouter {
 public:
  InputRouter(Timeline& root, PlayContext& ctx, InputScripts* scripts) : root_(root), ctx_(ctx), scripts_(scripts) {}

  // Stage twips.
  void mouseMove(double x, double y);
  void mouseDown(double x, double y);
  void mouseUp(double x, double y);
  // After a frame: the still mouse's object may have changed.
  void refresh();
  // The keyboard's focus moved to `obj` (empty: to no button): the button it reaches
  // takes the place of the one under the mouse until the mouse moves.
  void hoverByKeyboard(const ObjectRef& obj);

  ObjectRef pick(double x, double y) const;
  bool textAt(const ObjectRef& r) const;  // a text field, not a button or clip
  bool handAt(double x, double y) const;
  // A press at (x, y) would reach something enabled.
  bool pressableAt(double x, double y) const;
  double mouseX() const { return x_; }
  double mouseY() const { return y_; }
  bool buttonDown() const { return down_; }
  void setSoundHook(ButtonSoundHook* hook) { sound_ = hook; }

  // One clip at a time follows the mouse (drag.h); the drop target is kept after the drag.
  void startDrag(Timeline& clip, bool lockCenter, std::optional<Box> bounds);
  void stopDrag();
  bool dragging(const Timeline& clip) const { return drag_ && drag_->clip.timeline() == &clip; }
  // The drop target of `clip`'s last drag, if it had one.
  Timeline* dropTargetOf(const Timeline& clip) const;

 private:
  ObjectRef pickIn(Timeline& t, const Matrix& m, double x, double y, int nesting) const;
  bool clipHit(Timeline& clip, const Matrix& m, double x, double y) const;
  void move(const ObjectRef& obj, Transition t, MouseState to);
  void sync(const ObjectRef& obj, MouseState s);
  void update(const ObjectRef& target);

  Timeline& root_;
  PlayContext& ctx_;
  InputScripts* scripts_;
  ButtonSoundHook* sound_ = nullptr;
  double x_ = -1e9, y_ = -1e9;
  bool down_ = false;
  ObjectRef hovered_;   // over it, mouse up
  ObjectRef lastPick_;  // what the mouse was over when last looked at
  ObjectRef pressed_;   // pressed on it, mouse still down
  MouseState pressedState_ = MouseState::Idle;
  ObjectRef menuOver_;  // a menu button entered with the mouse down
  std::optional<Drag> drag_;
  ObjectRef lastDragged_, dropTarget_;
  void updateDrop();
};

}  // namespace swf::display

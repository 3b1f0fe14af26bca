// The display layer's input pieces on their own: the tab order (by position, by tabIndex,
// tabEnabled, tabChildren and button events), moving along it, and a dragged clip held in its rectangle.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "swf/display/drag.h"
#include "swf/display/focus_order.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"

namespace swf::display {
namespace {

// A root with sprites named by `at` (name -> top-left in pixels), each a 20 px square;
// "outer" holds "inner" at (5, 5) inside it.
class Stage {
 public:
  explicit Stage(const std::map<std::string, std::pair<int, int>>& at) {
    swfwriter::MovieWriter m;
    m.defineShape(1, swfwriter::rectShape(0, 0, 400, 400, {0, 0, 0, 255}));
    swfwriter::TagStream square;
    swfwriter::Place p;
    p.character = 1;
    square.placeObject(p);
    square.showFrame();
    m.defineSprite(2, square);
    swfwriter::TagStream outer;
    p.character = 2;
    p.name = "inner";
    p.matrix = Matrix::translate(100, 100);
    outer.placeObject(p);
    outer.showFrame();
    m.defineSprite(3, outer);
    uint16_t depth = 1;
    for (const auto& [name, xy] : at) {
      swfwriter::Place c;
      c.depth = depth++;
      c.character = name == "outer" ? 3 : 2;
      c.name = name;
      c.matrix = Matrix::translate(float(xy.first * 20), float(xy.second * 20));
      m.placeObject(c);
    }
    m.showFrame();
    bytes_ = m.finish();
    std::string error;
    EXPECT_TRUE(parseMovie(bytes_.data(), bytes_.size(), movie_, &error)) << error;
    library_ = std::make_unique<CharacterLibrary>(movie_);
    ctx_.library = library_.get();
    root_ = std::make_unique<Timeline>(movie_.frames, movie_.header.frameCount, 0);
    root_->enter(ctx_);
  }
  Timeline& root() { return *root_; }
  CharacterLibrary& library() { return *library_; }
  Timeline* clip(const std::string& name) {
    for (auto& [d, obj] : root_->objects())
      if (obj.place.name == name) return obj.timeline.get();
    return nullptr;
  }

 private:
  std::vector<uint8_t> bytes_;
  MovieData movie_;
  std::unique_ptr<CharacterLibrary> library_;
  PlayContext ctx_;
  std::unique_ptr<Timeline> root_;
};

std::string nameOf(const ObjectRef& r) {
  Timeline* t = r.timeline();
  std::string s;
  for (; t && t->self; t = t->parent) s = t->self->place.name + (s.empty() ? "" : "." + s);
  return s;
}

// Scripts as a table: properties by dotted name; no clip acts as a button.
class Scripts : public InputScripts, public TabScripts {
 public:
  std::map<std::string, TabProperties> props;
  bool handlesMouse(Timeline&) override { return false; }
  bool inputEnabled(Timeline&) override { return true; }
  bool trackAsMenu(Timeline&) override { return false; }
  bool useHandCursor(Timeline&) override { return true; }
  Timeline* hitArea(Timeline&) override { return nullptr; }
  void mouseTransition(Timeline&, Transition) override {}
  void mousePressed(const ObjectRef&) override {}
  TabProperties tabProperties(const ObjectRef& r) override {
    auto it = props.find(nameOf(r));
    return it == props.end() ? TabProperties{} : it->second;
  }
};

std::string orderOf(Stage& s, Scripts& scripts) {
  std::string out;
  for (const ObjectRef& r : tabOrder(s.root(), s.library(), scripts, scripts))
    out += (out.empty() ? "" : " ") + nameOf(r);
  return out;
}

TabProperties on(std::optional<double> index = {}) {
  TabProperties p;
  p.tabEnabled = true;
  p.tabIndex = index;
  return p;
}

TEST(FocusOrderTest, FollowsPositionThenIndexes) {
  Stage s({{"a", {50, 10}}, {"b", {10, 10}}, {"c", {0, 40}}, {"outer", {60, 60}}});
  Scripts scripts;
  EXPECT_EQ(orderOf(s, scripts), "");  // nothing takes the focus by default
  scripts.props = {{"a", on()}, {"b", on()}, {"c", on()}, {"outer.inner", on()}};
  // Top to bottom, then left to right; children take part where they are.
  EXPECT_EQ(orderOf(s, scripts), "b a c outer.inner");
  scripts.props["outer"].tabChildren = false;
  EXPECT_EQ(orderOf(s, scripts), "b a c");
  // Once any object has a tabIndex, only those with one, by index.
  scripts.props["c"] = on(1);
  scripts.props["a"] = on(2);
  EXPECT_EQ(orderOf(s, scripts), "c a");
}

TEST(FocusOrderTest, IndexesAdmitWhatTabEnabledDoesNotKeepOut) {
  Stage s({{"a", {0, 0}}, {"b", {0, 30}}, {"c", {0, 60}}});
  Scripts scripts;
  // A clip that names a button event is in the order without tabEnabled.
  scripts.props["b"].buttonEvents = true;
  EXPECT_EQ(orderOf(s, scripts), "b");
  // An index lets in a clip that nothing else would, unless tabEnabled is false.
  scripts.props["a"].tabIndex = 2;
  scripts.props["c"].tabIndex = 1;
  scripts.props["c"].tabEnabled = false;
  EXPECT_EQ(orderOf(s, scripts), "a");
  // The root's tabChildren hides everything ("" names the root).
  scripts.props[""].tabChildren = false;
  EXPECT_EQ(orderOf(s, scripts), "");
}

TEST(FocusOrderTest, NextWrapsAroundBothWays) {
  Stage s({{"a", {0, 0}}, {"b", {0, 30}}, {"c", {0, 60}}});
  Scripts scripts;
  scripts.props = {{"a", on()}, {"b", on()}, {"c", on()}};
  auto order = tabOrder(s.root(), s.library(), scripts, scripts);
  EXPECT_EQ(nameOf(nextInOrder(order, {}, false)), "a");
  EXPECT_EQ(nameOf(nextInOrder(order, {}, true)), "c");
  EXPECT_EQ(nameOf(nextInOrder(order, order[2], false)), "a");
  EXPECT_EQ(nameOf(nextInOrder(order, order[0], true)), "c");
  EXPECT_TRUE(nextInOrder({}, order[0], false).empty());
}

TEST(DragTest, FollowsTheMouseWithinItsRectangle) {
  struct Case {
    bool lockCenter;
    std::optional<Box> bounds;
    double mouseX, mouseY;  // pixels, after a start at (15, 15)
    float x, y;             // the clip's position, pixels
  } cases[] = {
      {false, {}, 40, 30, 35, 25},                       // keeps its offset from the mouse
      {true, {}, 40, 30, 40, 30},                        // its registration point on the mouse
      {true, Box{0, 0, 400, 400}, 40, 30, 20, 20},       // held in (0, 0)-(20, 20)
      {false, Box{200, 200, 600, 600}, -50, 5, 10, 10},  // and from the other side
  };
  for (const Case& c : cases) {
    Stage s({{"a", {10, 10}}});
    Timeline* a = s.clip("a");
    Drag d = startDrag(*a, c.lockCenter, c.bounds, 15 * 20, 15 * 20);
    followMouse(d, c.mouseX * 20, c.mouseY * 20);
    EXPECT_EQ(a->placement().matrix.tx, c.x * 20) << c.mouseX << "," << c.mouseY;
    EXPECT_EQ(a->placement().matrix.ty, c.y * 20) << c.mouseX << "," << c.mouseY;
  }
}

TEST(DragTest, DropTargetIsTheClipUnderTheMouseButTheDraggedOne) {
  Stage s({{"a", {0, 0}}, {"b", {0, 0}}, {"outer", {40, 40}}});
  EXPECT_EQ(dropTarget(s.library(), s.root(), s.clip("b"), 100, 100), s.clip("a"));
  EXPECT_EQ(dropTarget(s.library(), s.root(), s.clip("a"), 100, 100), s.clip("b"));
  Timeline* inner = dropTarget(s.library(), s.root(), nullptr, 47 * 20, 47 * 20);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->self->place.name, "inner");
  EXPECT_EQ(dropTarget(s.library(), s.root(), nullptr, 300 * 20, 300 * 20), nullptr);
}

}  // namespace
}  // namespace swf::display

#include "swf/movie/display_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "swf/display/drawing.h"
#include "swf/text/static_text.h"

namespace swf {

void DisplayRenderer::drawTimeline(const Timeline& t, const Matrix& m, const ColorTransform& cx, bool asMask,
                                   int nesting) {
  if (nesting >= kMaxSpriteNesting) return;
  // A loaded movie's timeline draws from its own library, and its parent's again after it.
  struct LibraryScope {
    CharacterLibrary*& at;
    CharacterLibrary* saved;
    ~LibraryScope() { at = saved; }
  } scope{library_, library_};
  if (t.library) library_ = t.library;
  const ScriptClip* scripted = nullptr;
  if (script_) {
    auto it = script_->clips.find(&t);
    if (it != script_->clips.end()) scripted = &it->second;
  }
  if (t.drawing)
    if (const auto& drawn = t.drawing->prepared()) renderer_.drawShape(*drawn, toCanvas_ * m, cx);
  if (scripted && scripted->drawing) renderer_.drawShape(*scripted->drawing, toCanvas_ * m, cx);
  const size_t base = masks_.size();  // this list's masks sit above its parents'
  for (const auto& [depth, obj] : t.objects()) {
    while (masks_.size() > base && depth > masks_.back()) {
      renderer_.popMask();
      masks_.pop_back();
    }
    if (!obj.place.clipDepth) {
      drawObject(obj, m, cx, asMask, nesting);
      continue;
    }
    if (asMask) continue;
    renderer_.beginMask();
    drawObject(obj, m, ColorTransform{}, true, nesting);
    renderer_.endMask();
    masks_.push_back(obj.place.clipDepth);
  }
  for (; masks_.size() > base; masks_.pop_back()) renderer_.popMask();
  if (scripted) drawScriptNodes(scripted->added, m, cx, nesting + 1);
}

void DisplayRenderer::drawScriptNodes(const std::vector<ScriptNode>& nodes, const Matrix& parent,
                                      const ColorTransform& parentCx, int nesting) {
  if (nesting >= kMaxSpriteNesting) return;
  for (const ScriptNode& n : nodes) {
    Matrix m = parent * n.matrix;
    m.tx = std::round(m.tx);
    m.ty = std::round(m.ty);
    ColorTransform cx = parentCx * n.colorTransform;
    if (n.timeline) {
      drawTimeline(*n.timeline, m, cx, false, nesting + 1);
      continue;
    }
    if (n.drawing) renderer_.drawShape(*n.drawing, toCanvas_ * m, cx);
    if (n.field) n.field->draw(renderer_, library_->fonts(), {m, toCanvas_}, cx);
    drawScriptNodes(n.children, m, cx, nesting + 1);
  }
}

void DisplayRenderer::drawObject(const DisplayObject& obj, const Matrix& parent, const ColorTransform& parentCx,
                                 bool asMask, int nesting) {
  if (!obj.place.visible) return;
  Matrix m = parent * obj.place.matrix;
  m.tx = std::round(m.tx);
  m.ty = std::round(m.ty);
  ColorTransform cx = asMask ? ColorTransform{} : parentCx * obj.place.colorTransform;
  std::shared_ptr<const PreparedShape> shape;
  switch (obj.kind) {
    case CharacterKind::Shape:
    case CharacterKind::Bitmap:
      shape = library_->shape(obj.place.characterId);
      break;
    case CharacterKind::Morph:
      shape = library_->morph(obj.place.characterId, obj.place.ratio);
      break;
    case CharacterKind::Sprite:
    case CharacterKind::Button:
      if (obj.timeline) drawTimeline(*obj.timeline, m, cx, asMask, nesting + 1);
      return;
    case CharacterKind::Text:
      if (auto runs = library_->staticText(obj.place.characterId))
        text::drawStaticText(renderer_, *library_->textDef(obj.place.characterId), *runs, {m, toCanvas_}, cx);
      return;
    case CharacterKind::EditText:
      if (obj.field) obj.field->draw(renderer_, library_->fonts(), {m, toCanvas_}, cx, !asMask);
      return;
    default:
      return;  // video and others are not drawn yet
  }
  if (shape) renderer_.drawShape(*shape, toCanvas_ * m, cx);
}

Matrix stageToCanvas(const Rect& stage, int width, int height, const View& view) {
  float sw = std::round(stage.width() / 20.f), sh = std::round(stage.height() / 20.f);
  if (sw <= 0 || sh <= 0)
    return Matrix::scale(0.05f, 0.05f) * Matrix::translate(-float(stage.xmin), -float(stage.ymin));
  float fit = view.noScale ? 1.f : std::min(width / sw, height / sh);
  float zoom = std::max(view.zoom, 1.f);
  float s = fit * zoom / 20.f;
  if (zoom <= 1.f) {
    float offX = (width - sw * fit) / 2, offY = (height - sh * fit) / 2;
    return Matrix::translate(offX, offY) * Matrix::scale(s, s) *
           Matrix::translate(-float(stage.xmin), -float(stage.ymin));
  }
  return Matrix::translate(width / 2.f, height / 2.f) * Matrix::scale(s, s) *
         Matrix::translate(-view.centerX, -view.centerY);
}

}  // namespace swf

// Text fields as ActionScript 1/2 sees them: the script object of each placed field, its
// display properties, its `variable` binding, and the TextFormat objects that carry
// formats between scripts and fields.
//
// A field's script object is of Kind::Text and holds the field's handle (Object::clip),
// which the display list clears when the field goes; everything here asks the handle
// first, so a script that keeps a removed field finds nothing rather than freed memory.
// The TextField properties themselves are getters and setters on TextField.prototype, as
// in Flash Player, so a TextField made with `new` has them but they answer undefined.
#pragma once

#include <string>

#include "swf/avm1/machine.h"
#include "swf/text/text_field.h"

namespace swf::avm1 {

Object* fieldObject(Machine& m, DisplayObject& field);
// The display object a TextField script object stands for; null when it is not one or
// its field has gone.
DisplayObject* fieldOf(const Value& v);
Timeline* fieldHolder(const Value& v);
std::string fieldPath(Machine& m, Object* field);
// The text field named `name` among `t`'s children.
DisplayObject* fieldNamed(Machine& m, Timeline* t, const std::string& name);
// Display properties (_x, _alpha, _name, _parent...) of a field; false: not one of them.
bool fieldGet(Machine& m, Object* field, const std::string& name, Value& out);
bool fieldSet(Machine& m, Object* field, const std::string& name, const Value& v);
int fieldDepth(DisplayObject& field);
// duplicateMovieClip on a field: a copy of it at `depth` (a script depth) beside it.
Object* duplicateField(Machine& m, DisplayObject& source, const std::string& name, double depth);

// The `variable` binding: a placed field takes its variable's value, or gives the variable
// its own text when the variable is unset; the field follows the variable from then on and
// text set on the field (by script or typing) goes to the variable.
void bindVariable(Machine& m, DisplayObject& field);
// `clipsOnly`: as a script reading the field sees it, following only a clip's variable
// (one an object holds shows its change with the next frame).
void syncFromVariable(Machine& m, DisplayObject& field, bool clipsOnly);
void syncAllVariables(Machine& m);
void textChanged(Machine& m, DisplayObject& field);  // the variable follows the text

// TextFormat objects: a new one with every property null (or from `format`), and the
// properties of one that are set applied over a format.
Object* newTextFormat(Machine& m, const text::TextFormat* format);
void applyTextFormat(Machine& m, Object* tf, text::TextFormat& format);
// The formats of [begin, end) as one TextFormat: properties that differ are null.
Object* textFormatOf(Machine& m, const text::TextField& field, size_t begin, size_t end);

void installTextField(Machine& m);
// TextField.StyleSheet, on the TextField class (builtins_style_sheet.cpp).
void installStyleSheet(Machine& m, Object* textField);
void installTextFormat(Machine& m);
void installTextSelection(Machine& m);
void installTextSnapshot(Machine& m);

}  // namespace swf::avm1

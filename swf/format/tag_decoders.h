// Decoders of single tag bodies, used by the movie parser. Each reads from a reader over
// exactly one tag's body (for definitions: positioned after the character id) and returns
// false when the body is malformed or too short; the caller then keeps the tag raw.
#pragma once

#include <string>

#include "swf/format/movie_data.h"
#include "swf/format/reader.h"

namespace swf {

// Shapes (shape_decode.cpp). `code` is the defining tag's code.
bool decodeShape(Reader& r, uint16_t code, Shape& out, std::string* error);
bool decodeMorphShape(Reader& r, uint16_t code, MorphShape& out, std::string* error);
// A SHAPE without styles (font glyphs): fill and line bits, then records.
bool decodeGlyphShape(Reader& r, Shape& out);

// Control tags (control_tags.cpp); whole bodies.
bool decodePlaceObject(Reader& r, uint16_t code, uint8_t swfVersion, PlaceObject& out);
bool decodeRemoveObject(Reader& r, uint16_t code, RemoveObject& out);
bool decodeFrameLabel(Reader& r, uint8_t swfVersion, FrameLabel& out);
// A FILTERLIST kept as its raw bytes; its length is found by walking the filters.
Bytes readFilterList(Reader& r);

// Characters kept for later stages (character_decode.cpp).
bool decodeBitmapTag(Reader& r, uint16_t code, BitmapDef& out, std::string* error);
bool decodeFont(Reader& r, uint16_t code, uint8_t swfVersion, FontDef& out);
bool decodeFontInfo(Reader& r, uint16_t code, uint8_t swfVersion, FontDef& font);
// DefineFontAlignZones after the font id: at most one zone record per glyph; a table that
// stops early leaves the rest without zones.
bool decodeFontAlignZones(Reader& r, FontDef& font);
bool decodeText(Reader& r, uint16_t code, TextDef& out);
bool decodeEditText(Reader& r, uint8_t swfVersion, EditTextDef& out);
bool decodeButton(Reader& r, uint16_t code, ButtonDef& out);

}  // namespace swf

// Encoders for the shape records of DefineShape 1-4 and DefineMorphShape 1-2.
//
// They take the engine's own decoded structs (swf/format/shape.h), so a test can build a
// shape once, write it, decode it and compare. The version decides the colour width (RGB
// before DefineShape3), the line style layout (LINESTYLE2 in DefineShape4) and whether
// style arrays may hold more than 255 entries.
#pragma once

#include <cstdint>
#include <vector>

#include "swf/format/shape.h"
#include "tools/swfwriter/bit_writer.h"

namespace swfwriter {

void writeFillStyle(BitWriter& w, const swf::FillStyle& fill, int shapeVersion);
void writeLineStyle(BitWriter& w, const swf::LineStyle& line, int shapeVersion);
void writeFillStyles(BitWriter& w, const std::vector<swf::FillStyle>& fills, int shapeVersion);
void writeLineStyles(BitWriter& w, const std::vector<swf::LineStyle>& lines, int shapeVersion);

// SHAPEWITHSTYLE: the style arrays, then the records, then the end record.
void writeShapeWithStyle(BitWriter& w, const swf::Shape& shape, int shapeVersion);
// SHAPE: records only (as in fonts and morph shapes); fill and line bit counts as given.
void writeShapeRecords(BitWriter& w, const std::vector<swf::ShapeRecord>& records, int fillBits,
                       int lineBits, int shapeVersion);

// Body of DefineMorphShape (version 1) or DefineMorphShape2 (version 2), after the id.
void writeMorphBody(BitWriter& w, const swf::MorphShape& morph);

}  // namespace swfwriter

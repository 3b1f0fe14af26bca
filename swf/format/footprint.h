// Approximate memory held by decoded tags, so that the parser can stop before a small
// but hostile file (a compressed stream of tiny tags, each decoding into a large struct)
// exhausts memory.
#pragma once

#include <cstddef>

#include "swf/format/movie_data.h"

namespace swf {

size_t footprint(const ControlTag& tag);
size_t footprint(const Character& character);  // a sprite's frames are counted as parsed

}  // namespace swf

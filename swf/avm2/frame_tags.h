// The ActionScript 3 tags of one frame, as the main movie and loaded movies both read them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "swf/format/movie_data.h"

namespace swf::avm2 {

class Vm;

// Loads the frame's DoABC blocks into `vm` and hands each SymbolClass link to `link`
// (id 0 names the document class); any other raw tag goes to `other` when given.
void runFrameTags(Vm& vm, const Frame& frame, const std::function<void(uint16_t id, const std::string& name)>& link,
                  const std::function<void(const RawTag&)>& other = {});

}  // namespace swf::avm2

#include "swf/avm2/frame_tags.h"

#include <variant>

#include "swf/avm2/abc.h"
#include "swf/avm2/vm.h"
#include "swf/format/reader.h"
#include "swf/format/tag_codes.h"

namespace swf::avm2 {

void runFrameTags(Vm& vm, const Frame& frame, const std::function<void(uint16_t id, const std::string& name)>& link,
                  const std::function<void(const RawTag&)>& other) {
  for (const auto& tag : frame.tags) {
    const auto* raw = std::get_if<RawTag>(&tag);
    if (!raw) continue;
    if (raw->code == kDoAbc || raw->code == 72) {  // 72: DoABC without flags
      AbcBlock block;
      if (!splitDoAbc(raw->code, raw->data.data(), raw->data.size(), block)) continue;
      std::string error;
      vm.loadAbc(block.abc, block.size, (block.flags & 1) != 0, &error);
    } else if (raw->code == kSymbolClass) {
      Reader r(raw->data.data(), raw->data.size());
      uint16_t count = r.u16();
      for (uint16_t i = 0; i < count && r.ok(); ++i) {
        uint16_t id = r.u16();
        std::string name = r.string(10);
        if (!r.ok()) break;
        link(id, name);
      }
    } else if (other) {
      other(*raw);
    }
  }
}

}  // namespace swf::avm2

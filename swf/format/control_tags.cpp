// PlaceObject 1-3, RemoveObject 1-2 and FrameLabel.
#include "swf/format/records.h"
#include "swf/format/tag_codes.h"
#include "swf/format/tag_decoders.h"

namespace swf {

namespace {

// The size of one filter's body after its id byte, or -1 for an unknown id.
long filterBodySize(uint8_t id, Reader& peek) {
  switch (id) {
    case 0: return 23;  // drop shadow
    case 1: return 9;   // blur
    case 2: return 15;  // glow
    case 3: return 27;  // bevel
    case 4:             // gradient glow
    case 7: {           // gradient bevel
      long colors = peek.u8();
      return 20 + 5 * colors;
    }
    case 5: {  // convolution
      long x = peek.u8(), y = peek.u8();
      return 15 + 4 * x * y;
    }
    case 6: return 80;  // colour matrix
    default: return -1;
  }
}

}  // namespace

Bytes readFilterList(Reader& r) {
  size_t start = r.pos();
  Reader walk(r.data() + start, r.size() - start);
  uint8_t count = walk.u8();
  for (int i = 0; i < count && walk.ok(); ++i) {
    uint8_t id = walk.u8();
    Reader peek(walk.data() + walk.pos(), walk.remaining());
    long size = filterBodySize(id, peek);
    if (size < 0) walk.fail();
    else walk.skip(size_t(size));
  }
  if (!walk.ok()) {
    r.fail();
    return {};
  }
  return r.bytes(walk.pos());
}

namespace {

bool readClipActions(Reader& r, uint8_t swfVersion, std::vector<ClipAction>& out) {
  bool wide = swfVersion >= 6;
  r.u16();                       // reserved
  wide ? r.u32() : r.u16();      // union of all events
  size_t flagBytes = wide ? 4 : 2;
  while (r.ok()) {
    // Some writers leave out the end flag; the tag's end serves as one.
    if (r.remaining() < flagBytes) return r.ok();
    ClipAction action;
    action.events = wide ? r.u32() : r.u16();
    if (action.events == 0) return r.ok();
    uint32_t size = r.u32();
    if (action.events & ClipAction::KeyPress) {
      action.keyCode = r.u8();
      if (size > 0) --size;
    }
    action.actions = r.bytes(size);
    out.push_back(std::move(action));
  }
  return false;
}

}  // namespace

bool decodePlaceObject(Reader& r, uint16_t code, uint8_t swfVersion, PlaceObject& out) {
  if (code == kPlaceObject) {
    out.version = 1;
    out.characterId = r.u16();
    out.depth = r.u16();
    out.matrix = readMatrix(r);
    if (r.remaining() > 0) out.colorTransform = readColorTransform(r, false);
    return r.ok();
  }
  out.version = code == kPlaceObject3 ? 3 : 2;
  uint8_t flags = r.u8();
  uint8_t flags3 = out.version == 3 ? r.u8() : 0;
  out.move = flags & 0x01;
  out.depth = r.u16();
  bool hasCharacter = flags & 0x02;
  bool hasClassName = (flags3 & 0x08) || ((flags3 & 0x10) && hasCharacter);
  if (hasClassName) out.className = r.string(swfVersion);
  if (hasCharacter) out.characterId = r.u16();
  if (flags & 0x04) out.matrix = readMatrix(r);
  if (flags & 0x08) out.colorTransform = readColorTransform(r, true);
  if (flags & 0x10) out.ratio = r.u16();
  if (flags & 0x20) out.name = r.string(swfVersion);
  if (flags & 0x40) out.clipDepth = r.u16();
  if (flags3 & 0x01) out.filters = readFilterList(r);
  if (flags3 & 0x02) out.blendMode = r.u8();
  if (flags3 & 0x04) out.cacheAsBitmap = r.remaining() ? r.u8() : 1;  // often omitted
  if (flags3 & 0x20) out.visible = r.u8();
  if (flags3 & 0x40) out.backgroundColor = readRgba(r);
  if (flags & 0x80) return readClipActions(r, swfVersion, out.clipActions);
  return r.ok();
}

bool decodeRemoveObject(Reader& r, uint16_t code, RemoveObject& out) {
  if (code == kRemoveObject) out.characterId = r.u16();
  out.depth = r.u16();
  return r.ok();
}

bool decodeFrameLabel(Reader& r, uint8_t swfVersion, FrameLabel& out) {
  out.name = r.string(swfVersion);
  if (r.remaining() > 0) out.anchor = r.u8() == 1;
  return r.ok();
}

}  // namespace swf

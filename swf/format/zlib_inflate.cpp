// zlib decompression through the system's zlib, into a buffer grown as output arrives.
#include <zlib.h>

#include <algorithm>

#include "swf/format/decompress.h"

namespace swf {

namespace {

void setError(std::string* error, const std::string& what) {
  if (error) *error = what;
}

}  // namespace

bool inflateZlib(const uint8_t* in, size_t size, size_t limit, std::vector<uint8_t>& out,
                 std::string* error) {
  out.clear();
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    setError(error, "zlib: cannot initialise");
    return false;
  }
  // zlib takes 32-bit counts; feed the input in slices.
  size_t inPos = 0, outPos = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (outPos == out.size()) {
      if (out.size() >= limit) break;
      size_t grow = std::max<size_t>(out.size(), 64 * 1024);
      out.resize(std::min(limit, out.size() + grow));
    }
    size_t inChunk = std::min<size_t>(size - inPos, 1u << 30);
    size_t outChunk = std::min<size_t>(out.size() - outPos, 1u << 30);
    zs.next_in = const_cast<Bytef*>(in + inPos);
    zs.avail_in = uInt(inChunk);
    zs.next_out = out.data() + outPos;
    zs.avail_out = uInt(outChunk);
    rc = inflate(&zs, Z_NO_FLUSH);
    inPos += inChunk - zs.avail_in;
    outPos += outChunk - zs.avail_out;
    if (rc == Z_BUF_ERROR && zs.avail_out > 0) break;  // input ran out
    if (rc == Z_BUF_ERROR) rc = Z_OK;                   // output full: grow and go on
  }
  std::string msg = zs.msg ? zs.msg : "corrupt data";
  inflateEnd(&zs);
  out.resize(outPos);
  if (rc == Z_STREAM_END) return true;
  if (rc == Z_OK) {
    setError(error, "zlib: output exceeds the limit of " + std::to_string(limit) + " bytes");
  } else if (rc == Z_BUF_ERROR) {
    setError(error, "zlib: data truncated after " + std::to_string(outPos) + " bytes");
  } else {
    setError(error, "zlib: " + msg);
  }
  return false;
}

}  // namespace swf

// Whole-buffer decompression with a hard output limit.
//
// Output grows with what the compressed data really yields, never with what a header
// claims, so a small file that claims gigabytes costs nothing. On a broken or truncated
// stream the bytes decoded so far are kept in `out` and false is returned with *error set:
// a movie whose end is damaged still plays its beginning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace swf {

// zlib (RFC 1950) stream. Stops at `limit` output bytes with an error if more would follow.
bool inflateZlib(const uint8_t* in, size_t size, size_t limit, std::vector<uint8_t>& out,
                 std::string* error);

// Raw LZMA data (as in ZWS movies): `props` holds the 5 property bytes (lc/lp/pb byte and
// the little-endian dictionary size); decoding stops after `unpackedSize` bytes or at an
// end marker. unpackedSize must not exceed the caller's limit.
bool decodeLzma(const uint8_t* props, const uint8_t* in, size_t size, size_t unpackedSize,
                std::vector<uint8_t>& out, std::string* error);

// Raw LZMA data for `in` that decodeLzma reads back (given `size`); `props` receives the
// 5 property bytes. Literals and plain matches over a 64 KiB window.
void encodeLzma(const uint8_t* in, size_t size, uint8_t props[5], std::vector<uint8_t>& out);

}  // namespace swf

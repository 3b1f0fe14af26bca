// readId3Frames (id3_tags.h).
#include "swf/audio/id3_tags.h"

#include "swf/audio/sound_decode.h"

namespace swf::audio {

namespace {

void appendUtf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Text in one of the four encodings, up to its terminator; `used` gets the bytes taken
// with the terminator.
std::string decodeText(uint8_t encoding, const uint8_t* p, size_t n, size_t* used = nullptr) {
  std::string out;
  size_t i = 0;
  if (encoding == 1 || encoding == 2) {
    bool big = encoding == 2;
    if (n >= 2 && encoding == 1 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
      big = p[0] == 0xFE;
      i = 2;
    }
    for (; i + 1 < n; i += 2) {
      uint32_t u = big ? uint32_t(p[i] << 8 | p[i + 1]) : uint32_t(p[i + 1] << 8 | p[i]);
      if (u == 0) {
        i += 2;
        break;
      }
      if (u >= 0xD800 && u < 0xDC00 && i + 3 < n) {  // a surrogate pair
        uint32_t lo = big ? uint32_t(p[i + 2] << 8 | p[i + 3]) : uint32_t(p[i + 3] << 8 | p[i + 2]);
        if (lo >= 0xDC00 && lo < 0xE000) {
          u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          i += 2;
        }
      }
      appendUtf8(u, out);
    }
  } else {
    for (; i < n; ++i) {
      if (p[i] == 0) {
        ++i;
        break;
      }
      if (encoding == 3)
        out += char(p[i]);
      else
        appendUtf8(p[i], out);  // Latin-1
    }
  }
  if (used) *used = i > n ? n : i;
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> readId3Frames(const uint8_t* d, size_t size) {
  std::vector<std::pair<std::string, std::string>> frames;
  size_t end = id3v2Bytes(d, size);
  if (end == 0 || (d[3] != 3 && d[3] != 4)) return frames;
  const bool v4 = d[3] == 4;
  size_t at = 10;
  if (d[5] & 0x40 && at + 4 <= end) {  // an extended header: passed over
    size_t n = v4 ? size_t(d[at] & 0x7f) << 21 | size_t(d[at + 1] & 0x7f) << 14 | size_t(d[at + 2] & 0x7f) << 7 |
                        size_t(d[at + 3] & 0x7f)
                  : (size_t(d[at]) << 24 | size_t(d[at + 1]) << 16 | size_t(d[at + 2]) << 8 | d[at + 3]) + 4;
    at += n;
  }
  while (at + 10 <= end && d[at] != 0) {
    std::string id(reinterpret_cast<const char*>(d + at), 4);
    const uint8_t* s = d + at + 4;
    size_t n =
        v4 ? size_t(s[0] & 0x7f) << 21 | size_t(s[1] & 0x7f) << 14 | size_t(s[2] & 0x7f) << 7 | size_t(s[3] & 0x7f)
           : size_t(s[0]) << 24 | size_t(s[1]) << 16 | size_t(s[2]) << 8 | s[3];
    at += 10;
    if (n > end - at) break;
    const uint8_t* body = d + at;
    at += n;
    if (n == 0) continue;
    if (id[0] == 'T' && id != "TXXX") {
      frames.emplace_back(id, decodeText(body[0], body + 1, n - 1));
    } else if (id == "COMM" && n > 4) {
      size_t used = 0;
      decodeText(body[0], body + 4, n - 4, &used);  // the description
      frames.emplace_back(id, decodeText(body[0], body + 4 + used, n - 4 - used));
    }
  }
  return frames;
}

}  // namespace swf::audio

// The ID3v2 tag at the start of an MP3 file (versions 2.3 and 2.4): its text frames and
// comments as UTF-8, in the file's order, for a script's Sound.id3.
//
// Only what scripts see is read: frames whose id starts with T (but not the user-defined
// TXXX) and COMM (its text, not its description). Other frames, version 2.2 tags and
// frames that run past the tag are passed over; a malformed tag gives what came before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace swf::audio {

// (frame id, text) pairs; empty when there is no ID3v2 tag.
std::vector<std::pair<std::string, std::string>> readId3Frames(const uint8_t* data, size_t size);

}  // namespace swf::audio

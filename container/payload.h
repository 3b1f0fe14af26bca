// The projector container: a player template with a movie appended behind its executable
// image, followed by a 4-byte trailer (signed 32-bit, least significant byte first) whose
// value N = movie length + 4 is the distance from the end of the file back to the movie.
// Nothing else marks a projector; the last four bytes alone locate the movie.
//
// File names are UTF-8. Neither operation shows a message or throws: each returns whether
// it succeeded and the caller acts on that.
#pragma once

#include <cstdint>
#include <string>

namespace container {

constexpr uint32_t kTrailerSize = 4;
// The largest movie a trailer can describe: N = L + 4 must stay a positive int32.
constexpr int64_t kMaxMovieSize = 0x7FFFFFFF - int64_t(kTrailerSize);

// Appends the whole movie file and the trailer to the existing projector file. Both files
// are held without sharing while this runs. False after any error; bytes already appended
// stay (the caller deletes the projector). A movie larger than kMaxMovieSize is refused
// before anything is appended.
bool AppendPayload(const std::string& movieFile, const std::string& projectorFile);

// Copies the movie located by the projector's trailer into the target file, created or
// replaced. The projector is opened sharing reading and writing, so a running program can
// read its own executable. Nothing is written before the whole movie has been read.
bool ExtractPayload(const std::string& projectorFile, const std::string& targetFile);

}  // namespace container

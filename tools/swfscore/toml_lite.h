// The small subset of TOML the corpus's test.toml files use: comments, [tables],
// [[arrays of tables]], dotted and quoted keys, and values that are strings, numbers,
// booleans, inline tables { k = v } and arrays (kept as their text).
//
// Every value is flattened to its full key path: `a."b.c".d = 1` and `[a."b.c"]` then
// `d = 1` both give the path {"a", "b.c", "d"}. The n-th table of an array of tables adds
// the segment "#n" after its name.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace toml_lite {

using Path = std::vector<std::string>;
using Document = std::map<Path, std::string>;  // strings unquoted, other values as written

// Returns false with *error set (line number and reason) when a line can't be read.
bool parse(const std::string& text, Document& out, std::string* error);

}  // namespace toml_lite

// Characters imported from another movie (ImportAssets): the exporting movie's characters
// join this movie's dictionary under fresh ids, and each imported name's local id becomes
// a copy of the exported character, so playback sees one dictionary.
#pragma once

#include "swf/format/movie_data.h"

namespace swf {

// Adds the characters `import` names from `from` (and everything they use) to `into`.
// Returns the number of names imported; names `from` does not export are skipped.
int importCharacters(MovieData& into, const MovieData& from, const ImportAssets& import);

}  // namespace swf

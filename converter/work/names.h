// How the converter names what it writes: the outputs beside a movie and the capture
// bitmap. Paths are UTF-8 and are built by
// plain concatenation with "\", as the Windows calls take them.
#pragma once

#include <string>

namespace work {

// `path` with `extension` (".exe", ".scr") in place of the file name's part from its last
// dot on; a file name without a dot gets the extension appended. The folder part is never
// touched.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// Everything after the last "\" (the whole path when there is none).
std::string FileNamePart(const std::string& path);
// Everything up to and including the last "\" (empty when there is none).
std::string FolderPart(const std::string& path);

// The capture bitmap of a movie: the path cut at the last ".swf" (any case) that ends it,
// or without its last three characters when it has none, then `number` and ".bmp". So the
// bitmap always lies beside the movie: C:\Clips.swf\Intro.swf gives C:\Clips.swf\Intro1.bmp
// and C:\Movies\introswf gives C:\Movies\intro1.bmp.
std::string CaptureFileName(const std::string& moviePath, int number);

}  // namespace work

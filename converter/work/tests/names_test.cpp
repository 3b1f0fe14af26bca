// The names the converter derives from a selected path: the movie check, the outputs beside
// the movie and the capture bitmap.
#include "converter/work/names.h"

#include <gtest/gtest.h>

#include "converter/selected_movie.h"

namespace work {
namespace {

TEST(Names, MovieCheckTakesOnlySwfOrSWFAtTheEnd) {
  struct Case {
    const char* path;
    bool movie;
  } cases[] = {
      {"C:\\Movies\\intro.swf", true},
      {"C:\\Movies\\INTRO.SWF", true},
      {"C:\\Movies\\intro.Swf", false},
      {"C:\\Movies\\intro.sWF", false},
      {"C:\\Movies\\introswf", true},
      {"C:\\Movies\\intro.swf.txt", false},
      {"swf", true},
      {"wf", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(converter::HasMovieSuffix(c.path), c.movie) << c.path;
}

TEST(Names, OutputTakesTheExtensionInPlaceOfTheLastDotOfTheFileName) {
  struct Case {
    const char* path;
    const char* extension;
    const char* output;
  } cases[] = {
      {"C:\\Movies\\intro.swf", ".exe", "C:\\Movies\\intro.exe"},
      {"C:\\Movies\\INTRO.SWF", ".scr", "C:\\Movies\\INTRO.scr"},
      {"C:\\Movies\\a.b.swf", ".exe", "C:\\Movies\\a.b.exe"},
      {"C:\\Movies\\introswf", ".exe", "C:\\Movies\\introswf.exe"},
      {"C:\\My.Movies\\introswf", ".scr", "C:\\My.Movies\\introswf.scr"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceExtension(c.path, c.extension), c.output) << c.path;
}

TEST(Names, FileAndFolderPartsSplitAtTheLastBackslash) {
  EXPECT_EQ(FileNamePart("C:\\Movies\\intro.scr"), "intro.scr");
  EXPECT_EQ(FileNamePart("intro.scr"), "intro.scr");
  EXPECT_EQ(FolderPart("C:\\Movies\\*.SWF"), "C:\\Movies\\");
  EXPECT_EQ(FolderPart("*.SWF"), "");
}

// The bitmap lies beside the movie whatever the folders are called.
TEST(Names, CaptureBitmapIsCutAtTheSwfEndingThePath) {
  struct Case {
    const char* movie;
    const char* bitmap;
  } cases[] = {
      {"C:\\Movies\\Intro.swf", "C:\\Movies\\Intro1.bmp"}, {"C:\\Movies\\INTRO.SWF", "C:\\Movies\\INTRO1.bmp"},
      {"C:\\Clips.swf\\a.swf", "C:\\Clips.swf\\a1.bmp"},   {"C:\\Clips.swf\\a.swf.swf", "C:\\Clips.swf\\a.swf1.bmp"},
      {"C:\\Movies\\introswf", "C:\\Movies\\intro1.bmp"},  {"C:\\Clips.swf\\introSWF", "C:\\Clips.swf\\intro1.bmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptureFileName(c.movie, 1), c.bitmap) << c.movie;
  EXPECT_EQ(CaptureFileName("C:\\Movies\\Intro.swf", 3), "C:\\Movies\\Intro3.bmp");
}

}  // namespace
}  // namespace work

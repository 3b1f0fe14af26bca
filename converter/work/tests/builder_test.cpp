// The builder in process: stand-in templates in a scratch converter folder, movies beside
// them, a scratch Windows directory, and every box recorded.
#include "converter/work/builder.h"

#include <gtest/gtest.h>

#include <functional>

#include "converter/work/messages.h"
#include "converter/work/tests/work_harness.h"
#include "win/handle.h"
#include "win/utf16.h"

namespace work_test {
namespace {

using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// The address that every failure text must end with, as WithAddress appends it.
constexpr char kAddress[] = "support@glintora.example";

// Stand-in templates: small files that tell which one was copied.
Bytes Template(const std::string& name) {
  // The template's name at the start of its bytes, zero-padded to 512, so comparing the bytes
  // tells the templates apart.
  Bytes bytes(name.begin(), name.end());
  bytes.resize(512, 0);
  return bytes;
}

// What a complete output is: the template, the movie and the trailer (length + 4).
Bytes Output(const Bytes& templateBytes, const Bytes& movie) {
  Bytes out = templateBytes;
  out.insert(out.end(), movie.begin(), movie.end());
  // The trailer is the movie's length plus 4, as four little-endian bytes: a 1000-byte movie gives
  // 1004, which is EC 03 00 00.
  uint32_t n = uint32_t(movie.size() + 4);
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(n >> (8 * i)));
  return out;
}

// A file held open without sharing, so nothing else can open it while the test runs.
win::FileHandle HoldExclusively(const std::string& path) {
  // Share mode 0 makes any other open of the file fail while the handle lives. The tests use it to
  // make an append fail (movie held) or a template copy fail (output held).
  return win::FileHandle(
      CreateFileW(win::Widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Public, so the cases of a table can reach the fixture.
class Builder : public ::testing::Test {
 public:
  // Boxes is shared by all the tests, so its record is emptied first.
  void SetUp() override {
    Boxes().calls.clear();
    // CreateDirectoryW fails when the folder already exists, so each fixture needs a fresh
    // TempDir.
    ASSERT_TRUE(CreateDirectoryW(win::Widen(Program()).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(win::Widen(Windows()).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(win::Widen(Movies()).c_str(), nullptr));
    for (const char* name : {"boxplay.exe", "flash.exe", "dozeward.exe"})
      ASSERT_TRUE(WriteFileBytes(Program() + "\\" + name, Template(name)));
    // The builder joins template names on directly, so the folder needs its trailing backslash
    // here.
    context_.templateFolder = Program() + "\\";
    // The lambda reads form_ at call time, so a case that changes form_ changes the template of
    // the next build.
    context_.playerForm = [this] { return form_; };
    context_.windowsDir = Windows();
    context_.dialogs = &Boxes();
  }

  std::string Program() const { return dir_.File("Reelpack"); }
  std::string Windows() const { return dir_.File("Windows"); }
  std::string Movies() const { return dir_.File("Movies"); }
  std::string Movie(const std::string& name) const { return Movies() + "\\" + name; }
  std::string AddMovie(const std::string& name) {
    EXPECT_TRUE(WriteFileBytes(Movie(name), movie_));
    return Movie(name);
  }
  const std::vector<std::string>& Calls() const { return Boxes().calls; }
  // Empties the movie folder of files.
  void ClearMovies() {
    WIN32_FIND_DATAW entry;
    // Only files are deleted, one by one; folders under Movies stay in place.
    HANDLE search = FindFirstFileW(win::Widen(Movies() + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW(win::Widen(Movie(win::Narrow(entry.cFileName))).c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }

  testing_support::TempDir dir_;
  Bytes movie_ = FixtureMovie();
  // The rectangle form is the default, so projectors use boxplay.exe unless a case changes it.
  work::PlayerForm form_{true, false};
  work::BuildContext context_;
};

// Every box of the builder's table with what raises it, and what it leaves on disk.
TEST_F(Builder, EachMessageWithItsTrigger) {
  struct Case {
    const char* name;
    std::function<void(Builder&)> trigger;
    std::vector<std::string> boxes;
    std::vector<std::string> absent;  // names under Movies that must not exist afterwards
  };
  const Case cases[] = {
      {"projector of a missing movie",
       [](Builder& t) { EXPECT_FALSE(work::MakeProjector(t.Movie("gone.swf"), t.context_)); },
       {"information: file not exists!"},
       {"gone.exe"}},
      {"screen saver of a missing movie",
       [](Builder& t) { EXPECT_FALSE(work::MakeScreenSaver(t.Movie("gone.swf"), t.context_)); },
       {"information: file not exists!"},
       {"gone.scr"}},
      {"projector whose append fails",
       [](Builder& t) {
         // The lock lasts until the end of the lambda, so the append fails after the template copy
         // succeeded; the builder then deletes the output and shows the transfer box.
         win::FileHandle lock = HoldExclusively(t.AddMovie("held.swf"));
         ASSERT_TRUE(lock.Valid());
         EXPECT_FALSE(work::MakeProjector(t.Movie("held.swf"), t.context_));
       },
       {"information: " + dir_.File("Movies") + "\\held.swf transfer failed,please mail to " + kAddress + "!"},
       {"held.exe"}},
      {"screen saver whose append fails",
       [](Builder& t) {
         win::FileHandle lock = HoldExclusively(t.AddMovie("held.swf"));
         ASSERT_TRUE(lock.Valid());
         EXPECT_FALSE(work::MakeScreenSaver(t.Movie("held.swf"), t.context_));
         // A failed screen-saver build makes no copy in the Windows directory either.
         EXPECT_FALSE(FileExists(t.Windows() + "\\held.scr"));
       },
       {"information: " + dir_.File("Movies") + "\\held.swf create failed,please mail to " + kAddress + "!"},
       {"held.scr"}},
      {"batch over a missing folder",
       [](Builder& t) {
         // FolderPart keeps the trailing backslash of this pattern, which is why the expected
         // message shows "Nowhere\" before "not exists!".
         work::ConvertFolder(t.dir_.File("Nowhere") + "\\*.SWF", work::BuildTarget::Projector, t.context_);
       },
       {"message: " + dir_.File("Nowhere") + "\\ not exists!"},
       {}},
      {"batch whose build fails",
       [](Builder& t) {
         t.AddMovie("a.swf");
         // Neither button chosen gives an empty template path, so the build fails silently and
         // only the batch box is recorded.
         t.form_ = {false, false};
         work::ConvertFolder(t.Movies() + "\\*.SWF", work::BuildTarget::Projector, t.context_);
       },
       {std::string("information: Failed,please mail to ") + kAddress + "!"},
       {"a.exe"}},
      {"no selection",
       [](Builder&) { EXPECT_FALSE(work::CheckSelectedMovie(std::nullopt, Boxes())); },
       {"message: Please select a flash file!"},
       {}},
      {"selection not a movie",
       [](Builder&) { EXPECT_FALSE(work::CheckSelectedMovie(std::string("C:\\a\\intro.Swf"), Boxes())); },
       {"prompt: Please select a flash file!"},
       {}},
      {"selection a movie without a dot",
       [](Builder&) {
         // HasMovieSuffix accepts this dotless name, so the check returns the path unchanged and
         // shows no box.
         EXPECT_EQ(work::CheckSelectedMovie(std::string("C:\\a\\introswf"), Boxes()), "C:\\a\\introswf");
       },
       {},
       {}},
  };
  // Each case starts from an empty movie folder, no recorded boxes and the rectangle form, because
  // the batch case changes form_.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMovies();
    Boxes().calls.clear();
    form_ = {true, false};
    c.trigger(*this);
    EXPECT_EQ(Calls(), c.boxes);
    for (const std::string& name : c.absent) EXPECT_FALSE(FileExists(Movie(name))) << name;
  }
}

TEST_F(Builder, RadioButtonsChooseTheProjectorTemplate) {
  struct Case {
    work::PlayerForm form;
    const char* templateName;  // null: no template, the build fails silently
  } cases[] = {
      {{true, false}, "boxplay.exe"},
      {{false, true}, "flash.exe"},
      {{false, false}, nullptr},
      {{true, true}, "flash.exe"},  // the second test wins
  };
  std::string movie = AddMovie("intro.swf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName ? c.templateName : "neither");
    // The previous output is removed each time, so a silent failure can't pass on the file of an
    // earlier build.
    DeleteFileW(win::Widen(Movie("intro.exe")).c_str());
    Boxes().calls.clear();
    form_ = c.form;
    bool built = work::MakeProjector(movie, context_);
    EXPECT_TRUE(Calls().empty());
    // A missing template still shows no box, so the return value alone tells the cases apart.
    EXPECT_EQ(built, c.templateName != nullptr);
    if (!c.templateName) {
      EXPECT_FALSE(FileExists(Movie("intro.exe")));
      continue;
    }
    EXPECT_EQ(ReadFileBytes(Movie("intro.exe")), Output(Template(c.templateName), movie_));
  }
}

TEST_F(Builder, OutputNamesFollowTheMovie) {
  struct Case {
    const char* movie;
    const char* projector;
  } cases[] = {
      {"intro.swf", "intro.exe"}, {"LOUD.SWF", "LOUD.exe"}, {"bareswf", "bareswf.exe"}, {"a.b.swf", "a.b.exe"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(work::MakeProjector(AddMovie(c.movie), context_)) << c.movie;
    EXPECT_EQ(ReadFileBytes(Movie(c.projector)), Output(Template("boxplay.exe"), movie_)) << c.movie;
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Builder, BuildingAgainOverwritesWithoutAQuestion) {
  std::string movie = AddMovie("intro.swf");
  // Large filler files would leave a visible tail if an overwrite didn't replace the whole file.
  ASSERT_TRUE(WriteFileBytes(Movie("intro.exe"), Bytes(100000, 0x55)));
  ASSERT_TRUE(WriteFileBytes(Movie("intro.scr"), Bytes(100000, 0x55)));
  ASSERT_TRUE(WriteFileBytes(Windows() + "\\intro.scr", Bytes(100000, 0x55)));
  EXPECT_TRUE(work::MakeProjector(movie, context_));
  EXPECT_TRUE(work::MakeScreenSaver(movie, context_));
  EXPECT_EQ(ReadFileBytes(Movie("intro.exe")), Output(Template("boxplay.exe"), movie_));
  EXPECT_EQ(ReadFileBytes(Movie("intro.scr")), Output(Template("dozeward.exe"), movie_));
  EXPECT_EQ(ReadFileBytes(Windows() + "\\intro.scr"), Output(Template("dozeward.exe"), movie_));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Builder, MissingTemplateFailsWithoutABoxAndLeavesNothing) {
  std::string movie = AddMovie("intro.swf");
  // The rectangle template and the screen-saver template are removed; flash.exe stays, but the
  // rectangle form doesn't use it.
  for (const char* name : {"boxplay.exe", "dozeward.exe"}) DeleteFileW(win::Widen(Program() + "\\" + name).c_str());
  EXPECT_FALSE(work::MakeProjector(movie, context_));
  EXPECT_FALSE(work::MakeScreenSaver(movie, context_));
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(FileExists(Movie("intro.exe")));
  EXPECT_FALSE(FileExists(Movie("intro.scr")));
  // No copy reaches the Windows directory when the build itself failed.
  EXPECT_FALSE(FileExists(Windows() + "\\intro.scr"));
}

// A failed template copy deletes nothing: a projector of the same name that is in use stays.
TEST_F(Builder, OutputInUseIsLeftAsItWas) {
  std::string movie = AddMovie("intro.swf");
  ASSERT_TRUE(WriteFileBytes(Movie("intro.exe"), Bytes(64, 0x55)));
  // Held open as a running projector would be, so CopyFileW can't replace it.
  win::FileHandle running = HoldExclusively(Movie("intro.exe"));
  ASSERT_TRUE(running.Valid());
  EXPECT_FALSE(work::MakeProjector(movie, context_));
  EXPECT_TRUE(Calls().empty());
  // Closed before reading, because the exclusive handle would make the read fail.
  running.Close();
  EXPECT_EQ(ReadFileBytes(Movie("intro.exe")), Bytes(64, 0x55));
}

TEST_F(Builder, ScreenSaverIsCopiedIntoTheWindowsDirectory) {
  EXPECT_TRUE(work::MakeScreenSaver(AddMovie("intro.swf"), context_));
  Bytes expected = Output(Template("dozeward.exe"), movie_);
  EXPECT_EQ(ReadFileBytes(Movie("intro.scr")), expected);
  EXPECT_EQ(ReadFileBytes(Windows() + "\\intro.scr"), expected);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Builder, ScreenSaverSucceedsWhenTheWindowsDirectoryCannotTakeTheCopy) {
  // A directory that is never created, so the second copy fails while MakeScreenSaver still
  // returns true.
  context_.windowsDir = dir_.File("NoWindows");
  EXPECT_TRUE(work::MakeScreenSaver(AddMovie("intro.swf"), context_));
  EXPECT_EQ(ReadFileBytes(Movie("intro.scr")), Output(Template("dozeward.exe"), movie_));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Builder, BatchBuildsEveryMovieOfTheFolderWhateverItsCaseAndSkipsFolders) {
  for (const char* name : {"a.swf", "B.SWF", "c.Swf"}) AddMovie(name);
  ASSERT_TRUE(WriteFileBytes(Movie("notes.txt"), Bytes(10, 1)));
  // A folder named like a movie, with a movie inside, checks that the batch neither builds it nor
  // enters it.
  ASSERT_TRUE(CreateDirectoryW(win::Widen(Movie("x.swf")).c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(Movie("x.swf\\inner.swf"), movie_));
  // The search is case-insensitive, so the mask *.SWF matches a.swf and c.Swf as well.
  work::ConvertFolder(Movies() + "\\*.SWF", work::BuildTarget::Projector, context_);
  EXPECT_TRUE(Calls().empty());
  for (const char* name : {"a.exe", "B.exe", "c.exe"})
    EXPECT_EQ(ReadFileBytes(Movie(name)), Output(Template("boxplay.exe"), movie_)) << name;
  EXPECT_FALSE(FileExists(Movie("x.exe")));
  EXPECT_FALSE(FileExists(Movie("notes.exe")));
  EXPECT_FALSE(FileExists(Movie("x.swf\\inner.exe")));

  work::ConvertFolder(Movies() + "\\*.SWF", work::BuildTarget::ScreenSaver, context_);
  EXPECT_TRUE(Calls().empty());
  for (const char* name : {"a.scr", "B.scr", "c.scr"}) {
    EXPECT_EQ(ReadFileBytes(Movie(name)), Output(Template("dozeward.exe"), movie_)) << name;
    // Each screen saver built by the batch also gets its copy in the Windows directory.
    EXPECT_TRUE(FileExists(Windows() + "\\" + name)) << name;
  }
  EXPECT_FALSE(FileExists(Movie("x.scr")));
}

// Each failure: the build's own box first, then the batch's; the batch goes on.
TEST_F(Builder, BatchReportsEachFailureAfterTheBuildsOwnBoxAndGoesOn) {
  for (const char* name : {"a.swf", "b.swf", "c.swf"}) AddMovie(name);
  // b.swf is held, so its append fails in the middle of the batch.
  win::FileHandle lock = HoldExclusively(Movie("b.swf"));
  ASSERT_TRUE(lock.Valid());
  work::ConvertFolder(Movies() + "\\*.SWF", work::BuildTarget::Projector, context_);
  std::string failed = std::string("information: Failed,please mail to ") + kAddress + "!";
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{
                "information: " + Movie("b.swf") + " transfer failed,please mail to " + kAddress + "!", failed}));
  EXPECT_TRUE(FileExists(Movie("a.exe")));
  EXPECT_FALSE(FileExists(Movie("b.exe")));
  EXPECT_TRUE(FileExists(Movie("c.exe")));
}

// Without the template, one box per movie, in the order the system lists the folder.
TEST_F(Builder, BatchWithoutTheTemplateShowsOneBoxPerMovie) {
  for (const char* name : {"one.swf", "two.SWF", "three.swf"}) AddMovie(name);
  // Only the rectangle template goes, so each copy fails silently and the batch adds its own box
  // for every movie.
  DeleteFileW(win::Widen(Program() + "\\boxplay.exe").c_str());
  work::ConvertFolder(Movies() + "\\*.SWF", work::BuildTarget::Projector, context_);
  std::string failed = std::string("information: Failed,please mail to ") + kAddress + "!";
  EXPECT_EQ(Calls(), std::vector<std::string>(3, failed));
}

TEST_F(Builder, BatchOverAFolderWithoutMoviesShowsNothing) {
  // Only a non-matching file is present, so the search finds nothing and the batch ends without a
  // box.
  ASSERT_TRUE(WriteFileBytes(Movie("readme.txt"), Bytes(10, 1)));
  work::ConvertFolder(Movies() + "\\*.SWF", work::BuildTarget::ScreenSaver, context_);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(FileExists(Movie("readme.scr")));
}

// A folder with no directory behind it, as the shell names a virtual one.
TEST_F(Builder, BatchOverAVirtualFolderSaysItDoesNotExist) {
  // A shell parsing name rather than a path: GetFileAttributesW finds no directory for it, so the
  // missing-folder message shows the name with a backslash.
  const std::string drives = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
  work::ConvertFolder(drives + "\\*.SWF", work::BuildTarget::Projector, context_);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"message: " + drives + "\\ not exists!"}));
}

TEST_F(Builder, WindowsDirectoryIsTheSystemsWithoutATrailingBackslash) {
  std::string dir = work::GetWindowsDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '\\');
  EXPECT_TRUE(IsDirectory(dir));
  wchar_t system[MAX_PATH];
  // The test expects GetWindowsDir to agree with the system Windows directory.
  GetSystemWindowsDirectoryW(system, MAX_PATH);
  EXPECT_EQ(dir, win::Narrow(system));
}

}  // namespace
}  // namespace work_test

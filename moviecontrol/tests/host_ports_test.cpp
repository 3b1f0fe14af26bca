// What a movie in the control may read through the loader port, and what it keeps through the
// storage port: real files under Wine.
#include "moviecontrol/server/host_ports.h"

#include <gtest/gtest.h>

#include "moviecontrol/server/shared_object_store.h"
#include "moviecontrol/tests/control_harness.h"
#include "testing/temp_dir.h"
#include "win/utf16.h"

namespace moviecontrol_test {
namespace {

TEST(MovieLoads, ReadFilesBelowTheMoviesFolderAndNothingElse) {
  const testing_support::TempDir& dir = Scratch();
  std::string folder = dir.File("game");
  CreateDirectoryW(win::Widen(folder).c_str(), nullptr);
  CreateDirectoryW(win::Widen(folder + "\\levels").c_str(), nullptr);
  ASSERT_TRUE(testing_support::WriteFileBytes(folder + "\\levels\\1.xml", {'<', 'a', '/', '>'}));
  ASSERT_TRUE(testing_support::WriteFileBytes(dir.File("secret.txt"), {'s'}));
  struct Case {
    std::string request;
    bool read;
  } cases[] = {
      {"levels/1.xml", true},
      {"levels\\..\\levels\\1.xml", true},
      {"file:///" + folder + "/levels/1.xml", true},
      {"..\\secret.txt", false},
      {dir.File("secret.txt"), false},
      {"..\\..\\Windows\\win.ini", false},
      {"C:\\windows\\win.ini", false},
      {"\\\\host\\share\\x.swf", false},
      {"CON", false},
      {"levels/NUL.xml", false},
      {"a/../../secret.txt", false},
      {std::string(3000, 'a'), false},
      {std::string("levels/1.xml\0.swf", 17), false},
      {"levels", false},  // a folder is no file
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    std::string refusal;
    EXPECT_EQ(moviecontrol::LoadForMovie(folder, c.request, bytes, &refusal), c.read) << c.request << ": " << refusal;
    EXPECT_EQ(bytes.size(), c.read ? 4u : 0u) << c.request;
  }
}

TEST(SharedObjects, KeptBetweenRunsUnderCheckedNamesWithinTheQuota) {
  std::string folder = Scratch().File("saves");
  const std::vector<uint8_t> saved = {1, 2, 3}, newer = {4, 5};
  {
    moviecontrol::SharedObjectStore store(folder);
    ASSERT_TRUE(store.Write("/levels/game", saved));
    ASSERT_TRUE(store.Write("game", newer));
  }
  moviecontrol::SharedObjectStore nextRun(folder);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(nextRun.Read("/levels/game", bytes));
  EXPECT_EQ(bytes, saved);
  ASSERT_TRUE(nextRun.Read("game", bytes));
  EXPECT_EQ(bytes, newer);
  EXPECT_TRUE(testing_support::FileExists(folder + "\\levels\\game.sol"));
  EXPECT_FALSE(nextRun.Read("never-saved", bytes));

  for (const char* refused : {"../../escape", "levels/../../escape", "con", "a:stream", "c:/windows/x", ""}) {
    std::string why;
    EXPECT_FALSE(nextRun.Write(refused, saved, &why)) << refused;
    EXPECT_FALSE(why.empty()) << refused;
  }
  std::string why;
  std::vector<uint8_t> huge(11 * 1024 * 1024, 7);
  EXPECT_FALSE(nextRun.Write("game", huge, &why));
  EXPECT_EQ(why, "the movie's storage is full");
  ASSERT_TRUE(nextRun.Read("game", bytes));
  EXPECT_EQ(bytes, newer) << "a refused write keeps what was saved";

  // One folder per movie file name, wherever the movie was extracted.
  std::string own = moviecontrol::SharedObjectFolder("C:\\Games\\intro.QXM");
  EXPECT_EQ(own, moviecontrol::SharedObjectFolder("D:\\other\\intro.QXM"));
  const std::string tail = "\\Reelpack\\SharedObjects\\intro.QXM";
  ASSERT_GT(own.size(), tail.size());
  EXPECT_EQ(own.substr(own.size() - tail.size()), tail);
}

}  // namespace
}  // namespace moviecontrol_test

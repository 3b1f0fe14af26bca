// What a movie in the control may read: real files through the loader port, under Wine.
#include "moviecontrol/server/host_ports.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace moviecontrol_test

// Every kind of request a hostile movie might make, and where each one lands.
#include "swf/policy/local_paths.h"

#include <gtest/gtest.h>

namespace swf::policy {
namespace {

constexpr char kFolder[] = "C:\\Games\\Foo";

struct Case {
  const char* request;
  const char* path;  // null: refused
};

TEST(LocalLoads, StayInsideTheMoviesFolder) {
  const Case cases[] = {
      {"level2.swf", "C:\\Games\\Foo\\level2.swf"},
      {"data/levels/1.xml", "C:\\Games\\Foo\\data\\levels\\1.xml"},
      {"data\\..\\music.mp3", "C:\\Games\\Foo\\music.mp3"},
      {"./a//b.txt", "C:\\Games\\Foo\\a\\b.txt"},
      {"C:\\Games\\Foo\\sub\\x.swf", "C:\\Games\\Foo\\sub\\x.swf"},
      {"c:/games/foo/x.swf", "C:\\Games\\Foo\\x.swf"},
      {"file:///C:/Games/Foo/x%20y.swf", "C:\\Games\\Foo\\x y.swf"},
      {"..\\..\\Windows\\win.ini", nullptr},
      {"a/../../b", nullptr},
      {"..", nullptr},
      {"C:\\x", nullptr},
      {"C:\\Games\\Foobar\\x.swf", nullptr},
      {"C:\\Games\\Foo\\..\\Bar\\x.swf", nullptr},
      {"C:\\Games\\Foo", nullptr},
      {"D:\\Games\\Foo\\x.swf", nullptr},
      {"C:x.swf", nullptr},
      {"\\Windows\\win.ini", nullptr},
      {"/etc/passwd", nullptr},
      {"\\\\host\\share\\x.swf", nullptr},
      {"//host/share/x.swf", nullptr},
      {"\\\\?\\C:\\Games\\Foo\\x.swf", nullptr},
      {"\\\\.\\PhysicalDrive0", nullptr},
      {"file://host/share/x.swf", nullptr},
      {"http://example.com/x.swf", nullptr},
      {"javascript:alert(1)", nullptr},
      {"CON", nullptr},
      {"con.txt", nullptr},
      {"data/NUL.xml", nullptr},
      {"COM1", nullptr},
      {"lpt9.swf", nullptr},
      {"AUX .txt", nullptr},
      {"x.swf:secret", nullptr},
      {"x.swf.", nullptr},
      {"x.swf ", nullptr},
      {"a<b.txt", nullptr},
      {"file:///C:/Games/Foo/%00x", nullptr},
      {"file:///C:/Games/Foo/%zz", nullptr},
      {"", nullptr},
      {"data/", nullptr},
  };
  for (const Case& c : cases) {
    LocalLoad got = ResolveLocalLoad(kFolder, c.request);
    if (c.path) {
      EXPECT_TRUE(got.allowed) << c.request << ": " << got.refusal;
      EXPECT_EQ(got.path, c.path) << c.request;
    } else {
      EXPECT_FALSE(got.allowed) << c.request << " reached " << got.path;
      EXPECT_TRUE(got.path.empty()) << c.request;
      EXPECT_FALSE(got.refusal.empty()) << c.request;
    }
  }
}

TEST(LocalLoads, NulLengthAndAFolderlessMovieAreRefused) {
  EXPECT_FALSE(ResolveLocalLoad(kFolder, std::string("a\0b.swf", 7)).allowed);
  EXPECT_FALSE(ResolveLocalLoad(kFolder, std::string(kMaxRequestLength + 1, 'a')).allowed);
  EXPECT_FALSE(ResolveLocalLoad(kFolder, std::string(300, 'a')).allowed) << "one name longer than Windows takes";
  EXPECT_TRUE(ResolveLocalLoad(kFolder, std::string(200, 'a')).allowed);
  EXPECT_FALSE(ResolveLocalLoad("", "x.swf").allowed);
  EXPECT_FALSE(ResolveLocalLoad("relative\\folder", "x.swf").allowed);
  EXPECT_EQ(ResolveLocalLoad("C:\\Games\\Foo\\", "x.swf").path, "C:\\Games\\Foo\\x.swf");
  EXPECT_EQ(ResolveLocalLoad("C:/", "x.swf").path, "C:\\x.swf");
}

}  // namespace
}  // namespace swf::policy

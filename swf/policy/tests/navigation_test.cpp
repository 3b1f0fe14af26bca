// A movie opens web pages and mail, never files, scripts or programs.
#include "swf/policy/navigation.h"

#include <gtest/gtest.h>

namespace swf::policy {
namespace {

TEST(Navigation, OnlyWebAndMailAddressesLeaveTheMovie) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"http://example.com/", true},
      {"HTTPS://example.com/game?x=1", true},
      {"mailto:someone@example.com", true},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"javascript:alert(1)", false},
      {"C:\\Windows\\System32\\calc.exe", false},
      {"calc.exe", false},
      {"\\\\host\\share\\x.exe", false},
      {"ms-settings:", false},
      {"http:", false},
      {"http://", false},
      {"http://example.com/\r\nX: y", false},
      {" http://example.com/", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NavigationAllowed(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace swf::policy

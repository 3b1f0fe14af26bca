// The screen saver's command line, as the system and users write it.
#include <gtest/gtest.h>

#include "player/dozeward/command_line.h"

namespace dozeward {
namespace {

struct Case {
  const wchar_t* arguments;
  Mode mode;
  uintptr_t window;
};

TEST(DozewardCommandLine, SwitchesInEverySpelling) {
  const Case cases[] = {
      {L"", Mode::Configure, 0},
      {L"   ", Mode::Configure, 0},
      {L"/s", Mode::Run, 0},
      {L"/S", Mode::Run, 0},
      {L"-s", Mode::Run, 0},
      {L" /s ", Mode::Run, 0},
      {L"/c", Mode::Configure, 0},
      {L"/C:1234", Mode::Configure, 1234},
      {L"-c 99", Mode::Configure, 99},
      {L"/p 65814", Mode::Preview, 65814},
      {L"/P:65814", Mode::Preview, 65814},
      {L"-p  42", Mode::Preview, 42},
      {L"/p", Mode::Preview, 0},
      {L"/x", Mode::Configure, 0},
      {L"/", Mode::Configure, 0},
      {L"movie.swf", Mode::Configure, 0},
  };
  for (const Case& c : cases) {
    Command got = ParseCommand(c.arguments);
    EXPECT_EQ(got.mode, c.mode) << "for \"" << testing::PrintToString(std::wstring(c.arguments)) << "\"";
    EXPECT_EQ(got.window, c.window) << "for " << testing::PrintToString(std::wstring(c.arguments));
  }
}

}  // namespace
}  // namespace dozeward

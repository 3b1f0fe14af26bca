// The movie control end to end under Wine: registered from a scratch folder, created through
// TShockwaveFlash in a real window, and compared pixel for pixel with the engine's own
// render of the same frame at the same size.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "moviecontrol/shockwave_flash.h"
#include "moviecontrol/tests/control_harness.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "win/utf16.h"

namespace moviecontrol_test {
namespace {

using moviecontrol::ControlError;
using moviecontrol::TShockwaveFlash;

// 300 x 200 shows the 2:1 stage at 300 x 150 with 25-pixel bands above and below.
constexpr int kWidth = 300, kHeight = 200;

class MovieControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    movie_ = FixtureMovie();
    path_ = WriteScratchFile("fixture.swf", movie_);
    control_ = std::make_unique<TShockwaveFlash>(ParentWindow(), moviecontrol::ControlBounds{10, 10, kWidth, kHeight},
                                                 true);
  }

  Pixels Picture() { return PaintToPixels(*control_, kWidth, kHeight); }

  std::vector<uint8_t> movie_;
  std::string path_;
  std::unique_ptr<TShockwaveFlash> control_;
};

std::string RegistryDefault(const std::wstring& key, const wchar_t* name = nullptr) {
  wchar_t value[1024] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return "(missing)";
  return win::Narrow(value);
}

TEST(Registration, NamesTheRegisteredCopyAndItsApartmentModel) {
  wchar_t clsid[64];
  StringFromGUID2(moviecontrol::kClsid, clsid, 64);
  std::wstring key = std::wstring(L"CLSID\\") + clsid + L"\\InprocServer32";
  wchar_t module[MAX_PATH];
  GetModuleFileNameW(ControlLibrary(), module, MAX_PATH);
  EXPECT_EQ(RegistryDefault(key), win::Narrow(module));
  EXPECT_EQ(RegistryDefault(key, L"ThreadingModel"), "Apartment");
  EXPECT_EQ(RegistryDefault(std::wstring(moviecontrol::kProgId) + L"\\CLSID"), win::Narrow(clsid));
}

bool ClassKeyExists() {
  wchar_t clsid[64];
  StringFromGUID2(moviecontrol::kClsid, clsid, 64);
  HKEY key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + clsid).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// Points the class, for this user, at a server file that isn't there.
void RegisterMissingServer(bool on) {
  wchar_t clsid[64];
  StringFromGUID2(moviecontrol::kClsid, clsid, 64);
  std::wstring key = std::wstring(L"Software\\Classes\\CLSID\\") + clsid;
  if (!on) {
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    return;
  }
  std::wstring missing = win::Widen(Scratch().File("gone\\flash.ocx"));
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (key + L"\\InprocServer32").c_str(), nullptr, REG_SZ, missing.c_str(),
                            DWORD((missing.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

TEST(CreationPath, TheRegisteredControlIsCreatedThroughCom) {
  TShockwaveFlash control(ParentWindow(), {0, 0, 100, 100});
  EXPECT_EQ(control.Path(), moviecontrol::CreationPath::Registered);
}

TEST(CreationPath, WithoutARegisteredClassTheBuiltInControlPlaysAndNothingIsRegistered) {
  ASSERT_EQ(UnregisterControl(), S_OK);
  {
    TShockwaveFlash control(ParentWindow(), {0, 0, 100, 100});
    EXPECT_EQ(control.Path(), moviecontrol::CreationPath::BuiltIn);
    std::string movie = WriteScratchFile("builtin.swf", FixtureMovie());
    control.SetMovie(movie);
    EXPECT_EQ(control.TotalFrames(), 5);
    EXPECT_EQ(control.Movie(), movie);
    EXPECT_FALSE(ClassKeyExists());
  }
  ASSERT_EQ(RegisterControl(), S_OK);
}

TEST(CreationPath, ARegisteredServerThatCannotBeLoadedFallsBackToTheBuiltInControl) {
  ASSERT_EQ(UnregisterControl(), S_OK);
  RegisterMissingServer(true);
  {
    TShockwaveFlash control(ParentWindow(), {0, 0, 100, 100});
    EXPECT_EQ(control.Path(), moviecontrol::CreationPath::BuiltIn);
  }
  RegisterMissingServer(false);
  ASSERT_EQ(RegisterControl(), S_OK);
}

TEST(Dispatch, HostsFindTheMembersByNameAndNumber) {
  moviecontrol::ComPtr<IDispatch> dispatch;
  ASSERT_EQ(CoCreateInstance(moviecontrol::kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(dispatch.Put())),
            S_OK);
  struct Case {
    const wchar_t* name;
    DISPID id;
  };
  for (Case c : {Case{L"Movie", 102}, Case{L"quality", 105}, Case{L"TotalFrames", 124}, Case{L"GotoFrame", 1107}}) {
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << win::Narrow(c.name);
    EXPECT_EQ(id, c.id) << win::Narrow(c.name);
  }
  DISPID id = 0;
  LPOLESTR unknown = const_cast<LPOLESTR>(L"Rewnid");
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
}

TEST_F(MovieControlTest, StartsInTheStateHostsRelyOn) {
  EXPECT_EQ(control_->Movie(), "");
  EXPECT_EQ(control_->TotalFrames(), 0);
  EXPECT_TRUE(control_->Playing());
  EXPECT_TRUE(control_->Loop());
  EXPECT_EQ(control_->WMode(), "Window");
  EXPECT_EQ(control_->Quality2(), "High");
  EXPECT_EQ(control_->Quality(), 1);
  EXPECT_TRUE(control_->Menu());
  EXPECT_EQ(control_->Scale(), "ShowAll");
  EXPECT_FALSE(control_->DeviceFont());
  EXPECT_FALSE(control_->EmbedMovie());
  EXPECT_EQ(control_->AllowScriptAccess(), "always");
  EXPECT_EQ(control_->AllowNetworking(), "all");
  EXPECT_EQ(control_->AllowFullScreen(), "false");
  EXPECT_TRUE(IsWindow(control_->Handle()));
  EXPECT_EQ(GetParent(control_->Handle()), ParentWindow());
}

TEST_F(MovieControlTest, LoadsTheWholeFileSoItCanBeDeletedAtOnce) {
  control_->SetMovie(path_);
  ASSERT_TRUE(DeleteFileW(win::Widen(path_).c_str()));
  EXPECT_EQ(control_->Movie(), path_);
  EXPECT_EQ(control_->TotalFrames(), 5);
  EXPECT_EQ(control_->CurrentFrame(), 0);
  EXPECT_TRUE(control_->Playing());
  EXPECT_EQ(Picture(), EngineRender(movie_, 0, kWidth, kHeight));
}

TEST_F(MovieControlTest, PlaysAndLoopsWhileMessagesFlow) {
  control_->SetMovie(path_);
  std::set<int> seen;
  for (int i = 0; i < 40 && seen.size() < 5; ++i) {
    PumpMessages(25);
    seen.insert(control_->CurrentFrame());
  }
  EXPECT_EQ(seen.size(), 5u) << "every frame of the looping movie shows within a second";
  control_->Stop();
  int stoppedAt = control_->CurrentFrame();
  PumpMessages(150);
  EXPECT_EQ(control_->CurrentFrame(), stoppedAt);
  EXPECT_FALSE(control_->Playing());
}

TEST_F(MovieControlTest, AMovieWithoutLoopStopsAtItsEnd) {
  control_->SetLoop(false);
  control_->SetMovie(path_);
  for (int i = 0; i < 60 && control_->Playing(); ++i) PumpMessages(25);
  EXPECT_FALSE(control_->Playing());
  EXPECT_EQ(control_->CurrentFrame(), 4);
}

TEST_F(MovieControlTest, StepsShowTheEnginesFrameAndStop) {
  control_->SetMovie(path_);
  struct Step {
    const char* name;
    void (*apply)(TShockwaveFlash&);
    int frame;
  };
  const Step steps[] = {
      {"GotoFrame(3)", [](TShockwaveFlash& c) { c.GotoFrame(3); }, 3},
      {"Back", [](TShockwaveFlash& c) { c.Back(); }, 2},
      {"Forward", [](TShockwaveFlash& c) { c.Forward(); }, 3},
      {"GotoFrame(TotalFrames - 1)", [](TShockwaveFlash& c) { c.GotoFrame(c.TotalFrames() - 1); }, 4},
      {"Forward at the end", [](TShockwaveFlash& c) { c.Forward(); }, 4},
      {"Rewind", [](TShockwaveFlash& c) { c.Rewind(); }, 0},
      {"Back at the start", [](TShockwaveFlash& c) { c.Back(); }, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.apply(*control_);
    PumpMessages(60);  // a playing movie would have moved on by now
    EXPECT_EQ(control_->CurrentFrame(), s.frame);
    EXPECT_FALSE(control_->Playing());
    EXPECT_EQ(Picture(), EngineRender(movie_, s.frame, kWidth, kHeight));
  }
  control_->Play();
  EXPECT_TRUE(control_->Playing());
}

TEST_F(MovieControlTest, PaintToDrawsAtTheOffsetGiven) {
  control_->SetMovie(path_);
  control_->GotoFrame(2);
  const int x = 17, y = 9, w = kWidth + 40, h = kHeight + 30;
  Pixels shifted = PaintToPixels(*control_, w, h, x, y);
  Pixels expected = EngineRender(movie_, 2, kWidth, kHeight);
  ASSERT_EQ(shifted.size(), size_t(w) * h);
  int wrong = 0;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      bool inside = row >= y && row < y + kHeight && col >= x && col < x + kWidth;
      uint32_t want = inside ? expected[size_t(row - y) * kWidth + (col - x)] : 0;
      wrong += shifted[size_t(row) * w + col] != want;
    }
  EXPECT_EQ(wrong, 0);
}

// What WM_PAINT puts on the screen: the display has no alpha, so colours are compared.
TEST_F(MovieControlTest, PaintsTheSamePictureOnScreen) {
  control_->SetMovie(path_);
  control_->GotoFrame(2);
  HWND hwnd = control_->Handle();
  SetWindowPos(ParentWindow(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  PumpMessages(50);
  HDC screen = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  Pixels expected = EngineRender(movie_, 2, kWidth, kHeight);
  int wrong = 0;
  for (size_t i = 0; i < expected.size(); ++i) wrong += (p[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF);
  EXPECT_EQ(wrong, 0);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, screen);
}

TEST_F(MovieControlTest, ShowsAllOfTheStageLetterboxedInItsBackground) {
  control_->SetMovie(path_);
  control_->GotoFrame(0);
  Pixels p = Picture();
  for (int row : {0, 24, 175, 199})
    for (int col : {0, 150, 299}) EXPECT_EQ(p[size_t(row) * kWidth + col], kBackground) << row << "," << col;
  // The triangle's lower-left corner (0, 90 in stage pixels) lands at (0, 25 + 135).
  EXPECT_EQ(p[size_t(25 + 130) * kWidth + 3], kTriangle);
}

TEST_F(MovieControlTest, ZoomMagnifiesAboutTheCentreAndZeroRestores) {
  control_->SetMovie(path_);
  control_->GotoFrame(2);
  const Pixels whole = EngineRender(movie_, 2, kWidth, kHeight);
  const Pixels twice = EngineRender(movie_, 2, kWidth, kHeight, swf::Quality::High, {2, 2000, 1000});
  ASSERT_NE(whole, twice);
  control_->Zoom(200);
  EXPECT_EQ(Picture(), twice);
  control_->Zoom(50);
  EXPECT_EQ(Picture(), whole);
  control_->Zoom(50);  // never smaller than the whole movie
  EXPECT_EQ(Picture(), whole);
  control_->Zoom(200);
  control_->Zoom(200);
  control_->Zoom(0);
  EXPECT_EQ(Picture(), whole);
}

TEST_F(MovieControlTest, QualityZeroDrawsNoBlendedEdgePixels) {
  control_->SetMovie(path_);
  control_->GotoFrame(1);
  auto colours = [](const Pixels& p) { return std::set<uint32_t>(p.begin(), p.end()); };
  EXPECT_GT(colours(Picture()).size(), 2u) << "high quality blends the triangle's edges";
  control_->SetQuality(0);
  EXPECT_EQ(control_->Quality(), 0);
  EXPECT_EQ(control_->Quality2(), "Low");
  Pixels low = Picture();
  EXPECT_EQ(colours(low), (std::set<uint32_t>{kBackground, kTriangle}));
  EXPECT_EQ(low, EngineRender(movie_, 1, kWidth, kHeight, swf::Quality::Low));
  control_->SetQuality(3);
  EXPECT_EQ(control_->Quality2(), "Medium");
  EXPECT_EQ(Picture(), EngineRender(movie_, 1, kWidth, kHeight, swf::Quality::Medium));
}

TEST_F(MovieControlTest, ABadMovieFailsWithTheFileAndTheReasonAndKeepsTheOldOne) {
  control_->SetMovie(path_);
  control_->GotoFrame(3);
  struct Case {
    std::string path;
    std::vector<std::string> reasons;  // any one of them
  };
  const Case cases[] = {
      // The system's message: "cannot find the file" on Windows, "File not found" under Wine.
      {Scratch().File("missing.swf"), {"cannot find", "not found"}},
      {WriteScratchFile("notes.swf", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}), {"not a movie"}},
      {WriteScratchFile("empty.swf", {}), {"empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      control_->SetMovie(c.path);
      ADD_FAILURE() << "no error";
    } catch (const ControlError& e) {
      std::string text = e.what();
      EXPECT_NE(text.find(c.path), std::string::npos) << text;
      bool explained = false;
      for (const std::string& r : c.reasons) explained = explained || text.find(r) != std::string::npos;
      EXPECT_TRUE(explained) << text;
    }
    EXPECT_EQ(control_->Movie(), path_);
    EXPECT_EQ(control_->TotalFrames(), 5);
    EXPECT_EQ(control_->CurrentFrame(), 3);
  }
}

TEST_F(MovieControlTest, RefusesSettingsItCannotHonourAndSaysWhich) {
  struct Case {
    std::function<void()> call;
    const char* named;  // the error text names the value refused
  };
  const Case cases[] = {
      {[&] { control_->SetQuality(2); }, "Quality 2"},
      {[&] { control_->SetQuality2("Best"); }, "\"Best\""},
      {[&] { control_->SetScale("NoBorder"); }, "\"NoBorder\""},
      {[&] { control_->SetWMode("Transparent"); }, "\"Transparent\""},
      {[&] { control_->Zoom(-50); }, "Zoom -50"},  // through the vtable rather than by DISPID
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "accepted " << c.named;
    } catch (const ControlError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
      EXPECT_EQ(e.Code(), E_INVALIDARG);
    }
  }
  EXPECT_EQ(control_->Quality(), 1);
  EXPECT_EQ(control_->Scale(), "ShowAll");
  EXPECT_EQ(control_->WMode(), "Window");
}

TEST_F(MovieControlTest, AMovieWithABrokenTagPlaysWhatItCan) {
  swfwriter::MovieWriter m(swfwriter::Header{});
  m.rawTag(swfwriter::tag::DefineShape, {0x01, 0x00, 0xFF});  // cut short inside its bounds
  m.defineShape(2, swfwriter::rectShape(0, 0, 2000, 2000, {255, 0, 0, 255}));
  swfwriter::Place p;
  p.character = 2;
  m.placeObject(p);
  m.showFrame();
  m.showFrame();
  control_->SetMovie(WriteScratchFile("broken.swf", m.finish()));
  EXPECT_EQ(control_->TotalFrames(), 2);
}

TEST_F(MovieControlTest, NonAsciiPathsLoadAndReadBackUnchanged) {
  std::string path = WriteScratchFile("\xD1\x84\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBC \xE2\x98\x85.swf", movie_);
  control_->SetMovie(path);
  EXPECT_EQ(control_->Movie(), path);
  EXPECT_EQ(control_->TotalFrames(), 5);
}

TEST_F(MovieControlTest, WithoutAMovieStepsDoNothingAndThePictureIsBlank) {
  EXPECT_NO_THROW(control_->GotoFrame(3));
  EXPECT_NO_THROW(control_->Forward());
  EXPECT_NO_THROW(control_->Zoom(200));
  EXPECT_EQ(control_->TotalFrames(), 0);
  for (uint32_t p : Picture()) ASSERT_EQ(p, 0xFFFFFFFFu);
}

TEST_F(MovieControlTest, TheRightButtonReleaseRaisesNoContextMenu) {
  control_->SetMovie(path_);
  int before = ContextMenuRequests();
  SendMessageW(control_->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
  SendMessageW(control_->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  PumpMessages(20);
  EXPECT_EQ(ContextMenuRequests(), before);
}

TEST_F(MovieControlTest, MovingTheControlResizesItsPicture) {
  control_->SetMovie(path_);
  control_->GotoFrame(1);
  control_->SetBounds({5, 5, 160, 90});
  RECT r;
  GetClientRect(control_->Handle(), &r);
  EXPECT_EQ(r.right, 160);
  EXPECT_EQ(r.bottom, 90);
  EXPECT_EQ(PaintToPixels(*control_, 160, 90), EngineRender(movie_, 1, 160, 90));
}

}  // namespace
}  // namespace moviecontrol_test

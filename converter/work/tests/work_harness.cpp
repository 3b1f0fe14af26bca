#include "converter/work/tests/work_harness.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdlib>
#include <cstring>

#include "forms/application.h"
#include "testing/fixture_movie.h"
#include "win/utf16.h"

namespace work_test {
namespace {

struct Session {
  HMODULE control = nullptr;
  Recorder recorder;
};
Session* g_session = nullptr;

using testing_windows::CallControlEntry;

// The control registered from dist/ for the whole run, so the previews and the projectors
// started by the tests find it.
class WorkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    forms::App().SetTitle("Glintora");
    g_session = new Session;
    g_session->control = LoadLibraryW(win::Widen(DistFile("flash.ocx")).c_str());
    ASSERT_NE(g_session->control, nullptr) << "no " << DistFile("flash.ocx");
    ASSERT_EQ(CallControlEntry(g_session->control, "DllRegisterServer"), S_OK);
    forms::SetDialogs(&g_session->recorder);
  }

  void TearDown() override {
    if (!g_session) return;
    forms::SetDialogs(nullptr);
    EXPECT_EQ(CallControlEntry(g_session->control, "DllUnregisterServer"), S_OK);
    FreeLibrary(g_session->control);
    OleUninitialize();
    delete g_session;
    g_session = nullptr;
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new WorkEnvironment);

}  // namespace

void Recorder::ShowMessage(const std::string& text) { calls.push_back("message: " + text); }
void Recorder::ShowError(const std::string& text) { calls.push_back("error: " + text); }

int Recorder::Box(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  if (owner == forms::App().Handle() && caption == "information" && flags == MB_ICONINFORMATION)
    calls.push_back("information: " + text);
  else if (!owner && caption == "prompt" && flags == MB_ICONINFORMATION)
    calls.push_back("prompt: " + text);
  else
    calls.push_back("box " + caption + " " + std::to_string(flags) + (owner ? " owned" : " unowned") + ": " + text);
  return IDOK;
}

void Recorder::ShellRequest(HWND, const std::string& verb, const std::string& file, const std::string&,
                            const std::string&, int) {
  calls.push_back("shell: " + verb + " " + file);
}

void Recorder::AboutBox(HWND, const std::string& app, const std::string&, HICON) { calls.push_back("about: " + app); }

Recorder& Boxes() { return g_session->recorder; }

Bytes FixtureMovie(int frames, int width, int height) {
  return testing_windows::TriangleMovie(frames, width, height, 0);
}

// The bitmaps the converter writes have no alpha, so the engine's is cleared to compare.
Pixels EngineFrame(const Bytes& movie, int frame, int width, int height) {
  Pixels pixels = testing_windows::EngineRender(movie, frame, width, height);
  for (uint32_t& px : pixels) px &= 0x00FFFFFF;
  return pixels;
}

namespace {

template <typename T>
T ReadAt(const Bytes& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

}  // namespace

bool ReadBitmap(const std::string& path, Bitmap* bitmap) {
  bool ok = false;
  Bytes bytes = testing_support::ReadFileBytes(path, &ok);
  if (!ok || bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
  auto file = ReadAt<BITMAPFILEHEADER>(bytes, 0);
  auto info = ReadAt<BITMAPINFOHEADER>(bytes, sizeof(BITMAPFILEHEADER));
  if (file.bfType != 0x4D42 || info.biCompression != BI_RGB || (info.biBitCount != 24 && info.biBitCount != 32))
    return false;
  int width = info.biWidth, height = std::abs(info.biHeight);
  int bytesPerPixel = info.biBitCount / 8;
  size_t stride = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
  if (file.bfOffBits + stride * height > bytes.size()) return false;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->pixels.assign(size_t(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    int row = info.biHeight > 0 ? height - 1 - y : y;
    const uint8_t* p = bytes.data() + file.bfOffBits + stride * row;
    for (int x = 0; x < width; ++x, p += bytesPerPixel)
      bitmap->pixels[size_t(y) * width + x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  }
  return true;
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace work_test

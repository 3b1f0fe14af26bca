// Capture and wallpaper in process: a preview control in a window of the test's own, the
// bitmap read back and compared with the engine's render of the same frame at the preview's
// size, and the wallpaper's registry values and lasting copy checked and then restored.
#include "converter/work/capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "converter/work/tests/work_harness.h"
#include "converter/work/wallpaper.h"
#include "forms/form.h"
#include "forms/movie_host.h"
#include "forms/panel.h"
#include "win/utf16.h"

namespace work_test {
namespace {

using testing_support::FileExists;
using testing_support::WriteFileBytes;

// A form with the preview filling a panel and a drawing surface beneath it, as on page "0".
class PreviewWindow {
 public:
  // The panel is 372 by 262, and the client-aligned preview inside it comes out at the 370 by 260
  // that a later test asserts. The surface starts small and away from the preview, so finding it
  // on the preview's bounds shows that CaptureFrame moved it there.
  PreviewWindow() {
    // The children are created in the callback handed to Create, each with the form or the panel
    // as its parent.
    form.Create({"capture test", forms::BorderStyle::Sizeable, 420, 300}, [this] {
      panel.Create({&form, {4, 4, 372, 262}, forms::Align::None, "", 1});
      surface.Create({&panel, {32, 200, 120, 40}, forms::Align::None, "", 1});
      preview.Create({&panel, {}, forms::Align::Client, IDC_ARROW, forms::DragMode::Manual, true});
    });
    form.Show();
  }

  forms::Form form;
  forms::Panel panel, surface;
  forms::MovieHost preview;
};

class Capture : public ::testing::Test {
 protected:
  // Clears the dialog record shared through Boxes(), so boxes from an earlier test are not counted
  // in this one.
  void SetUp() override { Boxes().calls.clear(); }

  // Writes the fixture movie under the temp folder and returns its full path. A failed write uses
  // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value.
  std::string AddMovie(const std::string& name) {
    EXPECT_TRUE(WriteFileBytes(dir_.File(name), movie_));
    return dir_.File(name);
  }

  testing_support::TempDir dir_;
  // Each test writes this one movie, and EngineFrame renders these same bytes as the reference
  // picture.
  Bytes movie_ = FixtureMovie(2, 200, 100);
  // Declared after dir_, so the window is built after the temp folder and destroyed before it.
  PreviewWindow window_;
};

TEST_F(Capture, BitmapLiesBesideTheMovieNamedAfterIt) {
  // A folder named like a movie. The case inside it shows that only the file's own name gets the
  // suffix, and the checks after the loop show that no Clips1.bmp or bare 1.bmp is made.
  ASSERT_TRUE(CreateDirectoryW(win::Widen(dir_.File("Clips.swf")).c_str(), nullptr));
  struct Case {
    const char* movie;
    const char* bitmap;
  } cases[] = {
      {"Intro.swf", "Intro1.bmp"},
      {"INTRO.SWF", "INTRO1.bmp"},
      {"Clips.swf\\a.swf", "Clips.swf\\a1.bmp"},
      {"introswf", "intro1.bmp"},
  };
  // Traced from the cases: the stem keeps its case, loses the trailing swf with or without its
  // dot, and gets 1.bmp. So INTRO.SWF gives INTRO1.bmp and introswf gives intro1.bmp.
  for (const Case& c : cases) {
    std::string bitmap = work::CaptureFrame(AddMovie(c.movie), window_.preview, window_.surface, 1);
    EXPECT_EQ(bitmap, dir_.File(c.bitmap)) << c.movie;
    EXPECT_TRUE(FileExists(bitmap)) << c.movie;
    EXPECT_EQ(window_.preview.Flash().Movie(), dir_.File(c.movie));
  }
  EXPECT_FALSE(FileExists(dir_.File("Clips1.bmp")));
  EXPECT_FALSE(FileExists(dir_.File("1.bmp")));
}

// The preview's picture at its own size, drawn one pixel right and down; the first row and
// column keep the surface's face colour.
TEST_F(Capture, BitmapShowsThePreviewedFrameAtThePreviewsSize) {
  std::string bitmap = work::CaptureFrame(AddMovie("Intro.swf"), window_.preview, window_.surface, 1);
  forms::Bounds preview = window_.preview.GetBounds();
  ASSERT_EQ(preview.width, 370);
  ASSERT_EQ(preview.height, 260);
  Bitmap saved;
  ASSERT_TRUE(ReadBitmap(bitmap, &saved));
  ASSERT_EQ(saved.width, preview.width);
  ASSERT_EQ(saved.height, preview.height);

  Pixels frame = EngineFrame(movie_, 0, preview.width, preview.height);
  Pixels shown, expected;
  // Both loops start at 1, so saved pixel (x, y) is compared with frame pixel (x - 1, y - 1), and
  // saved (1, 1) is checked against frame (0, 0). The frame's last row and column fall outside the
  // bitmap and are not checked.
  for (int y = 1; y < saved.height; ++y) {
    for (int x = 1; x < saved.width; ++x) {
      shown.push_back(saved.pixels[size_t(y) * saved.width + x]);
      expected.push_back(frame[size_t(y - 1) * preview.width + (x - 1)]);
    }
  }
  EXPECT_EQ(DifferentPixels(shown, expected, 0), 0u);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // COLORREF keeps red in its low byte; this reorders it to 0xRRGGBB, the layout the saved pixels
  // are compared in.
  uint32_t faceRgb = uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 | GetBValue(face);
  // Both this pixel and the next check lie in the left column, which the one-pixel shift leaves
  // uncovered.
  EXPECT_EQ(saved.pixels[0], faceRgb);
  EXPECT_EQ(saved.pixels[size_t(saved.width) * (saved.height - 1)], faceRgb);
  EXPECT_EQ(saved.pixels[size_t(saved.width) + 1], kBackground) << "the letterbox above the movie";

  forms::Bounds surface = window_.surface.GetBounds();
  EXPECT_EQ(surface.x, preview.x);
  EXPECT_EQ(surface.y, preview.y);
  EXPECT_EQ(surface.width, preview.width);
  EXPECT_EQ(surface.height, preview.height);
}

// A 10-byte file that is not a bitmap already holds the name. After two captures the file reads as
// a bitmap, so an existing file is overwritten rather than refused.
TEST_F(Capture, SecondCaptureReplacesTheFirst) {
  std::string movie = AddMovie("Intro.swf");
  ASSERT_TRUE(WriteFileBytes(dir_.File("Intro1.bmp"), Bytes(10, 0x55)));
  work::CaptureFrame(movie, window_.preview, window_.surface, 1);
  work::CaptureFrame(movie, window_.preview, window_.surface, 1);
  Bitmap saved;
  EXPECT_TRUE(ReadBitmap(dir_.File("Intro1.bmp"), &saved));
}

// Wine run as root writes into read-only folders, so the bitmap's name is taken by a folder:
// the file can't be created, as in a folder the user may not write to.
TEST_F(Capture, UnwritableBitmapIsAnError) {
  std::string movie = AddMovie("Intro.swf");
  ASSERT_TRUE(CreateDirectoryW(win::Widen(dir_.File("Intro1.bmp")).c_str(), nullptr));
  try {
    work::CaptureFrame(movie, window_.preview, window_.surface, 1);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // rfind at position 0 is a starts-with test: only the prefix up to the closing quote and space
    // is fixed.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + dir_.File("Intro1.bmp") + "\". ", 0), 0u)
        << e.what();
  }
}

// The desktop values of HKEY_CURRENT_USER and the system's wallpaper, put back when a test
// is done with them.
class SavedDesktop {
 public:
  // Reads the values in kNames order, so values_[i] pairs with kNames[i]. Then it reads the
  // wallpaper the system reports.
  SavedDesktop() {
    for (const wchar_t* name : kNames) values_.push_back(Read(name));
    wchar_t wallpaper[MAX_PATH] = {};
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, wallpaper, 0);
    wallpaper_ = wallpaper;
  }
  // Runs when the test's scope ends, also after a failed ASSERT. Values that were absent are
  // deleted and the rest rewritten as REG_SZ. The wallpaper is set back even when the key cannot
  // be opened.
  ~SavedDesktop() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      for (size_t i = 0; i < values_.size(); ++i) {
        if (!values_[i].present) {
          RegDeleteValueW(key, kNames[i]);
          continue;
        }
        const std::wstring& v = values_[i].text;
        // The byte size counts the terminator, so a saved "0" is written as 2 wide characters, 4
        // bytes.
        RegSetValueExW(key, kNames[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                       DWORD((v.size() + 1) * sizeof(wchar_t)));
      }
      RegCloseKey(key);
    }
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wallpaper_.data(), 0);
  }

  struct Value {
    bool present = false;
    std::wstring text;
  };
  // The size passed keeps the buffer's last wide character unused. present is true only when the
  // value exists as a string and fits.
  static Value Read(const wchar_t* name) {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    Value v;
    v.present = RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, RRF_RT_REG_SZ, nullptr, buffer,
                             &size) == ERROR_SUCCESS;
    v.text = buffer;
    return v;
  }
  // Absent values come back as "(none)", so a test can compare before and after without a separate
  // presence check.
  static std::string Text(const wchar_t* name) {
    Value v = Read(name);
    return v.present ? win::Narrow(v.text) : "(none)";
  }

  static constexpr const wchar_t* kNames[] = {L"TileWallPaper", L"WallPaperStyle", L"WallPaper"};

 private:
  std::vector<Value> values_;
  std::wstring wallpaper_;
};

// SetWallpaper copies the capture into the keep folder under its own file name and returns the
// copy's path. The registry and the system must then both name that path, with tiling and style
// both "0".
TEST_F(Capture, WallpaperIsALastingCopyNamedInTheRegistryAndShown) {
  SavedDesktop saved;
  std::string keep = dir_.File("Keep");
  ASSERT_TRUE(CreateDirectoryW(win::Widen(keep).c_str(), nullptr));
  std::string bitmap = work::CaptureFrame(AddMovie("Intro.swf"), window_.preview, window_.surface, 1);
  std::string kept = work::SetWallpaper(bitmap, keep);
  EXPECT_EQ(kept, keep + "\\Intro1.bmp");
  EXPECT_EQ(testing_support::ReadFileBytes(kept), testing_support::ReadFileBytes(bitmap));
  EXPECT_EQ(SavedDesktop::Text(L"TileWallPaper"), "0");
  EXPECT_EQ(SavedDesktop::Text(L"WallPaperStyle"), "0");
  EXPECT_EQ(SavedDesktop::Text(L"WallPaper"), kept);
  wchar_t shown[MAX_PATH] = {};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, shown, 0));
  EXPECT_EQ(win::Narrow(shown), kept);
}

TEST_F(Capture, WallpaperThatCannotBeKeptLeavesTheRegistryAlone) {
  SavedDesktop saved;
  std::string bitmap = work::CaptureFrame(AddMovie("Intro.swf"), window_.preview, window_.surface, 1);
  std::string before = SavedDesktop::Text(L"WallPaper");
  // A keep folder that does not exist makes SetWallpaper throw, and the WallPaper value read
  // before must be unchanged.
  EXPECT_THROW(work::SetWallpaper(bitmap, dir_.File("NoSuchFolder")), std::runtime_error);
  EXPECT_EQ(SavedDesktop::Text(L"WallPaper"), before);
}

TEST_F(Capture, WallpaperFolderIsTheProgramsUnderApplicationData) {
  wchar_t appData[MAX_PATH];
  // GetEnvironmentVariableW returns 0 when APPDATA is unset, which fails the test here.
  ASSERT_EQ(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH) > 0, true);
  std::string folder = work::WallpaperFolder();
  EXPECT_EQ(folder, win::Narrow(appData) + "\\Glintora");
  // WallpaperFolder also leaves the folder existing as a directory.
  EXPECT_TRUE(IsDirectory(folder));
}

}  // namespace
}  // namespace work_test

#include "converter/tests/converter_harness.h"

#include <gtest/gtest.h>
// needs the types windows.h declares
#include <commctrl.h>
#include <objbase.h>

#include "forms/application.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "win/utf16.h"

namespace converter_test {
namespace {

struct Session {
  HMODULE control = nullptr;
  Recorder recorder{/*aboutIcon=*/false};
};
Session* g_session = nullptr;

class ConverterEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES |
                                                        ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    forms::App().SetTitle("Glintora");
    g_session = new Session;
    g_session->control = LoadLibraryW(win::Widen(DistFile("flash.ocx")).c_str());
    ASSERT_NE(g_session->control, nullptr) << "no " << DistFile("flash.ocx");
    ASSERT_EQ(testing_windows::CallControlEntry(g_session->control, "DllRegisterServer"), S_OK);
    forms::SetDialogs(&g_session->recorder);
  }

  void TearDown() override {
    if (!g_session) return;
    forms::SetDialogs(nullptr);
    FreeLibrary(g_session->control);
    OleUninitialize();
    delete g_session;
    g_session = nullptr;
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ConverterEnvironment);

}  // namespace

Recorder& Boxes() { return g_session->recorder; }

std::vector<uint8_t> FixtureMovie(int frames) {
  swfwriter::Header header;
  header.stage = {0, 200 * 20, 0, 100 * 20};
  header.frameRate = 24;
  swfwriter::MovieWriter m(header);
  m.setBackgroundColor({0x10, 0x20, 0x40, 255});
  swfwriter::ShapeBuilder box;
  box.fill1(box.addFill(swfwriter::solidFill({0x20, 0xC0, 0x40, 255})));
  box.moveTo(0, 0).lineTo(600, 0).lineTo(600, 600).lineTo(0, 600).lineTo(0, 0);
  m.defineShape(1, box.build());
  for (int f = 0; f < frames; ++f) {
    swfwriter::Place p;
    p.depth = 1;
    if (f == 0)
      p.character = 1;
    else
      p.move = true;
    p.matrix = swf::Matrix::translate(float(f * 400), 0);
    m.placeObject(p);
    m.showFrame();
  }
  return m.finish();
}

}  // namespace converter_test

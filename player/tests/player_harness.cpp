#include "player/tests/player_harness.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <memory>

#include "container/payload.h"
#include "testing/fixture_movie.h"
#include "win/utf16.h"

namespace player_test {
namespace {

using testing_windows::CallControlEntry;

struct Session {
  HMODULE control = nullptr;
  Recorder recorder{/*aboutIcon=*/true};
};
Session* g_session = nullptr;

// Nothing is registered for the run: the players carry the control inside them, as on a
// machine where the converter never ran. Tests of the registered path register it.
class PlayerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    g_session = new Session;
    forms::SetDialogs(&g_session->recorder);
  }

  void TearDown() override {
    if (!g_session) return;
    forms::SetDialogs(nullptr);
    if (g_session->control) {
      CallControlEntry(g_session->control, "DllUnregisterServer");
      FreeLibrary(g_session->control);
    }
    OleUninitialize();
    delete g_session;
    g_session = nullptr;
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PlayerEnvironment);

}  // namespace

Recorder& Boxes() { return g_session->recorder; }

bool RegisterBuiltControl(bool on) {
  if (!g_session->control) g_session->control = LoadLibraryW(win::Widen(DistFile("flash.ocx")).c_str());
  if (!g_session->control) return false;
  return CallControlEntry(g_session->control, on ? "DllRegisterServer" : "DllUnregisterServer") == S_OK;
}

Bytes FixtureMovie(int frames, int width, int height, size_t padding) {
  return testing_windows::TriangleMovie(frames, width, height, padding);
}

bool MakeProjector(const std::string& templateFile, const std::string& projector, const Bytes& movie) {
  if (templateFile.empty()) {
    // A stand-in executable image ending in zeros, as a linked template does.
    if (!testing_support::WriteFileBytes(projector, Bytes(4096, 0))) return false;
  } else if (!CopyFileW(win::Widen(templateFile).c_str(), win::Widen(projector).c_str(), FALSE)) {
    return false;
  }
  if (movie.empty()) return true;
  std::string moviePath = projector + ".movie";
  if (!testing_support::WriteFileBytes(moviePath, movie)) return false;
  bool ok = container::AppendPayload(moviePath, projector);
  DeleteFileW(win::Widen(moviePath).c_str());
  return ok;
}

Pixels EngineFrame(const Bytes& movie, int frame, int width, int height) {
  return testing_windows::EngineRender(movie, frame, width, height);
}

}  // namespace player_test

#include "testing/windows_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "win/utf16.h"

namespace testing_windows {

void Recorder::ShowMessage(const std::string& text) { calls.push_back("message: " + text); }
void Recorder::ShowError(const std::string& text) { calls.push_back("error: " + text); }

int Recorder::Box(HWND owner, const std::string& text, const std::string& caption, UINT) {
  lastOwner = owner;
  calls.push_back("box: " + caption + " | " + text);
  return IDOK;
}

UINT Recorder::PopupMenu(HWND owner, HMENU menu, POINT) {
  lastOwner = owner;
  std::string call = "menu:";
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    wchar_t text[256] = {};
    if (GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION) <= 0) continue;
    std::string item;
    for (char c : win::Narrow(text))
      if (c != '&') item += c;
    call += (call == "menu:" ? " " : " | ") + item;
  }
  calls.push_back(call);
  return 0;
}

void Recorder::ShellRequest(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                            const std::string& directory, int show) {
  lastOwner = owner;
  calls.push_back("shell: " + verb + " | " + file + " | " + parameters + " | " + directory + " | " +
                  std::to_string(show));
}

void Recorder::AboutBox(HWND owner, const std::string& app, const std::string& otherText, HICON icon) {
  lastOwner = owner;
  std::string call = "about: " + app + " | " + otherText;
  if (aboutIcon_) call += icon ? " | icon" : " | no icon";
  calls.push_back(call);
}

// The build passes dist/ on the build machine; Wine sees that file system as Z:.
std::string DistFile(const std::string& name) {
  std::string path = "Z:" + std::string(REELPACK_DIST_DIR) + "/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

HRESULT CallControlEntry(HMODULE library, const char* name) {
  using DllEntry = HRESULT(STDAPICALLTYPE*)();
  auto entry = reinterpret_cast<DllEntry>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return entry ? entry() : E_NOTIMPL;
}

// The time is checked after every message: a playing control always has one pending.
void PumpMessages(int ms) {
  DWORD end = GetTickCount() + DWORD(ms);
  for (int left = ms; left > 0; left = int(end - GetTickCount())) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left), QS_ALLINPUT);
  }
}

Pixels EngineRender(const std::vector<uint8_t>& movie, int frame, int width, int height, swf::Quality quality,
                    const swf::View& view) {
  std::string error;
  std::unique_ptr<swf::Player> player = swf::Player::load(movie.data(), movie.size(), &error);
  if (!player) {
    ADD_FAILURE() << "the engine cannot load the movie: " << error;
    return {};
  }
  player->gotoFrame(frame);
  Pixels pixels(size_t(width) * height);
  player->render({pixels.data(), width, height, width}, quality, view);
  return pixels;
}

size_t DifferentPixels(const Pixels& a, const Pixels& b, int tolerance) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)) > tolerance) {
        ++n;
        break;
      }
    }
  }
  return n;
}

}  // namespace testing_windows

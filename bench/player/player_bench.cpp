// Start-up of a projector: from CreateProcess to the movie's first frame on the screen, for a
// projector carrying a 10 MiB movie, one carrying a tiny movie, and the bare template (to
// its empty control on the screen). The differences are what extraction and loading cost.
//   player_bench <dist folder> <scratch folder> [runs]
// The control is registered from the dist folder for the run and unregistered after.
#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "container/payload.h"
#include "testing/temp_dir.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "win/utf16.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr COLORREF kMovieBackground = RGB(0x10, 0x20, 0x40);
constexpr COLORREF kEmptyControl = RGB(0xFF, 0xFF, 0xFF);

// A 200 x 150 movie on a dark blue background, padded with an unused tag to `size` bytes.
Bytes Movie(size_t size) {
  swfwriter::Header header;
  header.stage = {0, 200 * 20, 0, 150 * 20};
  header.frameRate = 24;
  swfwriter::MovieWriter m(header);
  m.setBackgroundColor({0x10, 0x20, 0x40, 255});
  swfwriter::ShapeBuilder square;
  square.fill1(square.addFill(swfwriter::solidFill({0x20, 0xC0, 0x40, 255})));
  square.moveTo(200, 200).lineTo(1000, 200).lineTo(1000, 1000).lineTo(200, 1000).lineTo(200, 200);
  m.defineShape(1, square.build());
  Bytes base = m.finish();
  if (size > base.size() + 16) {
    Bytes filler(size - base.size() - 6);
    for (size_t i = 0; i < filler.size(); ++i) filler[i] = uint8_t(i * 2654435761u >> 24);
    m.rawTag(77, filler, true);
  }
  swfwriter::Place p;
  p.depth = 1;
  p.character = 1;
  m.placeObject(p);
  m.showFrame();
  return m.finish();
}

bool MakeProjector(const std::string& templ, const std::string& projector, const Bytes& movie) {
  if (!CopyFileW(win::Widen(templ).c_str(), win::Widen(projector).c_str(), FALSE)) return false;
  if (movie.empty()) return true;
  std::string moviePath = projector + ".swf";
  if (!testing_support::WriteFileBytes(moviePath, movie)) return false;
  bool ok = container::AppendPayload(moviePath, projector);
  DeleteFileW(win::Widen(moviePath).c_str());
  return ok;
}

struct Search {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK MatchForm(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  if (pid != s->pid || !IsWindowVisible(w) || lstrcmpW(cls, L"ReelpackForm") != 0) return TRUE;
  s->found = w;
  return FALSE;
}

// Milliseconds from the start of `exe` until the centre of its window shows `colour`; -1 on
// a timeout. The process is ended by its handle on every path.
double TimeToPicture(const std::string& exe, COLORREF colour) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  std::wstring command = L"\"" + win::Widen(exe) + L"\"";
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return -1;
  double ms = -1;
  HDC screen = GetDC(nullptr);
  for (;;) {
    QueryPerformanceCounter(&now);
    double elapsed = double(now.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
    if (elapsed > 20000) break;
    Search search{info.dwProcessId, nullptr};
    EnumWindows(MatchForm, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      RECT r;
      GetWindowRect(search.found, &r);
      if (GetPixel(screen, (r.left + r.right) / 2, r.top + 20) == colour) {
        ms = elapsed;
        break;
      }
    }
    Sleep(1);
  }
  ReleaseDC(nullptr, screen);
  TerminateProcess(info.hProcess, 0);
  WaitForSingleObject(info.hProcess, 5000);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return ms;
}

using DllEntry = HRESULT(STDAPICALLTYPE*)();

HRESULT CallEntry(HMODULE library, const char* name) {
  auto entry = reinterpret_cast<DllEntry>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return entry ? entry() : E_NOTIMPL;
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty() || ms.front() < 0) {
    std::printf("%-34s no picture within 20 s\n", what);
    return;
  }
  std::printf("%-34s median %7.1f ms   min %7.1f   max %7.1f   (%zu runs)\n", what, ms[ms.size() / 2], ms.front(),
              ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: player_bench <dist folder> <scratch folder> [runs]\n");
    return 2;
  }
  std::string dist = argv[1], work = argv[2];
  int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HMODULE control = LoadLibraryW(win::Widen(dist + "\\flash.ocx").c_str());
  if (!control || FAILED(CallEntry(control, "DllRegisterServer"))) {
    std::fprintf(stderr, "cannot register %s\\flash.ocx\n", dist.c_str());
    return 1;
  }
  struct Case {
    const char* name;
    const char* file;
    size_t movieSize;
    COLORREF colour;
  } cases[] = {{"bare template (empty control)", "Boxplay.exe", 0, kEmptyControl},
               {"projector, 1 KiB movie", "small.exe", 1024, kMovieBackground},
               {"projector, 10 MiB movie", "large.exe", 10u << 20, kMovieBackground}};
  int failures = 0;
  for (const Case& c : cases) {
    std::string exe = work + "\\" + c.file;
    if (!MakeProjector(dist + "\\boxplay.exe", exe, c.movieSize ? Movie(c.movieSize) : Bytes())) {
      std::fprintf(stderr, "cannot make %s\n", exe.c_str());
      ++failures;
      continue;
    }
    TimeToPicture(exe, c.colour);  // warm the file cache and Wine's loader
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) ms.push_back(TimeToPicture(exe, c.colour));
    Report(c.name, ms);
  }
  CallEntry(control, "DllUnregisterServer");
  FreeLibrary(control);
  CoUninitialize();
  return failures ? 1 : 0;
}

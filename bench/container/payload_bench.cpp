// Times AppendPayload and ExtractPayload on one movie, inside the Windows process so Wine's
// start-up is not counted. Prints the median of several runs in milliseconds; the script
// beside it times `cp` of the same bytes on the same disk and prints the ratios.
//
//   payload_bench MOVIE WORK_FOLDER [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <shellapi.h>

#include "container/payload.h"
#include "win/utf16.h"

namespace {

double NowMs() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool WriteTemplate(const std::string& path) {
  static const char kStub[] = "MZ template stand-in";
  HANDLE f = CreateFileW(win::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD n = 0;
  bool ok = WriteFile(f, kStub, sizeof kStub, &n, nullptr);
  return CloseHandle(f) && ok;
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 3) {
    std::fprintf(stderr, "usage: payload_bench MOVIE WORK_FOLDER [RUNS]\n");
    return 2;
  }
  std::string movie = win::Narrow(argv[1]), work = win::Narrow(argv[2]);
  int runs = argc > 3 ? _wtoi(argv[3]) : 5;
  std::string exe = work + "\\bench.exe", target = work + "\\bench.QXM";

  std::vector<double> append, extract;
  for (int i = 0; i < runs; ++i) {
    if (!WriteTemplate(exe)) return 1;
    double t0 = NowMs();
    if (!container::AppendPayload(movie, exe)) return std::fprintf(stderr, "append failed\n"), 1;
    double t1 = NowMs();
    if (!container::ExtractPayload(exe, target)) return std::fprintf(stderr, "extract failed\n"), 1;
    double t2 = NowMs();
    append.push_back(t1 - t0);
    extract.push_back(t2 - t1);
  }
  DeleteFileW(win::Widen(exe).c_str());
  DeleteFileW(win::Widen(target).c_str());
  std::printf("append_ms %.1f\nextract_ms %.1f\n", Median(append), Median(extract));
  return 0;
}

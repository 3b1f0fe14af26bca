// The control's sound as it reaches a device, compared with the engine's own mix.
//
// Run by audio_capture_check.sh with Wine's ALSA output going to a file, on a
// movie made by the host's stream_movie (stream sound, PCM or MP3, 30 fps):
//   audio_capture play MOVIE.swf         plays it in the control's view until it ends
//   audio_capture mix MOVIE.swf OUT.raw  the engine's mix with the control's ports, no device
//   audio_capture compare CAPTURED.raw EXPECTED.wav
//                                        the capture (16-bit stereo 44.1 kHz) against
//                                        swfrender --wav of the same movie: correlation,
//                                        level and length of the sounding part
// The comparison prints its figures and fails below a correlation of 0.9, a level more than
// 1 dB off or a length more than one frame off.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "moviecontrol/server/host_ports.h"
#include "moviecontrol/server/movie_view.h"
#include "swf/movie/player.h"

namespace {

constexpr size_t kPerFrame = 44100 / 30;  // the movies' frame rate

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

void Pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  MSG msg;
  while (int(end - GetTickCount()) > 0) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

int Play(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) return 1;
  moviecontrol::MoviePorts ports(path);
  std::string error;
  auto player = swf::Player::load(bytes.data(), bytes.size(), &error, ports.Ports());
  if (!player) return 1;
  HWND parent = CreateWindowExW(0, L"STATIC", L"audio", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  {
    moviecontrol::MovieView view;
    RECT r{0, 0, 100, 100};
    if (!view.Create(parent, r, &error)) return 1;
    view.Load(std::move(player), true, false);
    for (int i = 0; i < 400 && view.Playing(); ++i) Pump(10);
    Pump(300);  // the last frame's sound leaves the queue
  }
  DestroyWindow(parent);
  return 0;
}

// The engine's mix of the movie with the control's ports (the system's MP3 codec), tick by
// tick as fast as it goes, to OUT as raw 16-bit stereo; prints the time it took.
int Mix(const std::string& path, const std::string& outPath) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) return 1;
  moviecontrol::MoviePorts ports(path);
  std::string error;
  auto player = swf::Player::load(bytes.data(), bytes.size(), &error, ports.Ports());
  if (!player) return 1;
  std::vector<int16_t> all, tick(kPerFrame * 2);
  DWORD start = GetTickCount();
  for (int t = 0; t < 60; ++t) {
    if (t) player->tick();
    player->mixAudio(tick.data(), kPerFrame);
    all.insert(all.end(), tick.begin(), tick.end());
  }
  std::printf("mixed 2 s in %lu ms\n", (unsigned long)(GetTickCount() - start));
  std::ofstream out(outPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(all.data()), std::streamsize(all.size() * 2));
  return 0;
}

// Mono mix of interleaved stereo.
std::vector<double> Mono(const int16_t* s, size_t frames) {
  std::vector<double> m(frames);
  for (size_t i = 0; i < frames; ++i) m[i] = (double(s[2 * i]) + s[2 * i + 1]) / 2;
  return m;
}

// First and one past the last sample louder than 1% of full scale.
std::pair<size_t, size_t> Sounding(const std::vector<double>& m) {
  size_t first = m.size(), last = 0;
  for (size_t i = 0; i < m.size(); ++i)
    if (std::fabs(m[i]) > 327) {
      first = std::min(first, i);
      last = i + 1;
    }
  return {first, std::max(first, last)};
}

int Compare(const std::string& capturedPath, const std::string& expectedPath) {
  std::vector<uint8_t> cap, exp;
  if (!ReadFile(capturedPath, cap) || !ReadFile(expectedPath, exp) || exp.size() < 44) {
    std::printf("cannot read the capture or the expected sound\n");
    return 1;
  }
  auto c = Mono(reinterpret_cast<const int16_t*>(cap.data()), cap.size() / 4);
  auto e = Mono(reinterpret_cast<const int16_t*>(exp.data() + 44), (exp.size() - 44) / 4);
  auto [cs, ce] = Sounding(c);
  auto [es, ee] = Sounding(e);
  if (ce <= cs || ee <= es) {
    std::printf("silence: captured %zu samples, expected %zu\n", c.size(), e.size());
    return 1;
  }
  // The best alignment near the starts of the sounding parts.
  const size_t n = ee - es;
  double best = -2;
  long bestLag = 0;
  for (long lag = -512; lag <= 512; ++lag) {
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < n; ++i) {
      long j = long(cs) + lag + long(i);
      double x = e[es + i], y = (j >= 0 && size_t(j) < c.size()) ? c[size_t(j)] : 0;
      sxy += x * y;
      sxx += x * x;
      syy += y * y;
    }
    double r = sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
    if (r > best) {
      best = r;
      bestLag = lag;
    }
  }
  auto rms = [](const std::vector<double>& m, size_t a, size_t b) {
    double s = 0;
    for (size_t i = a; i < b; ++i) s += m[i] * m[i];
    return std::sqrt(s / double(b - a));
  };
  double levelDb = 20 * std::log10(rms(c, cs, ce) / rms(e, es, ee));
  long lengthDiff = long(ce - cs) - long(n);
  std::printf(
      "correlation %.4f (lag %ld samples), level %+.2f dB, length %zu vs %zu samples (%+ld, one frame is %zu)\n", best,
      bestLag, levelDb, ce - cs, n, lengthDiff, kPerFrame);
  bool ok = best >= 0.9 && std::fabs(levelDb) <= 1 && size_t(std::labs(lengthDiff)) <= kPerFrame;
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "play" && argc == 3) return Play(argv[2]);
  if (mode == "mix" && argc == 4) return Mix(argv[2], argv[3]);
  if (mode == "compare" && argc == 4) return Compare(argv[2], argv[3]);
  std::printf("usage: audio_capture play MOVIE | compare CAPTURED.raw EXPECTED.wav\n");
  return 2;
}

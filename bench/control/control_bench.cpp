// The movie control playing a 1920x1080 movie in a window: how many frames per second it
// advances and shows against the movie's rate, and how much CPU that costs; then the CPU
// a stopped movie costs. Not a test: run bench/control/run-control-bench.
//
//   control_bench.exe FLASH_OCX SCRATCH_DIR [SECONDS] [RATE] [SHAPES]
//
// The control is registered from FLASH_OCX for the run and unregistered after. Frames shown
// are counted as paints of the control's window (each paint renders at most once and
// copies the picture); frames advanced as the movement of CurrentFrame.
#include <windows.h>
#include <objbase.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "moviecontrol/shockwave_flash.h"
#include "swf/movie/player.h"
#include "testing/temp_dir.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "win/utf16.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// A gradient backdrop and `shapes` translucent curved shapes that turn and drift every frame.
std::vector<uint8_t> BenchMovie(float rate, int frames, int shapes) {
  swfwriter::Header h;
  h.stage = {0, kWidth * 20, 0, kHeight * 20};
  h.frameRate = rate;
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({240, 240, 232, 255});
  swfwriter::ShapeBuilder back;
  back.fill1(back.addFill(swfwriter::gradientFill(swf::FillKind::Linear,
                                                  swfwriter::gradientBox(0, 0, kWidth * 20.f, kHeight * 20.f),
                                                  {{0, {30, 60, 120, 255}}, {255, {200, 220, 250, 255}}})));
  back.rect(0, 0, kWidth * 20, kHeight * 20);
  m.defineShape(1, back.build());
  swfwriter::Place backPlace;
  backPlace.depth = 1;
  backPlace.character = 1;
  m.placeObject(backPlace);

  std::mt19937 rng(11);
  std::uniform_int_distribution<int> x(0, kWidth * 20), y(0, kHeight * 20), r(600, 3000), c(0, 255), a(80, 220);
  std::vector<swf::Matrix> at(shapes);
  for (int i = 0; i < shapes; ++i) {
    swfwriter::ShapeBuilder b;
    swf::Rgba colour{uint8_t(c(rng)), uint8_t(c(rng)), uint8_t(c(rng)), uint8_t(a(rng))};
    b.fill1(b.addFill(swfwriter::solidFill(colour)));
    int radius = r(rng), lobes = 5 + i % 6;
    const double step = 2 * 3.14159265358979 / lobes;
    b.moveTo(radius, 0);
    for (int k = 1; k <= lobes; ++k)
      b.curveTo(int(1.4 * radius * std::cos((k - 0.5) * step)), int(1.4 * radius * std::sin((k - 0.5) * step)),
                int(radius * std::cos(k * step)), int(radius * std::sin(k * step)));
    m.defineShape(uint16_t(i + 2), b.build());
    at[i] = swf::Matrix::translate(float(x(rng)), float(y(rng)));
  }
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < shapes; ++i) {
      float angle = 0.04f * float(f + 3 * i);
      float dx = 40.f * float(f % 120);
      swfwriter::Place p;
      p.depth = uint16_t(i + 2);
      if (f == 0)
        p.character = uint16_t(i + 2);
      else
        p.move = true;
      p.matrix = swf::Matrix{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), at[i].tx + dx,
                             at[i].ty};
      m.placeObject(p);
    }
    m.showFrame();
  }
  return m.finish();
}

// Paints of the control's window and the time spent in them.
WNDPROC g_controlProc = nullptr;
long g_paints = 0;
double g_paintSeconds = 0;
double g_frequency = 1;

double Seconds() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) / g_frequency;
}

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return CallWindowProcW(g_controlProc, hwnd, msg, wp, lp);
  double start = Seconds();
  LRESULT result = CallWindowProcW(g_controlProc, hwnd, msg, wp, lp);
  g_paintSeconds += Seconds() - start;
  ++g_paints;
  return result;
}

double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](FILETIME t) { return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7; };
  return seconds(kernel) + seconds(user);
}

// A busy control always has a paint or a timer pending, so the time is checked after every
// message, not once the queue runs dry.
void PumpFor(double seconds) {
  double end = Seconds() + seconds;
  for (double now = Seconds(); now < end; now = Seconds()) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD((end - now) * 1000) + 1, QS_ALLINPUT);
  }
}

// The engine alone: milliseconds to render one frame of `movie` at the control's size.
double EngineRenderMs(const std::vector<uint8_t>& movie, int frames) {
  std::string error;
  auto player = swf::Player::load(movie.data(), movie.size(), &error);
  if (!player) return 0;
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
  double start = Seconds();
  for (int i = 0; i < frames; ++i) {
    player->tick();
    player->render({pixels.data(), kWidth, kHeight, kWidth}, swf::Quality::High);
  }
  return (Seconds() - start) * 1000 / frames;
}

using DllEntry = HRESULT(STDAPICALLTYPE*)();

HRESULT CallEntry(HMODULE library, const char* name) {
  auto entry = reinterpret_cast<DllEntry>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return entry ? entry() : E_NOTIMPL;
}

int Run(const std::string& ocx, const std::string& scratch, double seconds, float rate, int shapes) {
  const int frames = int(std::ceil(rate * (seconds + 2)));
  std::string moviePath = scratch + "\\control-bench.swf";
  std::vector<uint8_t> movie = BenchMovie(rate, frames, shapes);
  if (!testing_support::WriteFileBytes(moviePath, movie)) {
    std::fprintf(stderr, "cannot write %s\n", moviePath.c_str());
    return 1;
  }
  HMODULE library = LoadLibraryW(win::Widen(ocx).c_str());
  if (!library || CallEntry(library, "DllRegisterServer") != S_OK) {
    std::fprintf(stderr, "cannot register %s\n", ocx.c_str());
    return 1;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ControlBench";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"control bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                nullptr, nullptr, wc.hInstance, nullptr);
  int rc = 0;
  try {
    moviecontrol::TShockwaveFlash control(window, {0, 0, kWidth, kHeight});
    g_controlProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    control.SetLoop(false);  // the movie is longer than the run: CurrentFrame counts the frames
    control.SetMovie(moviePath);
    PumpFor(0.5);  // the first frames, the renderer's scratch memory
    int frame0 = control.CurrentFrame();
    long paints0 = g_paints;
    double paintSeconds0 = g_paintSeconds;
    double cpu0 = CpuSeconds(), t0 = Seconds();
    PumpFor(seconds);
    double elapsed = Seconds() - t0, cpu = CpuSeconds() - cpu0;
    int advanced = control.CurrentFrame() - frame0;
    long shown = g_paints - paints0;
    double paintMs = shown ? (g_paintSeconds - paintSeconds0) * 1000 / double(shown) : 0;

    control.Stop();
    PumpFor(0.2);
    double idleCpu0 = CpuSeconds(), idleT0 = Seconds();
    PumpFor(3);
    double idleCpu = CpuSeconds() - idleCpu0, idleElapsed = Seconds() - idleT0;

    double renderMs = EngineRenderMs(movie, 20);
    std::printf("movie: %dx%d, %.2f fps, %d frames, %d shapes\n", kWidth, kHeight, rate, frames, shapes);
    std::printf("played: %.2f s\n", elapsed);
    std::printf("advanced_fps %.3f  (%.2f%% of the movie's rate)\n", advanced / elapsed,
                100.0 * advanced / elapsed / rate);
    std::printf("shown_fps %.3f  (%.2f%% of the movie's rate)\n", shown / elapsed, 100.0 * shown / elapsed / rate);
    std::printf("paint_ms %.2f  (render and copy to the screen, mean)\n", paintMs);
    std::printf("engine_render_ms %.2f  (the engine alone, same size, in this process)\n", renderMs);
    std::printf("cpu_s %.2f  (%.0f%% of one core)\n", cpu, 100 * cpu / elapsed);
    std::printf("stopped_cpu_s %.3f over %.1f s\n", idleCpu, idleElapsed);
  } catch (const moviecontrol::ControlError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 1;
  }
  DestroyWindow(window);
  CallEntry(library, "DllUnregisterServer");
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: control_bench FLASH_OCX SCRATCH_DIR [SECONDS] [RATE] [SHAPES]\n");
    return 2;
  }
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  g_frequency = double(f.QuadPart);
  double seconds = argc > 3 ? std::atof(argv[3]) : 10;
  float rate = argc > 4 ? float(std::atof(argv[4])) : 30;
  int shapes = argc > 5 ? std::atoi(argv[5]) : 150;
  if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) != S_OK) return 1;
  int rc = Run(argv[1], argv[2], seconds, rate, shapes);
  CoUninitialize();
  return rc;
}

#include "moviecontrol/server/movie_control_object.h"

#include <new>
#include <vector>

#include "moviecontrol/server/error_info.h"
#include "moviecontrol/server/gdi_device_fonts.h"
#include "moviecontrol/server/module.h"
#include "moviecontrol/server/movie_file.h"
#include "win/utf16.h"

namespace moviecontrol {
namespace {

// One set of the machine's fonts for every control of the process: GDI fonts are made once
// per face and kept.
std::shared_ptr<swf::text::DeviceFonts> DeviceFonts() {
  static std::shared_ptr<swf::text::DeviceFonts> fonts = MakeGdiDeviceFonts();
  return fonts;
}

std::wstring FromBstr(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

HRESULT ToBstr(const std::wstring& s, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(s.data(), UINT(s.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

VARIANT_BOOL ToVariantBool(bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

bool QualityFromValue(long value, swf::Quality* quality) {
  switch (value) {
    case kQualityLow:
      *quality = swf::Quality::Low;
      return true;
    case kQualityMedium:
      *quality = swf::Quality::Medium;
      return true;
    case kQualityHigh:
      *quality = swf::Quality::High;
      return true;
    default:
      return false;
  }
}

struct QualityName {
  long value;
  const wchar_t* name;
};
constexpr QualityName kQualityNames[] = {{kQualityLow, L"Low"}, {kQualityMedium, L"Medium"}, {kQualityHigh, L"High"}};

// No C++ exception may cross the COM boundary. The engine reports bad movies without them,
// but memory can still run out while a movie loads or a frame is built.
template <typename F>
HRESULT Guarded(const std::string& what, F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY, what + ": not enough memory");
  } catch (const std::exception& e) {
    return Fail(E_UNEXPECTED, what + ": " + e.what());
  }
}

}  // namespace

// fscommands a movie may have waiting at once; beyond this they are dropped (and logged),
// so a movie calling fscommand without end can't grow the queue without end.
constexpr size_t kMaxWaitingCommands = 256;

MovieControl::MovieControl() {
  ModuleAddRef();
  view_.onCommandsPosted = [this] { DeliverCommands(); };
}
MovieControl::~MovieControl() { ModuleRelease(); }

HRESULT MovieControl::Create(REFIID iid, void** out) {
  auto* control = new (std::nothrow) MovieControl();
  if (!control) return E_OUTOFMEMORY;
  HRESULT hr = control->QueryInterface(iid, out);
  control->Release();
  return hr;
}

HRESULT MovieControl::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIid)
    *out = static_cast<IMovieControl*>(this);
  else if (iid == IID_ISupportErrorInfo)
    *out = static_cast<ISupportErrorInfo*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG MovieControl::AddRef() { return ULONG(InterlockedIncrement(&refs_)); }

ULONG MovieControl::Release() {
  LONG n = InterlockedDecrement(&refs_);
  if (n == 0) delete this;
  return ULONG(n);
}

HRESULT MovieControl::InterfaceSupportsErrorInfo(REFIID iid) { return iid == kIid ? S_OK : S_FALSE; }

HRESULT MovieControl::get_Movie(BSTR* path) { return ToBstr(moviePath_, path); }

// The whole file is read before anything else happens, so the caller may delete it as soon
// as this returns. A failure keeps the movie that was showing.
HRESULT MovieControl::put_Movie(BSTR bpath) {
  std::wstring path = FromBstr(bpath);
  std::string failed = "Cannot load the movie " + win::Narrow(path);
  return Guarded(failed, [&] {
    if (path.empty()) {
      view_.Load(nullptr, playing_, loop_);
      moviePath_.clear();
      return Succeed();
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadMovieFile(path, &bytes, &why)) return Fail(E_FAIL, failed + ": " + why);
    auto ports = std::make_unique<MoviePorts>(
        win::Narrow(path),
        [this](const std::string& command, const std::string& args) { QueueCommand(command, args); });
    // The fonts go in with the movie: an ActionScript 3 document class lays text out while
    // the movie loads.
    swf::HostPorts hostPorts = ports->Ports();
    hostPorts.deviceFonts = DeviceFonts();
    std::unique_ptr<swf::Player> player = swf::Player::load(bytes.data(), bytes.size(), &why, hostPorts);
    if (!player) return Fail(E_FAIL, failed + ": it is not a movie (" + why + ")");
    view_.Load(std::move(player), playing_, loop_);
    ports_ = std::move(ports);  // the old movie's ports went with its player
    moviePath_ = path;
    return Succeed();
  });
}

HRESULT MovieControl::get_Quality(long* quality) {
  if (!quality) return E_POINTER;
  *quality = quality_;
  return S_OK;
}

HRESULT MovieControl::put_Quality(long quality) {
  swf::Quality q;
  if (!QualityFromValue(quality, &q))
    return Fail(E_INVALIDARG, "Quality " + std::to_string(quality) + " is not one of 0 (low), 1 (high), 3 (medium)");
  quality_ = quality;
  view_.SetQuality(q);
  return Succeed();
}

HRESULT MovieControl::get_TotalFrames(long* frames) {
  if (!frames) return E_POINTER;
  *frames = view_.TotalFrames();
  return S_OK;
}

HRESULT MovieControl::get_CurrentFrame(long* frame) {
  if (!frame) return E_POINTER;
  *frame = view_.CurrentFrame();
  return S_OK;
}

HRESULT MovieControl::get_Playing(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = ToVariantBool(view_.HasMovie() ? view_.Playing() : playing_);
  return S_OK;
}

HRESULT MovieControl::put_Playing(VARIANT_BOOL on) { return on ? Play() : Stop(); }

HRESULT MovieControl::get_Loop(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = ToVariantBool(loop_);
  return S_OK;
}

HRESULT MovieControl::put_Loop(VARIANT_BOOL on) {
  loop_ = on != VARIANT_FALSE;
  view_.SetLoop(loop_);
  return Succeed();
}

HRESULT MovieControl::GetText(DISPID id, BSTR* value) {
  if (id == kDispQuality2) {
    for (const QualityName& q : kQualityNames)
      if (q.value == quality_) return ToBstr(q.name, value);
  }
  if (!settings_.IsText(id)) return DISP_E_MEMBERNOTFOUND;
  return ToBstr(settings_.Text(id), value);
}

HRESULT MovieControl::PutText(DISPID id, BSTR bvalue) {
  std::wstring value = FromBstr(bvalue);
  if (id == kDispQuality2) {
    for (const QualityName& q : kQualityNames)
      if (SameText(q.name, value)) return put_Quality(q.value);
    return Fail(E_INVALIDARG, "Quality2: \"" + win::Narrow(value) + "\" is not one of \"Low\", \"Medium\", \"High\"");
  }
  if (!settings_.IsText(id)) return DISP_E_MEMBERNOTFOUND;
  std::string why;
  if (!settings_.SetText(id, value, &why)) return Fail(E_INVALIDARG, why);
  if (id == kDispScale) view_.SetNoScale(SameText(settings_.Text(id), L"NoScale"));
  return Succeed();
}

HRESULT MovieControl::GetSwitch(DISPID id, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (!settings_.IsSwitch(id)) return DISP_E_MEMBERNOTFOUND;
  *on = ToVariantBool(settings_.Switch(id));
  return S_OK;
}

HRESULT MovieControl::PutSwitch(DISPID id, VARIANT_BOOL on) {
  if (!settings_.IsSwitch(id)) return DISP_E_MEMBERNOTFOUND;
  settings_.SetSwitch(id, on != VARIANT_FALSE);
  return Succeed();
}

HRESULT MovieControl::Zoom(long percent) {
  if (percent < 0) return Fail(E_INVALIDARG, "Zoom " + std::to_string(percent) + ": the percentage cannot be negative");
  view_.Zoom(int(percent));
  return Succeed();
}

HRESULT MovieControl::Play() {
  playing_ = true;
  view_.Play();
  return Succeed();
}

HRESULT MovieControl::Stop() {
  playing_ = false;
  view_.Stop();
  return Succeed();
}

HRESULT MovieControl::Back() {
  return Guarded("Back", [&] {
    view_.Back();
    return Succeed();
  });
}

HRESULT MovieControl::Forward() {
  return Guarded("Forward", [&] {
    view_.Forward();
    return Succeed();
  });
}

HRESULT MovieControl::Rewind() {
  return Guarded("Rewind", [&] {
    view_.Rewind();
    return Succeed();
  });
}

HRESULT MovieControl::GotoFrame(long frame) {
  return Guarded("GotoFrame " + std::to_string(frame), [&] {
    view_.GotoFrame(int(frame));
    return Succeed();
  });
}

HRESULT MovieControl::CreateControlWindow(HWND parent, int x, int y, int width, int height) {
  std::string why;
  if (!view_.Create(parent, RECT{x, y, x + width, y + height}, &why))
    return Fail(E_FAIL, "Cannot create the movie control's window: " + why);
  return Succeed();
}

HRESULT MovieControl::SetBounds(int x, int y, int width, int height) {
  if (!view_.SetBounds(RECT{x, y, x + width, y + height}))
    return Fail(E_FAIL, "Cannot move the movie control: it has no window");
  return Succeed();
}

HRESULT MovieControl::GetControlWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = view_.Window();
  return S_OK;
}

HRESULT MovieControl::SetEventSink(IMovieEvents* sink) {
  if (sink) sink->AddRef();
  sink_.Reset();
  *sink_.Put() = sink;
  return S_OK;
}

// Commands come from inside a frame; they reach the host from the message loop, where it
// may do anything, even release this control.
void MovieControl::QueueCommand(const std::string& command, const std::string& args) {
  if (commands_.size() >= kMaxWaitingCommands) return;
  commands_.push_back({command, args});
  if (commands_.size() == 1) view_.PostCommands();
}

void MovieControl::DeliverCommands() {
  AddRef();  // the host may release its last reference in a call
  std::deque<Command> due;
  due.swap(commands_);
  for (const Command& c : due) {
    if (!sink_) break;
    ComPtr<IMovieEvents> sink;
    sink_->AddRef();
    *sink.Put() = sink_.Get();
    Bstr command(win::Widen(c.command)), args(win::Widen(c.args));
    sink->FSCommand(command.Get(), args.Get());
  }
  Release();
}

}  // namespace moviecontrol

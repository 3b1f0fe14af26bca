/*
 * Wraps the movie control for a host program. The constructor creates the control through COM, and
 * falls back to the factory built into the program when no usable server is registered. It then
 * installs an event sink that forwards FSCommand calls, creates the control's window and applies
 * default settings. The other methods forward to the control's interface and turn failures into
 * ControlError, using the control's own text when it left one. Typed properties go through
 * IDispatch Invoke by DISPID.
 */
#include "moviecontrol/shockwave_flash.h"

#include <oleauto.h>

#include "moviecontrol/server/module.h"
#include "win/utf16.h"

namespace moviecontrol {
namespace {

// The system's text for an HRESULT; the one every host expects for an unregistered class
// where the system has none.
std::string HresultText(HRESULT hr) {
  wchar_t* buffer = nullptr;
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD n = FormatMessageW(flags, nullptr, DWORD(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  if (!text.empty()) return win::Narrow(text);
  // The system may have no text for this code, so a fixed text is used. Any other code without
  // text becomes "error " plus eight hex digits.
  if (hr == REGDB_E_CLASSNOTREG) return "Class not registered";
  char code[16];
  wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
  return std::string("error ") + code;
}

// The control's own description of the failure just reported, if it left one.
std::string ErrorInfoText() {
  ComPtr<IErrorInfo> info;
  // GetErrorInfo returns S_FALSE when no error object is set. That gives an empty text, so callers
  // fall back to HresultText.
  if (GetErrorInfo(0, info.Put()) != S_OK || !info) return {};
  Bstr description;
  info->GetDescription(description.Put());
  return win::Narrow(description.Str());
}

// Throws for a failed Invoke, with the control's own text when it raised an exception.
void ThrowIfFailed(HRESULT hr, EXCEPINFO& exception, const char* what) {
  std::string text;
  // With DISP_E_EXCEPTION the real failure code is in scode and the control's message is in
  // bstrDescription.
  if (hr == DISP_E_EXCEPTION) {
    if (exception.bstrDescription) text = win::Narrow(exception.bstrDescription);
    hr = exception.scode;
  }
  // The EXCEPINFO strings are freed on every path, success included, before anything is thrown;
  // SysFreeString accepts null.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  if (SUCCEEDED(hr)) return;
  if (text.empty()) text = std::string("The movie control could not ") + what + ": " + HresultText(hr);
  throw ControlError(text, hr);
}

// Failures that mean "no usable registered server here", as opposed to a server that was
// found and refused: the class or its keys are missing, or its file is missing, damaged,
// of the other bitness or unreadable.
bool NoUsableServer(HRESULT hr) {
  switch (hr) {
    case REGDB_E_CLASSNOTREG:
    case REGDB_E_READREGDB:
    case REGDB_E_KEYMISSING:
    case CO_E_DLLNOTFOUND:
    case CO_E_ERRORINDLL:
    case CO_E_APPNOTFOUND:
    case CLASS_E_CLASSNOTAVAILABLE:
    case E_NOINTERFACE:
      return true;
    default:
      // Any other Win32-facility code, such as a missing file or denied access, also counts as no
      // usable server.
      return HRESULT_FACILITY(hr) == FACILITY_WIN32;
  }
}

}  // namespace

// Hands the control's requests to the wrapper's handlers while the wrapper lives.
class TShockwaveFlash::EventSink final : public IMovieEvents {
 public:
  // The wrapper's destructor clears owner_ through Detach, so events that arrive after the wrapper
  // is gone reach no handler.
  explicit EventSink(TShockwaveFlash* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != kEventsIid) return E_NOINTERFACE;
    *out = static_cast<IMovieEvents*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG n = InterlockedDecrement(&refs_);
    // The sink deletes itself when its last reference is released. This can happen after the
    // wrapper is destroyed, if the control still holds the sink.
    if (n == 0) delete this;
    return ULONG(n);
  }
  HRESULT STDMETHODCALLTYPE FSCommand(BSTR command, BSTR args) override {
    if (!owner_ || !owner_->onFSCommand) return S_OK;
    // Copies the BSTR by its stored length; a null BSTR becomes an empty string.
    auto text = [](BSTR b) { return win::Narrow(b ? std::wstring(b, SysStringLen(b)) : std::wstring()); };
    owner_->onFSCommand(text(command), text(args));
    return S_OK;
  }

 private:
  // Starts at 1 for the reference held through sink_ from the moment of creation.
  LONG refs_ = 1;
  TShockwaveFlash* owner_;
};

// The order matters. The control must exist before the sink is handed to it, and the window must
// exist before its handle is read. Any failure throws out of the constructor.
TShockwaveFlash::TShockwaveFlash(HWND parent, const ControlBounds& b, bool converterSettings) {
  CreateControl();
  *sink_.Put() = new EventSink(this);
  Check(control_->SetEventSink(sink_.Get()), "take its host's event handler");
  Check(control_->CreateControlWindow(parent, b.x, b.y, b.width, b.height), "create its window");
  Check(control_->GetControlWindow(&hwnd_), "give its window");
  ApplyInitialSettings(converterSettings);
}

void TShockwaveFlash::CreateControl() {
  HRESULT hr = CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, kIid, reinterpret_cast<void**>(control_.Put()));
  if (SUCCEEDED(hr)) {
    OutputDebugStringA("Movie control: created through COM from its registered server\n");
    return;
  }
  // A server that was found but failed is reported, not silently replaced by the built-in control.
  if (!NoUsableServer(hr)) throw ControlError("The movie control cannot be created: " + HresultText(hr), hr);
  // Reuses the same ComPtr; the failed CoCreateInstance left nothing usable in it.
  HRESULT builtIn = ControlFactory()->CreateInstance(nullptr, kIid, reinterpret_cast<void**>(control_.Put()));
  if (FAILED(builtIn)) throw ControlError("The movie control cannot be created: " + HresultText(builtIn), builtIn);
  path_ = CreationPath::BuiltIn;
  OutputDebugStringA(("Movie control: built into the program (COM: " + HresultText(hr) + ")\n").c_str());
}

// Releasing the control destroys its window.
TShockwaveFlash::~TShockwaveFlash() {
  // Detaches the sink before the control is told to drop it, so nothing reaches the wrapper's
  // handlers during teardown.
  if (!sink_) return;
  sink_->Detach();
  if (control_) control_->SetEventSink(nullptr);
}

void TShockwaveFlash::ApplyInitialSettings(bool converterSettings) {
  SetPlaying(true);
  SetLoop(true);
  SetWMode("Window");
  SetQuality2("High");
  SetMenu(true);
  SetScale("ShowAll");
  SetDeviceFont(false);
  SetEmbedMovie(false);
  // Only converter hosts also set the script, networking and full-screen settings.
  if (!converterSettings) return;
  SetAllowScriptAccess("always");
  SetAllowNetworking("all");
  SetAllowFullScreen("false");
}

void TShockwaveFlash::Check(HRESULT hr, const char* what) const {
  if (SUCCEEDED(hr)) return;
  // Prefers the error object the control left for this failure over the generic system text.
  std::string text = ErrorInfoText();
  if (text.empty()) text = std::string("The movie control could not ") + what + ": " + HresultText(hr);
  throw ControlError(text, hr);
}

void TShockwaveFlash::SetBounds(const ControlBounds& b) {
  Check(control_->SetBounds(b.x, b.y, b.width, b.height), "move its window");
}

void TShockwaveFlash::PaintTo(HDC dc, int x, int y) {
  POINT old;
  // Moves the viewport origin so the control draws at (x, y) on dc. The old origin is restored
  // after WM_PRINT returns.
  OffsetViewportOrgEx(dc, x, y, &old);
  SendMessageW(hwnd_, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

void TShockwaveFlash::Zoom(int percent) { Check(control_->Zoom(percent), "zoom"); }
void TShockwaveFlash::Play() { Check(control_->Play(), "play"); }
void TShockwaveFlash::Stop() { Check(control_->Stop(), "stop"); }
void TShockwaveFlash::Back() { Check(control_->Back(), "go back"); }
void TShockwaveFlash::Forward() { Check(control_->Forward(), "go forward"); }
void TShockwaveFlash::Rewind() { Check(control_->Rewind(), "rewind"); }
void TShockwaveFlash::GotoFrame(int frame) { Check(control_->GotoFrame(frame), "go to the frame"); }

VARIANT TShockwaveFlash::GetProperty(DISPID id, VARTYPE type) const {
  DISPPARAMS none{};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  HRESULT hr =
      control_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, &exception, nullptr);
  ThrowIfFailed(hr, exception, "read a property");
  // Converts the result in place to the type asked for. A value that cannot be converted is
  // cleared before the error is thrown.
  hr = VariantChangeType(&result, &result, 0, type);
  if (FAILED(hr)) {
    VariantClear(&result);
    throw ControlError("The movie control gave a property of an unexpected type: " + HresultText(hr), hr);
  }
  return result;
}

void TShockwaveFlash::PutProperty(DISPID id, VARIANT& value) {
  DISPID named = DISPID_PROPERTYPUT;
  // A property put passes its single argument named DISPID_PROPERTYPUT.
  DISPPARAMS params{&value, &named, 1, 1};
  EXCEPINFO exception{};
  HRESULT hr =
      control_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &exception, nullptr);
  ThrowIfFailed(hr, exception, "set a property");
}

std::string TShockwaveFlash::TextProperty(DISPID id) const {
  VARIANT v = GetProperty(id, VT_BSTR);
  std::string text = win::Narrow(v.bstrVal ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : std::wstring());
  // Frees the converted variant's string once the text has been copied out.
  VariantClear(&v);
  return text;
}

void TShockwaveFlash::SetTextProperty(DISPID id, const std::string& value) {
  Bstr text(win::Widen(value));
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = text.Get();
  PutProperty(id, v);
}

int TShockwaveFlash::NumberProperty(DISPID id) const {
  VARIANT v = GetProperty(id, VT_I4);
  // GetProperty has already converted the value to VT_I4, so lVal holds it.
  return int(v.lVal);
}

void TShockwaveFlash::SetNumberProperty(DISPID id, int value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  PutProperty(id, v);
}

bool TShockwaveFlash::SwitchProperty(DISPID id) const {
  VARIANT v = GetProperty(id, VT_BOOL);
  // VARIANT_TRUE is -1, so any value other than VARIANT_FALSE reads as on.
  return v.boolVal != VARIANT_FALSE;
}

void TShockwaveFlash::SetSwitchProperty(DISPID id, bool on) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  PutProperty(id, v);
}

}  // namespace moviecontrol

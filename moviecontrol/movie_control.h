// The movie control's COM contract, shared by the server (flash.ocx) and its hosts.
//
// One dual interface: every property and method is reachable through IDispatch by DISPID
// and, for C++ hosts, directly through the vtable. The identifiers are our own: the control
// is not binary-compatible with any other movie control, so it must never answer for theirs.
// The windowing methods at the end take window handles and are meant for the vtable only.
#pragma once

#include <windows.h>
// needs the types windows.h declares
#include <oaidl.h>

namespace moviecontrol {

// {2B3FFC2B-09B5-4833-BF4F-84CD1397FBBA}
inline constexpr CLSID kClsid = {0x2b3ffc2b, 0x09b5, 0x4833, {0xbf, 0x4f, 0x84, 0xcd, 0x13, 0x97, 0xfb, 0xba}};
// {F4A23BBF-DC3E-4AE3-8E7C-1B7102AB5084}
inline constexpr IID kIid = {0xf4a23bbf, 0xdc3e, 0x4ae3, {0x8e, 0x7c, 0x1b, 0x71, 0x02, 0xab, 0x50, 0x84}};
inline constexpr wchar_t kProgId[] = L"Reelpack.MovieControl.1";
inline constexpr wchar_t kVersionIndependentProgId[] = L"Reelpack.MovieControl";
inline constexpr wchar_t kClassName[] = L"Reelpack Movie Control";

// DISPIDs. Movie, Quality and TotalFrames keep the numbers hosts address them by; the rest
// are ours.
enum Dispid : DISPID {
  kDispMovie = 102,
  kDispQuality = 105,
  kDispTotalFrames = 124,
  kDispPlaying = 1001,
  kDispLoop,
  kDispWMode,
  kDispQuality2,
  kDispMenu,
  kDispScale,
  kDispDeviceFont,
  kDispEmbedMovie,
  kDispAllowScriptAccess,
  kDispAllowNetworking,
  kDispAllowFullScreen,
  kDispCurrentFrame,
  kDispZoom = 1101,
  kDispPlay,
  kDispStop,
  kDispBack,
  kDispForward,
  kDispRewind,
  kDispGotoFrame,
};

// A host that gives presses on the movie a meaning of its own (a borderless window dragged
// by its movie) asks the control's window first: sent with the point in the window's client
// area as lParam (as WM_LBUTTONDOWN carries it), it returns nonzero where a press would reach
// the movie (a button, a text field), and there the control also chooses the cursor.
inline constexpr wchar_t kTakesPressMessage[] = L"Reelpack.MovieControl.TakesPress";
inline UINT TakesPressMessage() {
  static const UINT message = RegisterWindowMessageW(kTakesPressMessage);
  return message;
}

// Quality values of the Quality property.
enum QualityValue : long { kQualityLow = 0, kQualityHigh = 1, kQualityMedium = 3 };

// {6E0E5B7A-3C61-4F0B-9B7E-52A4C1D3E8F1}
inline constexpr IID kEventsIid = {0x6e0e5b7a, 0x3c61, 0x4f0b, {0x9b, 0x7e, 0x52, 0xa4, 0xc1, 0xd3, 0xe8, 0xf1}};

// What the movie asks of its host (vtable only). Calls arrive from the host's message loop
// after the frame that made them, never from inside one, so a host may close the control's
// window in a call.
struct IMovieEvents : public IUnknown {
  // fscommand(command, args), in the order the movie made them.
  virtual HRESULT STDMETHODCALLTYPE FSCommand(BSTR command, BSTR args) = 0;
};

struct IMovieControl : public IDispatch {
  // Full path of the movie file; put reads the whole file before it returns.
  virtual HRESULT STDMETHODCALLTYPE get_Movie(BSTR* path) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Movie(BSTR path) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Quality(long* quality) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Quality(long quality) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TotalFrames(long* frames) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentFrame(long* frame) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Playing(VARIANT_BOOL* on) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Playing(VARIANT_BOOL on) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Loop(VARIANT_BOOL* on) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Loop(VARIANT_BOOL on) = 0;
  // String settings: WMode, Quality2, Scale, AllowScriptAccess, AllowNetworking,
  // AllowFullScreen, by DISPID.
  virtual HRESULT STDMETHODCALLTYPE GetText(DISPID id, BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE PutText(DISPID id, BSTR value) = 0;
  // Switches: Menu, DeviceFont, EmbedMovie, by DISPID.
  virtual HRESULT STDMETHODCALLTYPE GetSwitch(DISPID id, VARIANT_BOOL* on) = 0;
  virtual HRESULT STDMETHODCALLTYPE PutSwitch(DISPID id, VARIANT_BOOL on) = 0;

  virtual HRESULT STDMETHODCALLTYPE Zoom(long percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE Play() = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE Back() = 0;
  virtual HRESULT STDMETHODCALLTYPE Forward() = 0;
  virtual HRESULT STDMETHODCALLTYPE Rewind() = 0;
  virtual HRESULT STDMETHODCALLTYPE GotoFrame(long frame) = 0;

  // Windowing (vtable only): the control's child window in `parent` at the given bounds.
  virtual HRESULT STDMETHODCALLTYPE CreateControlWindow(HWND parent, int x, int y, int width, int height) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetBounds(int x, int y, int width, int height) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetControlWindow(HWND* window) = 0;
  // The host's receiver of the movie's requests (null: none); the control holds a reference.
  virtual HRESULT STDMETHODCALLTYPE SetEventSink(IMovieEvents* sink) = 0;
};

}  // namespace moviecontrol

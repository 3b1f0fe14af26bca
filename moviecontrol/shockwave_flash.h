// TShockwaveFlash: the host side of the movie control, as the programs' windows place it.
//
// It creates the control by its class identifier in a parent window at given bounds and
// applies the initial settings every host relies on (no movie; Playing and Loop on; WMode
// "Window"; Quality2 "High"; Menu on; Scale "ShowAll"; DeviceFont and EmbedMovie off; and,
// for the converter's previews, AllowScriptAccess "always", AllowNetworking "all" and
// AllowFullScreen "false"). Properties go through the control's dispatch interface by
// DISPID, methods through its vtable. Every failure throws ControlError with the control's
// own error text, in UTF-8.
//
// The control is created through COM when its class is registered. Where it isn't, or the
// registered server can't be loaded (a projector copied to a machine where the converter
// never ran), the same control is made in-process by the factory built into the program:
// no registration and no file written. Which way was taken is told by Path() and by a
// debug string.
//
// The calling thread must have initialised COM as a single-threaded apartment.
#pragma once

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "moviecontrol/com_ptr.h"
#include "moviecontrol/movie_control.h"

namespace moviecontrol {

class ControlError : public std::runtime_error {
 public:
  ControlError(const std::string& text, HRESULT code) : std::runtime_error(text), code_(code) {}
  HRESULT Code() const { return code_; }

 private:
  HRESULT code_;
};

enum class CreationPath { Registered, BuiltIn };

struct ControlBounds {
  int x = 0, y = 0, width = 0, height = 0;
};

class TShockwaveFlash {
 public:
  // converterSettings adds the converter's three extra settings.
  TShockwaveFlash(HWND parent, const ControlBounds& bounds, bool converterSettings = false);
  ~TShockwaveFlash();
  TShockwaveFlash(const TShockwaveFlash&) = delete;
  TShockwaveFlash& operator=(const TShockwaveFlash&) = delete;

  HWND Handle() const { return hwnd_; }
  CreationPath Path() const { return path_; }
  void SetBounds(const ControlBounds& bounds);
  // Draws the frame now shown into `dc` with the control's top-left corner at (x, y).
  void PaintTo(HDC dc, int x, int y);

  std::string Movie() const { return TextProperty(kDispMovie); }
  void SetMovie(const std::string& path) { SetTextProperty(kDispMovie, path); }
  int Quality() const { return NumberProperty(kDispQuality); }
  void SetQuality(int quality) { SetNumberProperty(kDispQuality, quality); }
  int TotalFrames() const { return NumberProperty(kDispTotalFrames); }
  int CurrentFrame() const { return NumberProperty(kDispCurrentFrame); }
  bool Playing() const { return SwitchProperty(kDispPlaying); }
  void SetPlaying(bool on) { SetSwitchProperty(kDispPlaying, on); }
  bool Loop() const { return SwitchProperty(kDispLoop); }
  void SetLoop(bool on) { SetSwitchProperty(kDispLoop, on); }
  std::string WMode() const { return TextProperty(kDispWMode); }
  void SetWMode(const std::string& v) { SetTextProperty(kDispWMode, v); }
  std::string Quality2() const { return TextProperty(kDispQuality2); }
  void SetQuality2(const std::string& v) { SetTextProperty(kDispQuality2, v); }
  bool Menu() const { return SwitchProperty(kDispMenu); }
  void SetMenu(bool on) { SetSwitchProperty(kDispMenu, on); }
  std::string Scale() const { return TextProperty(kDispScale); }
  void SetScale(const std::string& v) { SetTextProperty(kDispScale, v); }
  bool DeviceFont() const { return SwitchProperty(kDispDeviceFont); }
  void SetDeviceFont(bool on) { SetSwitchProperty(kDispDeviceFont, on); }
  bool EmbedMovie() const { return SwitchProperty(kDispEmbedMovie); }
  void SetEmbedMovie(bool on) { SetSwitchProperty(kDispEmbedMovie, on); }
  std::string AllowScriptAccess() const { return TextProperty(kDispAllowScriptAccess); }
  void SetAllowScriptAccess(const std::string& v) { SetTextProperty(kDispAllowScriptAccess, v); }
  std::string AllowNetworking() const { return TextProperty(kDispAllowNetworking); }
  void SetAllowNetworking(const std::string& v) { SetTextProperty(kDispAllowNetworking, v); }
  std::string AllowFullScreen() const { return TextProperty(kDispAllowFullScreen); }
  void SetAllowFullScreen(const std::string& v) { SetTextProperty(kDispAllowFullScreen, v); }

  void Zoom(int percent);
  void Play();
  void Stop();
  void Back();
  void Forward();
  void Rewind();
  void GotoFrame(int frame);

  // The movie's fscommand(command, args) calls, from the message loop after the frame that
  // made them (UTF-8).
  std::function<void(const std::string& command, const std::string& args)> onFSCommand;

 private:
  class EventSink;
  void ApplyInitialSettings(bool converterSettings);
  VARIANT GetProperty(DISPID id, VARTYPE type) const;  // the caller clears the result
  void PutProperty(DISPID id, VARIANT& value);
  std::string TextProperty(DISPID id) const;
  void SetTextProperty(DISPID id, const std::string& value);
  int NumberProperty(DISPID id) const;
  void SetNumberProperty(DISPID id, int value);
  bool SwitchProperty(DISPID id) const;
  void SetSwitchProperty(DISPID id, bool on);
  void Check(HRESULT hr, const char* what) const;

  void CreateControl();

  ComPtr<IMovieControl> control_;
  ComPtr<EventSink> sink_;
  HWND hwnd_ = nullptr;
  CreationPath path_ = CreationPath::Registered;
};

}  // namespace moviecontrol

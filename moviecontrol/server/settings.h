// The control's string and on/off settings that only need storing and checking: the host
// sets them to the values it relies on and reads them back. Values the control cannot honour
// are refused with a reason rather than silently ignored.
//
// WMode: "Window" and "Opaque" (the same thing for a control that always paints its whole
// window). Scale: "ShowAll", the only scaling the control does. AllowScriptAccess,
// AllowNetworking and AllowFullScreen: any value, kept for the engine's scripts. Menu:
// the control has no context menu of its own whatever its value. DeviceFont, EmbedMovie:
// kept; the engine draws every font itself.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <map>
#include <string>

namespace moviecontrol {

class Settings {
 public:
  Settings();

  bool IsText(DISPID id) const { return texts_.count(id) != 0; }
  bool IsSwitch(DISPID id) const { return switches_.count(id) != 0; }
  const std::wstring& Text(DISPID id) const { return texts_.at(id); }
  // false with *why set when the value is not one the setting accepts.
  bool SetText(DISPID id, const std::wstring& value, std::string* why);
  bool Switch(DISPID id) const { return switches_.at(id); }
  void SetSwitch(DISPID id, bool on) { switches_[id] = on; }

 private:
  std::map<DISPID, std::wstring> texts_;
  std::map<DISPID, bool> switches_;
};

// Case-insensitive comparison of setting values and member names.
bool SameText(const std::wstring& a, const std::wstring& b);

}  // namespace moviecontrol

/*
 * Keeps the control's text settings and on/off switches in two maps keyed by DISPID, which the
 * constructor seeds with defaults. SetText checks a value against the fixed list of choices when
 * the setting has one, and stores the canonical spelling. Any other text setting takes whatever it
 * is given.
 */
#include "moviecontrol/server/settings.h"

#include <cwctype>
#include <vector>

#include "moviecontrol/movie_control.h"
#include "win/utf16.h"

namespace moviecontrol {
namespace {

// A text setting whose values are limited. SetText matches them without regard to case and stores
// the listed entry, so "opaque" is kept as "Opaque".
struct Choice {
  DISPID id;
  const char* name;
  std::vector<std::wstring> allowed;  // the accepted values, the first one canonical
};

// Built once, on first use, as a function-local static.
const std::vector<Choice>& Choices() {
  static const std::vector<Choice> choices = {
      {kDispWMode, "WMode", {L"Window", L"Opaque"}},
      {kDispScale, "Scale", {L"ShowAll", L"NoScale"}},
  };
  return choices;
}

}  // namespace

// Strings of different lengths never match; otherwise each character is compared after towlower,
// so "showall" equals "ShowAll".
bool SameText(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

Settings::Settings() {
  texts_ = {{kDispWMode, L"Window"},
            {kDispScale, L"ShowAll"},
            {kDispAllowScriptAccess, L"sameDomain"},
            {kDispAllowNetworking, L"all"},
            {kDispAllowFullScreen, L"false"}};
  switches_ = {{kDispMenu, true}, {kDispDeviceFont, false}, {kDispEmbedMovie, false}};
}

bool Settings::SetText(DISPID id, const std::wstring& value, std::string* why) {
  for (const Choice& c : Choices()) {
    if (c.id != id) continue;
    for (const std::wstring& ok : c.allowed) {
      if (!SameText(ok, value)) continue;
      texts_[id] = ok;
      return true;
    }
    *why = std::string(c.name) + ": \"" + win::Narrow(value) + "\" is not supported; the control offers";
    for (size_t i = 0; i < c.allowed.size(); ++i) *why += (i ? ", \"" : " \"") + win::Narrow(c.allowed[i]) + "\"";
    return false;
  }
  // An id with no Choice entry takes any value. This also inserts ids the constructor did not
  // seed, after which IsText returns true for them.
  texts_[id] = value;
  return true;
}

}  // namespace moviecontrol

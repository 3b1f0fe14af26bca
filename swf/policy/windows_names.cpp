#include "swf/policy/windows_names.h"

#include <cctype>

namespace swf::policy {
namespace {

bool RefusedChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 32 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*' || c == '/' ||
         c == '\\';
}

// The part before the first dot, trailing spaces dropped, in upper case: what Windows
// compares with its device names.
std::string DeviceStem(const std::string& part) {
  std::string stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
  return stem;
}

bool IsDevice(const std::string& part) {
  std::string stem = DeviceStem(part);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  for (const char* d : kDevices)
    if (stem == d) return true;
  // COM0-9 and LPT0-9, and the superscript digits Windows also takes (in UTF-8).
  if (stem.size() >= 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0)) {
    std::string digit = stem.substr(3);
    if (digit.size() == 1 && std::isdigit(static_cast<unsigned char>(digit[0]))) return true;
    if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3") return true;
  }
  return false;
}

}  // namespace

bool PortableName(const std::string& part, std::string& why) {
  if (part.empty()) {
    why = "an empty name";
    return false;
  }
  if (part.size() > kMaxNameLength) {
    why = "a name too long";
    return false;
  }
  for (char c : part) {
    if (c == ':') {
      why = "a stream or drive inside a name";
      return false;
    }
    if (RefusedChar(c)) {
      why = "a character Windows refuses";
      return false;
    }
  }
  if (part.back() == '.' || part.back() == ' ') {
    why = "a name ending in a dot or space";
    return false;
  }
  if (IsDevice(part)) {
    why = "a device name";
    return false;
  }
  return true;
}

std::string PortableNameFrom(const std::string& text, size_t maxLength) {
  std::string name;
  for (char c : text) name += RefusedChar(c) ? '_' : c;
  if (name.size() > maxLength) name.resize(maxLength);
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (name.empty() || name == "..") name = "_";
  if (IsDevice(name)) name = "_" + name;
  return name;
}

}  // namespace swf::policy

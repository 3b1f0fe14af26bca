#include "swf/policy/local_paths.h"

#include <cctype>
#include <vector>

#include "swf/policy/windows_names.h"

namespace swf::policy {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

LocalLoad Refuse(const std::string& why) { return {false, {}, why}; }

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "%41" -> "A"; false for a broken or NUL escape.
bool PercentDecode(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(in[i + 2])))
      return false;
    char c = char(std::stoi(in.substr(i + 1, 2), nullptr, 16));
    if (c == '\0') return false;
    out += c;
    i += 2;
  }
  return true;
}

// The scheme of a URL ("http" for "http://x"), lower case; empty when there is none. A
// single letter before ':' is a drive, not a scheme.
std::string SchemeOf(const std::string& s) {
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon < 2) return {};
  for (size_t i = 0; i < colon; ++i) {
    char c = s[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  }
  return Lower(s.substr(0, colon));
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : s) {
    if (IsSeparator(c)) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

bool HasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

// The folder's own parts: "C:" then its names; empty when the folder is not absolute.
std::vector<std::string> FolderParts(const std::string& folder) {
  if (!HasDrive(folder) || (folder.size() > 2 && !IsSeparator(folder[2]))) return {};
  std::vector<std::string> parts;
  for (std::string& p : Split(folder))
    if (!p.empty() && p != ".") parts.push_back(p);
  return parts;
}

// The request's parts below the movie's folder, ".." and "." applied; false when they climb
// above it or a part is one Windows would not keep as written.
bool RelativeParts(const std::string& request, std::vector<std::string>& below, std::string& why) {
  for (const std::string& part : Split(request)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (below.empty()) {
        why = "leaves the movie's folder";
        return false;
      }
      below.pop_back();
      continue;
    }
    if (!PortableName(part, why)) return false;
    below.push_back(part);
  }
  if (below.empty()) {
    why = "names no file";
    return false;
  }
  return true;
}

bool SameName(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

}  // namespace

LocalLoad ResolveLocalLoad(const std::string& movieFolder, const std::string& request) {
  if (request.size() > kMaxRequestLength) return Refuse("too long");
  if (request.find('\0') != std::string::npos) return Refuse("a NUL inside");
  std::vector<std::string> folder = FolderParts(movieFolder);
  if (folder.empty()) return Refuse("the movie has no folder");

  std::string path = request;
  std::string scheme = SchemeOf(path);
  if (!scheme.empty()) {
    if (scheme != "file") return Refuse("not a local file (" + scheme + ":)");
    std::string rest = path.substr(5);
    if (rest.rfind("///", 0) == 0)
      rest = rest.substr(3);
    else if (rest.rfind("//", 0) == 0)
      return Refuse("names another machine");  // file://host/share
    if (!PercentDecode(rest, path)) return Refuse("a broken escape");
  }

  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return Refuse("names another machine");
  if (!path.empty() && IsSeparator(path.back())) return Refuse("names a folder");
  if (!path.empty() && IsSeparator(path[0])) return Refuse("a path from the root of a drive");

  std::vector<std::string> below;
  std::string why;
  if (HasDrive(path)) {
    // Absolute: allowed only inside the movie's folder, on its drive.
    if (path.size() == 2 || !IsSeparator(path[2])) return Refuse("a path relative to another drive's folder");
    if (!SameName(path.substr(0, 2), folder[0])) return Refuse("outside the movie's folder");
    std::vector<std::string> whole(folder.begin() + 1, folder.end());
    // Resolve the whole absolute path, then ask that it lies below the folder.
    std::vector<std::string> resolved;
    for (const std::string& part : Split(path.substr(3))) {
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!resolved.empty()) resolved.pop_back();
        continue;
      }
      if (!PortableName(part, why)) return Refuse(why);
      resolved.push_back(part);
    }
    if (resolved.size() <= whole.size()) return Refuse("outside the movie's folder");
    for (size_t i = 0; i < whole.size(); ++i)
      if (!SameName(resolved[i], whole[i])) return Refuse("outside the movie's folder");
    below.assign(resolved.begin() + long(whole.size()), resolved.end());
  } else if (!RelativeParts(path, below, why)) {
    return Refuse(why);
  }

  std::string result = folder[0];
  for (size_t i = 1; i < folder.size(); ++i) result += "\\" + folder[i];
  for (const std::string& part : below) result += "\\" + part;
  if (result.size() > kMaxPathLength) return Refuse("too long");
  return {true, result, {}};
}

}  // namespace swf::policy

#include "moviecontrol/server/host_ports.h"

#include <windows.h>
// needs the types windows.h declares
#include <shellapi.h>
#include <shlobj.h>

#include "moviecontrol/server/shared_object_store.h"
#include "swf/policy/local_paths.h"
#include "swf/policy/navigation.h"
#include "swf/policy/storage_names.h"
#include "win/utf16.h"

namespace moviecontrol {
namespace {

// A file a movie loads is read whole; none may be larger than this.
constexpr LONGLONG kMaxLoadBytes = 256ll * 1024 * 1024;

void Debug(const std::string& text) { OutputDebugStringW(win::Widen("Movie: " + text + "\n").c_str()); }

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& out) {
  HANDLE file = CreateFileW(win::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) && GetFileType(file) == FILE_TYPE_DISK && size.QuadPart <= kMaxLoadBytes;
  if (ok) {
    out.resize(size_t(size.QuadPart));
    DWORD read = 0;
    ok = out.empty() || (ReadFile(file, out.data(), DWORD(out.size()), &read, nullptr) && read == out.size());
  }
  CloseHandle(file);
  if (!ok) out.clear();
  return ok;
}

}  // namespace

bool LoadForMovie(const std::string& movieFolder, const std::string& request, std::vector<uint8_t>& out,
                  std::string* refusal) {
  swf::policy::LocalLoad load = swf::policy::ResolveLocalLoad(movieFolder, request);
  if (!load.allowed) {
    if (refusal) *refusal = load.refusal;
    return false;
  }
  return ReadWhole(load.path, out);
}

class MoviePorts::Loader final : public swf::LoaderPort {
 public:
  explicit Loader(std::string folder) : folder_(std::move(folder)) {}
  bool load(const std::string& url, std::vector<uint8_t>& out) override {
    std::string refusal;
    if (LoadForMovie(folder_, url, out, &refusal)) return true;
    if (!refusal.empty()) Debug("load of " + url + " refused: " + refusal);
    return false;
  }

 private:
  std::string folder_;
};

class MoviePorts::Navigator final : public swf::NavigatorPort {
 public:
  explicit Navigator(CommandHandler onCommand) : onCommand_(std::move(onCommand)) {}
  void getUrl(const std::string& url, const std::string&) override {
    if (!swf::policy::NavigationAllowed(url)) {
      Debug("getURL refused: " + url);
      return;
    }
    ShellExecuteW(nullptr, L"open", win::Widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
  void fsCommand(const std::string& command, const std::string& args) override {
    Debug("fscommand " + command + " " + args);
    if (onCommand_) onCommand_(command, args);
  }

 private:
  CommandHandler onCommand_;
};

class MoviePorts::Log final : public swf::LogPort {
 public:
  void trace(const std::string& line) override { Debug(line); }
  void scriptError(const std::string& message) override { Debug("script error: " + message); }
};

std::string SharedObjectFolder(const std::string& moviePath) {
  wchar_t appData[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData)))
    return {};
  size_t slash = moviePath.find_last_of("\\/");
  std::string file = slash == std::string::npos ? moviePath : moviePath.substr(slash + 1);
  return win::Narrow(appData) + "\\Reelpack\\SharedObjects\\" + swf::policy::ProjectorStorageFolder(file);
}

class MoviePorts::Storage final : public swf::StoragePort {
 public:
  explicit Storage(const std::string& moviePath) : store_(SharedObjectFolder(moviePath)) {}
  bool read(const std::string& name, std::vector<uint8_t>& out) override {
    std::string refusal;
    bool ok = store_.Read(name, out, &refusal);
    if (!refusal.empty()) Debug("shared object " + name + " refused: " + refusal);
    return ok;
  }
  bool write(const std::string& name, const std::vector<uint8_t>& bytes) override {
    std::string refusal;
    bool ok = store_.Write(name, bytes, &refusal);
    if (!ok) Debug("shared object " + name + " not saved" + (refusal.empty() ? "" : ": " + refusal));
    return ok;
  }

 private:
  SharedObjectStore store_;
};

// Unicode text on the system clipboard, for copy and paste in the movie's text fields.
class MoviePorts::Clipboard final : public swf::ClipboardPort {
 public:
  std::string text() override {
    std::string result;
    if (!OpenClipboard(nullptr)) return result;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
        result = win::Narrow(std::wstring(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t))));
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    return result;
  }
  void setText(const std::string& utf8) override {
    std::wstring wide = win::Widen(utf8);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (!copy) return;
    if (auto* chars = static_cast<wchar_t*>(GlobalLock(copy))) {
      wcscpy(chars, wide.c_str());
      GlobalUnlock(copy);
    }
    if (!OpenClipboard(nullptr)) {
      GlobalFree(copy);
      return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, copy)) GlobalFree(copy);
    CloseClipboard();
  }
};

MoviePorts::MoviePorts(const std::string& moviePath, CommandHandler onCommand)
    : loader_(std::make_unique<Loader>(FolderOf(moviePath))),
      navigator_(std::make_unique<Navigator>(std::move(onCommand))),
      log_(std::make_unique<Log>()),
      storage_(std::make_unique<Storage>(moviePath)),
      clipboard_(std::make_unique<Clipboard>()) {
  ports_.loader = loader_.get();
  ports_.navigator = navigator_.get();
  ports_.log = log_.get();
  ports_.storage = storage_.get();
  ports_.clipboard = clipboard_.get();
}

MoviePorts::~MoviePorts() = default;

}  // namespace moviecontrol

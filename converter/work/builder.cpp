/*
 * Builds projector and screen-saver executables by copying a template file to the movie's path
 * with a new extension and appending the movie through container::AppendPayload. MakeProjector and
 * MakeScreenSaver each check that the movie exists, derive the output name with ReplaceExtension
 * and hand the template path to the shared Build. Build reports which step stopped, so each caller
 * chooses its own box. ConvertFolder walks a wildcard search through FileSearch, calls one of the
 * two for each file and shows a batch box after every failure. Each box goes through the dialog
 * seam in the BuildContext, which must be non-null whenever a box is shown.
 */
#include "converter/work/builder.h"

#include <windows.h>

#include "container/payload.h"
#include "converter/texts.h"
#include "converter/work/messages.h"
#include "converter/work/names.h"
#include "converter/work/texts.h"
#include "win/utf16.h"

namespace work {
namespace {

// A directory of that name and any path GetFileAttributesW can't query both count as missing, so a
// single build of such a path shows the missing-file box.
bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Called by ConvertFolder with FolderPart's result, which keeps its trailing backslash.
bool DirectoryExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Overwrites an existing target.
bool CopyOver(const std::string& from, const std::string& to) {
  // A target that another process holds open makes the copy fail and stays as it was, as the
  // in-use test checks.
  return CopyFileW(win::Widen(from).c_str(), win::Widen(to).c_str(), FALSE) != FALSE;
}

// Appended after the failure text, so a failed append reads "<movie path> transfer failed,please
// mail to <address>!".
std::string WithAddress(const std::string& text) { return text + converter::kSupportMail + "!"; }

// The template the radio buttons choose; empty when neither is chosen, so the copy fails.
std::string ProjectorTemplate(const BuildContext& context) {
  // A context without a playerForm reads as neither button chosen. The ellipse test runs second,
  // so when both are checked the ellipse template wins.
  PlayerForm form = context.playerForm ? context.playerForm() : PlayerForm{};
  std::string path;
  if (form.rectangle) path = context.templateFolder + kRectangleTemplate;
  if (form.ellipse) path = context.templateFolder + kEllipseTemplate;
  return path;
}

// A wildcard search, closed on every path.
class FileSearch {
 public:
  // entry_ is declared before h_, so its zero initialisation runs before FindFirstFileW writes the
  // first match into it; putting the members in the other order would wipe that match.
  explicit FileSearch(const std::string& pattern) : h_(FindFirstFileW(win::Widen(pattern).c_str(), &entry_)) {}
  ~FileSearch() {
    if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
  }
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  bool Found() const { return h_ != INVALID_HANDLE_VALUE; }
  const WIN32_FIND_DATAW& Entry() const { return entry_; }
  // Overwrites entry_ with the next match; false at the end of the list. ConvertFolder calls it
  // only after Found returned true.
  bool Next() { return FindNextFileW(h_, &entry_) != FALSE; }

 private:
  WIN32_FIND_DATAW entry_{};
  HANDLE h_;
};

// Tells the callers which step stopped the build, so each can decide which failure gets a box: a
// failed copy gets none.
enum class Built { Done, CopyFailed, AppendFailed };

// The shared core of both builds: the template copied to the output, the movie appended,
// and an output whose append failed deleted again.
Built Build(const std::string& moviePath, const std::string& templatePath, const std::string& outputPath) {
  // An empty template path is rejected before CopyFileW sees it. A failed copy deletes nothing,
  // because the existing target may be an output that is still in use.
  if (templatePath.empty() || !CopyOver(templatePath, outputPath)) return Built::CopyFailed;
  if (container::AppendPayload(moviePath, outputPath)) return Built::Done;
  // The copy succeeded, so the output is a bare template; removing it means a failed append never
  // leaves an output without its movie.
  if (FileExists(outputPath)) DeleteFileW(win::Widen(outputPath).c_str());
  return Built::AppendFailed;
}

}  // namespace

bool MakeProjector(const std::string& moviePath, const BuildContext& context) {
  if (!FileExists(moviePath)) {
    InformationBox(*context.dialogs, kFileMissing);
    return false;
  }
  // intro.swf becomes intro.exe beside it, and a.b.swf becomes a.b.exe, because only the last dot
  // counts.
  std::string output = ReplaceExtension(moviePath, ".exe");
  Built built = Build(moviePath, ProjectorTemplate(context), output);
  if (built == Built::AppendFailed) InformationBox(*context.dialogs, WithAddress(moviePath + kTransferFailed));
  return built == Built::Done;
}

bool MakeScreenSaver(const std::string& moviePath, const BuildContext& context) {
  if (!FileExists(moviePath)) {
    InformationBox(*context.dialogs, kFileMissing);
    return false;
  }
  std::string output = ReplaceExtension(moviePath, ".scr");
  Built built = Build(moviePath, context.templateFolder + kScreenSaverTemplate, output);
  if (built == Built::AppendFailed) InformationBox(*context.dialogs, WithAddress(moviePath + kCreateFailed));
  if (built != Built::Done) return false;
  // A Windows directory the user can't write to only costs the second copy.
  CopyOver(output, context.windowsDir + "\\" + FileNamePart(output));
  return true;
}

void ConvertFolder(const std::string& pattern, BuildTarget target, const BuildContext& context) {
  // For "C:\Movies\*.SWF" this is "C:\Movies\", so each found file name is appended to it
  // directly.
  std::string folder = FolderPart(pattern);
  if (!DirectoryExists(folder)) {
    context.dialogs->ShowMessage(folder + kFolderMissing);
    return;
  }
  // The entries come in the system's order; folders, even ones named like movies, are
  // neither built nor entered.
  FileSearch search(pattern);
  // No match at all, as in a folder without movies, ends the batch without a box.
  if (!search.Found()) return;
  do {
    if (search.Entry().dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string movie = folder + win::Narrow(search.Entry().cFileName);
    // Each build reads the radio buttons afresh through context.playerForm. The build's own box,
    // if any, comes before the batch box below.
    bool built = target == BuildTarget::Projector ? MakeProjector(movie, context) : MakeScreenSaver(movie, context);
    // One batch box per failed file; the loop then goes on to the next match.
    if (!built) InformationBox(*context.dialogs, WithAddress(kBatchFailed));
  } while (search.Next());
}

std::string GetWindowsDir() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
  // Zero means failure. A result of MAX_PATH or more is the size the path would need, so the path
  // didn't fit and the result is empty.
  if (n == 0 || n >= MAX_PATH) return {};
  return win::Narrow(std::wstring(buffer, n));
}

std::string ProgramFolder() {
  wchar_t buffer[32768];
  // GetModuleFileNameW truncates a path that doesn't fit and returns the buffer size, which the
  // test below treats as failure.
  DWORD n = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
  if (n == 0 || n >= std::size(buffer)) return {};
  // FolderPart keeps the trailing backslash that templateFolder needs for plain concatenation with
  // the template names.
  return FolderPart(win::Narrow(std::wstring(buffer, n)));
}

}  // namespace work

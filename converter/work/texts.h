// The texts of the converter's building and capturing commands, exactly as the user sees
// them. The failure messages end in the maker's support address (converter/texts.h), the
// one the main window's caption and the players show.
#pragma once

namespace work {

inline constexpr char kSelectMovie[] = "Please select a flash file!";
inline constexpr char kFileMissing[] = "file not exists!";
// After the movie's path.
inline constexpr char kTransferFailed[] = " transfer failed,please mail to ";
inline constexpr char kCreateFailed[] = " create failed,please mail to ";
// After the folder's path, which ends in "\".
inline constexpr char kFolderMissing[] = " not exists!";
// Before the address, in a batch.
inline constexpr char kBatchFailed[] = "Failed,please mail to ";

// The program's own folder under the user's application data, where a wallpaper is kept.
inline constexpr char kDataFolderName[] = "Glintora";

}  // namespace work

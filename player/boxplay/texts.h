// The maker's texts shown by the rectangular player.
#pragma once

namespace boxplay {

inline constexpr char kTitle[] = "Glintplay 1.0";
inline constexpr char kAboutCaption[] = "Quenmoor";
inline constexpr char kNotice[] = "Glintplay 1.0, made by Glintora";
inline constexpr char kSupportPage[] = "https://www.glintora.example/support";

}  // namespace boxplay

// The maker's addresses, shown in the converter's caption and messages and opened by its
// buttons.
#pragma once

namespace converter {

inline constexpr char kTitle[] = "Glintora";
inline constexpr char kSupportMail[] = "support@glintora.example";
// The banner is told the bare host name; "Contact To Me" opens the full address.
inline constexpr char kHomeHost[] = "www.glintora.example";
inline constexpr char kHomePage[] = "https://www.glintora.example";
inline constexpr char kHelpPage[] = "https://www.glintora.example/help.html";

}  // namespace converter

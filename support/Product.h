#pragma once
// The product's own credits, shared by the GIF comments and the About box.

namespace zt::product {

inline constexpr const char* Name = "Zentrox Manager";
inline constexpr const char* Version = "1.0";
// Written into the comments of the GIF files the program saves, whose layout
// readers rely on; the program has no web site of its own to show elsewhere.
inline constexpr const char* HomePage = "https://zentrox-manager.example.org/";
inline constexpr const char* Author = "K.V.B.";
inline constexpr const char* AuthorMail = "kvb@zentrox-manager.example.org";

/// The licence, as the About box and --version word it.
inline constexpr const char* Licence = "Free software under the MIT License";
/// The reverse-DNS id of the desktop entry, the AppStream metadata and the icons.
inline constexpr const char* DesktopId = "org.zentroxmanager.zentrox_manager";

} // namespace zt::product

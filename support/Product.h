#pragma once
// The product's own credits, shared by the GIF comments and the About box.

namespace zt::product {

inline constexpr const char* Name = "Zentrox Manager";
inline constexpr const char* Version = "1.0";
inline constexpr const char* HomePage = "https://zentrox-manager.example.org/";
inline constexpr const char* Author = "K.V.B.";
inline constexpr const char* AuthorMail = "kvb@zentrox-manager.example.org";

} // namespace zt::product

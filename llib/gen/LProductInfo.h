#pragma once
// The program's name and version as the user sees them: the about box, the status bars
// and the maker's pages all show these.

inline constexpr const char* kLProductName = "Tallion 請求書作成ソフト";
inline constexpr const char* kLProductShortName = "Tallion";
inline constexpr const char* kLProductVersion = "10.24";

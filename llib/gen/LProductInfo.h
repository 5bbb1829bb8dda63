#pragma once
// The program's name and version as the user sees them: the about box, the status bars
// and the maker's pages all show these.

inline constexpr const char* kLProductName = "Tallion 請求書作成ソフト";
inline constexpr const char* kLProductShortName = "Tallion";
inline constexpr const char* kLProductVersion = "10.24";
// The version the background service answers over its pipe; a desktop takes a service
// that answers anything else for one of another build.
inline constexpr const char* kServiceVersion = "10.24JP";
// The user settings section of the maker's pages: "Name" (the maker's name), "Home",
// "Support" and the other page addresses; an empty value is left out.
inline constexpr const char* kLMakerPagesSection = "MakerPages";

#pragma once
// The program's reverse-domain identifier, which names its settings domain, and the
// maker's prefix that the identifiers of the maker's other programs begin with.

inline constexpr const char* kLMakerBundleIdentifierPrefix = "jp.tev.";
inline constexpr const char* kLBundleIdentifier = "jp.tev.tallion";

#pragma once
// The words of every command and web page of a part of the program that is not built
// yet; the desktop's alert and the service's page share them.

inline constexpr const char* kLNotYetAvailableText = "この機能はまだ使用できません。";

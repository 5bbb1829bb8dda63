#pragma once
// Request data as it may enter the log: control bytes and every byte that is not part of
// valid UTF-8 written as \xHH, cut at 200 bytes on a whole character (never inside an
// escape), so that a request can neither forge lines nor flood the log nor break its
// encoding.

#include <cstddef>

inline constexpr size_t kLWebletLogRequestBytes = 200;
inline constexpr size_t kLWebletLogRequestSize = kLWebletLogRequestBytes + 1;

// out has size bytes (at most kLWebletLogRequestSize are used).
void LWebletLogEscape(char* out, size_t size, const char* text);

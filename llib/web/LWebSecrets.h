#pragma once
// Secrets of the web access: random identifiers and tokens (getrandom), their constant-
// time comparison, SHA-256 of one-time tokens, and password hashes (Argon2id: 19 MiB,
// 2 passes, 1 lane, a 16-byte random salt). At most two hashes are computed at once.

#include <cstddef>

// 128 bits as 32 lower-case hexadecimal digits.
inline constexpr size_t kLWebTokenHexDigits = 32;
inline constexpr size_t kLWebTokenSize = kLWebTokenHexDigits + 1;
// Passwords longer than this are refused before any hash is computed.
inline constexpr size_t kLWebPasswordMaxBytes = 1024;
// An encoded Argon2id string fits here.
inline constexpr size_t kLWebPasswordHashSize = 128;

// 32 random hexadecimal digits and the NUL; false when the system has no randomness.
bool LWebRandomToken(char (&out)[kLWebTokenSize]);
// Exactly 32 lower-case hexadecimal digits.
bool LWebIsToken(const char* text);
// Compares in time that depends only on the lengths.
bool LWebEqualConstantTime(const char* a, const char* b);
// SHA-256 of text as 64 lower-case hexadecimal digits (65 bytes out).
void LWebSHA256Hex(const char* text, char* out);

// The Argon2id string of password ("$argon2id$..."); false when the password is too
// long or hashing failed.
bool LWebPasswordHash(const char* password, char (&out)[kLWebPasswordHashSize]);
bool LWebIsPasswordHash(const char* stored);
// Whether password matches the stored value: an Argon2id string is verified, anything
// else (older data) is compared in constant time.
bool LWebPasswordVerify(const char* stored, const char* password);
// Costs one verification and answers false: what an unknown address spends.
void LWebPasswordVerifyNothing(const char* password);
// The Argon2id verifications this process has run (each log-on costs exactly one).
unsigned long long LWebPasswordVerifications();

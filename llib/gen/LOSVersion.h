#pragma once
// The running system's version, as the version checks of the program compare it. On
// Linux it is the distribution's VERSION_ID from os-release. Those checks were made for
// another platform's numbering; a version below kLOSVersionCurrentMajor, or none, counts
// as kLOSVersionCurrentMajor.0.0, so the program never takes its system for old.

#include <cstddef>

// The lowest major version that every version check treats as current.
inline constexpr unsigned char kLOSVersionCurrentMajor = 12;

// Read once, from /etc/os-release or else /usr/lib/os-release.
void LGetOSVersion(unsigned char& major, unsigned char& minor, unsigned char& patch);
void LGetOSVersion(unsigned char& major, unsigned char& minor);

// The version from the first of the files that names one; parts above 255 read as 255.
void LOSVersionFromReleaseFiles(const char* const* paths, size_t count, unsigned char& major,
                                unsigned char& minor, unsigned char& patch);

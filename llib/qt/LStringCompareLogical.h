#pragma once
// The order of texts in sorted lists: byte-wise over UTF-8, ASCII letters without regard
// to case, runs of ASCII digits by their value whatever their length. Equal numbers that
// both end their texts put the shorter spelling first ("5" before "05"); elsewhere
// "x05y" equals "x5y". Bytes 0x80 and up sort before ASCII. Answers -1, 0 or 1, and is a
// strict weak ordering, so it can drive std::sort.
int LStringCompareLogical(const char* a, const char* b);

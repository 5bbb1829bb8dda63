#pragma once
// Base64 (RFC 4648 alphabet, "=" padding) in lines of 76 characters ended by CR LF.

#include "llib/gen/LString.h"
#include "llib/gen/LVector.h"

#include <cstddef>

enum : int {
    kLBase64NoPad = 1,
    kLBase64NoLineBreaks = 2,
};

// Room to reserve for encoding n bytes; never less than the encoder writes.
int Base64EncodeGetRequiredLength(int n, int flags);

template <class T>
void LBase64Encode(const void* data, size_t n, LStringLongTemplate<T>& string, int flags);
void LBase64Encode(const void* data, size_t n, LStringLongTemplateWriter<char>& writer, int flags);
// Skips every byte outside the alphabet; never fails.
template <class T>
void LBase64Decode(const T* text, size_t length, LSizedArray<unsigned char>& bytes);

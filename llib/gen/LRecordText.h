#pragma once
// The text of a record file: percent-encoded name=value pairs joined by "&", no header
// and no line end; and the encoding of a key into a file name. Letters, digits and
// ! - . _ ~ stay as they are, every other byte becomes "%" and two upper-case digits; a
// leading "." becomes "%2E" too, so that no record file is hidden.

#include "llib/gen/LList.h"
#include "llib/gen/LRecord.h"
#include "llib/gen/LString.h"

// The non-deleted fields in order.
void LRecordFormatText(const LRecord& record, LStringLongTemplate<char>& out);
// Reads pairs leniently ("+" is a space, lower-case digits are fine, a pair without "="
// has an empty value, pairs with an empty name are dropped, names are cut to 63 bytes)
// and appends them to the record as fields that are neither changed nor deleted. The
// record keeps the text: its fields decode their values from it when asked.
void LRecordParseText(LStringLongTemplate<char>&& text, LRecord& out);
// The longest encoded key a record file name holds: the file system's 255 bytes of a name,
// less the longest suffix a record's files take (".deleted" of a staged deletion).
inline constexpr size_t kLRecordKeyFileNameBytes = 247;

// The file name of a key, into a 260-byte buffer; false (and an empty name) when the
// key is empty or its encoding needs more than maxLength bytes.
bool LRecordEncodeKey(const char* key, char* out, size_t maxLength);
// The key of a file name (without ".dat"), into a 260-byte buffer; false when the name
// is not the encoding of the key it decodes to. A name that begins with "." (as files were
// named before a leading dot was encoded) decodes too.
bool LRecordDecodeKey(const char* fileName, char* out);
// Whether the record store can keep key: not empty, and its file name fits.
bool LRecordKeyFits(const char* key);
// The file name a key had before a leading "." was encoded: the encoded name with its
// leading "%2E" back as "."; false when the key does not begin with ".".
bool LRecordFormerKeyName(const char* encoded, char* out);

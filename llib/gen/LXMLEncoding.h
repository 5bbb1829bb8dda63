#pragma once
// The text of an XML file as UTF-8, read in the encoding the file says it is in: a
// byte-order mark (UTF-8, UTF-16 either way), else the "encoding" of its declaration
// (UTF-8, UTF-16, Shift_JIS and its other names, EUC-JP, US-ASCII), else UTF-8. Any other
// encoding, bytes that are not text in the declared one, and a file declared in a
// Japanese encoding whose text is UTF-8 are refused: no text that is not valid UTF-8, and
// no text read in the wrong encoding, reaches a record.

#include "llib/gen/LString.h"

// False, with the reason in errorText (260 bytes, when given), when the bytes are refused.
bool LXMLDecodeFileText(const LStringLongTemplate<char>& bytes, LStringLongTemplate<char>& text,
                        char* errorText);

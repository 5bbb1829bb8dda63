#pragma once
// Reading the clipboard and dropped data. Types are the uniform type names the program
// uses ("public.utf8-plain-text", "public.utf16-plain-text", "public.file-url"), read
// from the MIME formats that carry them. Nothing here writes. Main thread only.

#include "llib/gen/LString.h"
#include "llib/gen/LVector.h"

#include <QPointer>

#include <cstdint>

class QByteArray;
class QMimeData;

inline constexpr const char* kLPasteboardTypeUTF8Text = "public.utf8-plain-text";
inline constexpr const char* kLPasteboardTypeUTF16Text = "public.utf16-plain-text";
inline constexpr const char* kLPasteboardTypeFileURL = "public.file-url";

class LMacPasteBoard {
public:
    // Binds to the system clipboard; whether it is there.
    bool CreateClipboardPasteBoard();
    // Binds to the data of one drop (the drop target keeps it alive meanwhile).
    void SetDropData(const QMimeData* data);
    // Whether an item holds data of the type; with an array the data is copied into it.
    bool PasteAppleFormat(const char* type, LSizedArray<unsigned char>* data);
    // Whether item index (from 1) holds data of the type; unless testOnly, out gets it.
    bool PasteAppleFormat(size_t index, const char* type, QByteArray* out, bool testOnly);
    // The items now: one for text, one for each dropped file address.
    size_t ItemCount() const;

    uint64_t itemCount = 0;

private:
    const QMimeData* Data() const;

    bool m_bClipboard = false;
    QPointer<const QMimeData> m_pDropData;
};

class LClipboard {
public:
    static bool HasAppleFormat(const char* type);
    // UTF-8 or UTF-16 text.
    static bool HasText();
    // The clipboard text as UTF-8, cut at its first NUL; empty when there is none.
    static void PasteText(LStringLongTemplate<char>& out);
};

// The clipboard's pasteboard, bound on first use; null without a clipboard.
LMacPasteBoard* LClipboardGetOrCreatePasteboard();

/*
 * Reads text and file addresses out of Qt MIME data, from the system clipboard or from a drop. A
 * pasteboard is bound to one source at a time, and Data asks the clipboard for its content anew at
 * each call. The two PasteAppleFormat forms share the work: the one without an index walks the
 * items and uses the other for each. LClipboard's functions rebind one shared pasteboard before
 * they read.
 */
#include "llib/qt/LClipboard.h"

#include "llib/gen/LCharsets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct TypeFormat {
    const char* type;
    const char* format;
};

// The MIME formats that carry each type, in the order they are tried.
constexpr TypeFormat kTypeFormats[] = {
    {kLPasteboardTypeUTF8Text, "text/plain;charset=utf-8"},
    {kLPasteboardTypeUTF8Text, "text/plain"},
    {kLPasteboardTypeUTF8Text, "UTF8_STRING"},
    {kLPasteboardTypeUTF16Text, "text/plain;charset=utf-16"},
    {kLPasteboardTypeFileURL, "text/uri-list"},
};

LMacPasteBoard gClipboardPasteboard;

} // namespace

bool LMacPasteBoard::CreateClipboardPasteBoard() {
    m_pDropData = nullptr;
    m_bClipboard = QGuiApplication::clipboard() != nullptr;
    // itemCount is a snapshot taken at binding; index checks call ItemCount again.
    itemCount = ItemCount();
    return m_bClipboard;
}

void LMacPasteBoard::SetDropData(const QMimeData* data) {
    m_bClipboard = false;
    m_pDropData = data;
    itemCount = ItemCount();
}

const QMimeData* LMacPasteBoard::Data() const {
    if (m_bClipboard) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    }
    return m_pDropData;
}

size_t LMacPasteBoard::ItemCount() const {
    const QMimeData* data = Data();
    if (!data || data->formats().isEmpty())
        return 0;
    // Data with any format makes at least one item, even when the address list is empty; three
    // dropped files make three.
    return data->hasUrls() ? std::max<size_t>(static_cast<size_t>(data->urls().size()), 1) : 1;
}

bool LMacPasteBoard::PasteAppleFormat(size_t index, const char* type, QByteArray* out,
                                      bool testOnly) {
    if (out)
        out->clear();
    const QMimeData* data = Data();
    if (!data || !type || !*type || index < 1 || index > ItemCount())
        return false;
    for (const TypeFormat& entry : kTypeFormats) {
        // A type with several formats uses the first one present, so the order of the table
        // decides.
        if (strcmp(entry.type, type) != 0 || !data->hasFormat(QString::fromLatin1(entry.format)))
            continue;
        if (testOnly)
            return true;
        if (!out)
            return false;
        // Items count from 1 and the list from 0, so item 3 reads entry 2. Past the end of the
        // list value() gives an empty address, which is reported as no data.
        if (strcmp(type, kLPasteboardTypeFileURL) == 0 && data->hasUrls()) {
            // One file address for each item.
            *out = data->urls().value(static_cast<qsizetype>(index - 1)).toEncoded();
            return !out->isEmpty();
        }
        *out = data->data(QString::fromLatin1(entry.format));
        return true;
    }
    return false;
}

bool LMacPasteBoard::PasteAppleFormat(const char* type, LSizedArray<unsigned char>* array) {
    size_t count = ItemCount();
    for (size_t index = 1; index <= count; ++index) {
        QByteArray bytes;
        // Without an array the lookup only tests, and nothing is copied.
        if (!PasteAppleFormat(index, type, array ? &bytes : nullptr, array == nullptr))
            continue;
        if (!array)
            return true;
        size_t length = static_cast<size_t>(bytes.size());
        // Room is made before the copy; if that fails, the search ends with false and does not try
        // the next item.
        if (!array->SetArrayCapacityLarge(length))
            return false;
        if (length)
            memcpy(array->GetArray(), bytes.constData(), length);
        array->SetSize(length);
        return true;
    }
    return false;
}

LMacPasteBoard* LClipboardGetOrCreatePasteboard() {
    if (!gClipboardPasteboard.CreateClipboardPasteBoard())
        return nullptr;
    return &gClipboardPasteboard;
}

bool LClipboard::HasAppleFormat(const char* type) {
    LMacPasteBoard* pasteboard = LClipboardGetOrCreatePasteboard();
    return pasteboard && pasteboard->PasteAppleFormat(type, nullptr);
}

bool LClipboard::HasText() {
    return HasAppleFormat(kLPasteboardTypeUTF8Text) || HasAppleFormat(kLPasteboardTypeUTF16Text);
}

void LClipboard::PasteText(LStringLongTemplate<char>& out) {
    out.Empty();
    LMacPasteBoard* pasteboard = LClipboardGetOrCreatePasteboard();
    if (!pasteboard)
        return;
    LSizedArray<unsigned char> bytes;
    // UTF-8 data wins even when it is empty: the function then returns without looking at UTF-16.
    if (pasteboard->PasteAppleFormat(kLPasteboardTypeUTF8Text, &bytes)) {
        const char* text = reinterpret_cast<const char*>(bytes.GetArray());
        size_t length = text ? strnlen(text, bytes.GetSize()) : 0;
        if (length)
            out.Append(text, length);
        return;
    }
    if (pasteboard->PasteAppleFormat(kLPasteboardTypeUTF16Text, &bytes)) {
        // An odd last byte is dropped: 7 bytes make 3 units and a UTF-8 buffer of 10 bytes. The
        // extra unit holds a zero, since the converter is given no source length.
        size_t units = bytes.GetSize() / 2;
        std::unique_ptr<char16_t[]> text(new char16_t[units + 1]);
        if (units)
            memcpy(text.get(), bytes.GetArray(), units * 2);
        text[units] = 0;
        // A byte-order mark is no text.
        const char16_t* start = units && text[0] == 0xFEFF ? text.get() + 1 : text.get();
        // Each unit takes at most three bytes of UTF-8.
        std::unique_ptr<char[]> utf8(new char[3 * units + 1]);
        LCopyUTF8FromUnicode(utf8.get(), start, 3 * units + 1);
        out.Append(utf8.get(), strlen(utf8.get()));
    }
}

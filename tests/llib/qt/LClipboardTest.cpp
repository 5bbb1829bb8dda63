// Reading the clipboard and dropped data (offscreen platform: the clipboard of the
// process itself; another program's clipboard is read under an X server).
#include "llib/qt/LClipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <string>

namespace {

// The clipboard takes ownership of the QMimeData, so it is not deleted here. An empty list still
// replaces the old contents, with data that has no format.
void SetClipboard(const std::vector<std::pair<const char*, QByteArray>>& formats) {
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats)
        data->setData(QString::fromLatin1(format), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Gives the bytes in the machine's own order, two per unit, without a terminator. A byte order
// mark is included only if the text itself starts with one.
QByteArray Utf16(const char16_t* text) {
    return QByteArray(reinterpret_cast<const char*>(text),
                      static_cast<qsizetype>(std::char_traits<char16_t>::length(text) * 2));
}

std::string Paste() {
    LStringLongTemplate<char> text;
    LClipboard::PasteText(text);
    return text.c_str();
}

TEST(LClipboard, ReadsTextInTheOrderOfPreference) {
    // UTF-8 wins over UTF-16 when both are offered, a byte order mark is not part of the text, and
    // the text ends at a null: the 7 bytes are 3 for 前, the null and 3 for 後.
    struct Case {
        std::vector<std::pair<const char*, QByteArray>> formats;
        bool hasText;
        std::string text;
    } cases[] = {
        {{{"text/plain;charset=utf-16", Utf16(u"請求書")}}, true, "請求書"},
        {{{"text/plain;charset=utf-16", Utf16(u"\uFEFF見積書")}}, true, "見積書"},
        {{{"text/plain;charset=utf-8", QByteArray("納品書")},
          {"text/plain;charset=utf-16", Utf16(u"別の文")}},
         true,
         "納品書"},
        {{{"text/plain", QByteArray("前\0後", 7)}}, true, "前"},
        {{{"image/png", QByteArray("\x89PNG")}}, false, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        SetClipboard(c.formats);
        EXPECT_EQ(LClipboard::HasText(), c.hasText) << c.text;
        EXPECT_EQ(Paste(), c.text);
    }
    // A change made after the first call is seen by the next.
    QGuiApplication::clipboard()->setText(QStringLiteral("領収書"));
    EXPECT_EQ(Paste(), "領収書");
    QGuiApplication::clipboard()->clear();
}

TEST(LMacPasteBoard, DroppedFilesAreOneItemEach) {
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile("/tmp/a 1.csv"), QUrl::fromLocalFile("/tmp/b.csv")});
    LMacPasteBoard pasteboard;
    pasteboard.SetDropData(&drop);
    EXPECT_EQ(pasteboard.itemCount, 2u);
    QByteArray bytes;
    // Items are numbered from 1, so 2 is the second file and 3, further down, does not exist.
    EXPECT_TRUE(pasteboard.PasteAppleFormat(2, kLPasteboardTypeFileURL, &bytes, false));
    EXPECT_EQ(bytes, QByteArray("file:///tmp/b.csv"));
    // With true as the last argument only the presence is asked, so no buffer is needed.
    EXPECT_TRUE(pasteboard.PasteAppleFormat(1, kLPasteboardTypeFileURL, nullptr, true));
    EXPECT_FALSE(pasteboard.PasteAppleFormat(3, kLPasteboardTypeFileURL, &bytes, false));
    // The buffer still held the second file's address; a failed read empties it.
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(pasteboard.PasteAppleFormat(1, "", &bytes, false));
    EXPECT_FALSE(pasteboard.PasteAppleFormat(kLPasteboardTypeUTF16Text, nullptr));
    LSizedArray<unsigned char> first;
    // Without an item number the first item is read. The space in the file name arrives as %20.
    ASSERT_TRUE(pasteboard.PasteAppleFormat(kLPasteboardTypeFileURL, &first));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.GetArray()), first.GetSize()),
              "file:///tmp/a%201.csv");
}

} // namespace

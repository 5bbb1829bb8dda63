/*
 * Checks the vCard reader on texts as phones and mail programs write them, and on damaged ones. A
 * table pairs each text with the cards expected from it, and a helper turns typed e-mails and
 * phones into plain strings so that a mismatch prints legibly. The last test reads a large file
 * through the file function, which fills a vector given by the caller.
 */
#include "llib/platform/LVCardReader.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// name|first|last|organisation, then "type,type=value" of the e-mails and phones.
struct Expected {
    std::string first, last, organisation;
    Strings emails, phones;
};

Strings Typed(const std::vector<LVCardTypedValue>& values) {
    Strings out;
    for (const LVCardTypedValue& value : values) {
        std::string types;
        for (const std::string& type : value.types)
            types += (types.empty() ? "" : ",") + type;
        out.push_back(types + "=" + value.value);
    }
    return out;
}

void ExpectCards(const std::string& text, const std::vector<Expected>& expected) {
    const std::vector<LVCard> cards = LVCardParse(text);
    // The sizes must agree before the loop indexes both vectors. A failed ASSERT leaves only this
    // helper, so the caller goes on to its next case.
    ASSERT_EQ(cards.size(), expected.size());
    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i].firstName, expected[i].first);
        EXPECT_EQ(cards[i].lastName, expected[i].last);
        EXPECT_EQ(cards[i].organisation, expected[i].organisation);
        EXPECT_EQ(Typed(cards[i].emails), expected[i].emails);
        EXPECT_EQ(Typed(cards[i].phones), expected[i].phones);
    }
}

TEST(LVCardReader, CardsOfPhonesAndMailPrograms) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Expected> cards;
    };
    // N holds the last name first, so "A;B" expects first name B and last name A. Type names are
    // expected in lower case, whether written bare, after TYPE= or in quotes. The damaged cases
    // differ in how much they lose: broken quoted-printable or a missing END costs the whole card,
    // while an unknown charset or bytes that are not UTF-8 cost one property and the rest of the
    // card stays. A BEGIN inside an open card drops what was collected and starts afresh.
    const Case cases[] = {
        {"a phone's 2.1 card in Shift_JIS and quoted-printable",
         "BEGIN:VCARD\r\nVERSION:2.1\r\n"
         "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8E=52=93=63;=91=BE=98=59\r\n"
         "ORG;CHARSET=SHIFT_JIS:\x8e\x52\x93\x63\x8f\xa4\x93\x58\r\n"
         "TEL;WORK;VOICE:03-1111-2222\r\nTEL;CELL:090-1111-2222\r\n"
         "EMAIL;INTERNET;HOME:taro@example.jp\r\n"
         "NOTE;ENCODING=QUOTED-PRINTABLE:=E3=83=A1=E3=83=A2 =\r\n=E6=96=87\r\n"
         "END:VCARD\r\n",
         {{"太郎",
           "山田",
           "山田商店",
           {"internet,home=taro@example.jp"},
           {"work,voice=03-1111-2222", "cell=090-1111-2222"}}}},
        {"a folded 3.0 card with escapes",
         "BEGIN:VCARD\nVERSION:3.0\nN:佐藤;花\n 子;;;\nFN:佐藤 花子\n"
         "ORG:A\\, B\\; C商事;営業部\nitem1.EMAIL;TYPE=INTERNET,WORK:hanako@\n example.jp\n"
         "TEL;TYPE=HOME:03-3333-4444\nEND:VCARD\n",
         {{"花子",
           "佐藤",
           "A, B; C商事",
           {"internet,work=hanako@example.jp"},
           {"home=03-3333-4444"}}}},
        {"4.0 with quoted types, a picture and no N",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:鈴木 一郎\r\n"
         "EMAIL;TYPE=\"work,pref\";PREF=1:ichiro@example.jp\r\n"
         "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRg==\r\nEND:VCARD\r\n",
         {{"", "", "", {"work,pref=ichiro@example.jp"}, {}}}},
        {"a truncated card after a whole one",
         "BEGIN:VCARD\nN:A;B\nEND:VCARD\nBEGIN:VCARD\nN:C;D\nTEL:1",
         {{"B", "A", "", {}, {}}}},
        {"broken quoted-printable skips its card",
         "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:=ZZ;x\nEND:VCARD\n"
         "BEGIN:VCARD\nN:E;F\nEND:VCARD\n",
         {{"F", "E", "", {}, {}}}},
        {"an unknown charset leaves the property out",
         "BEGIN:VCARD\nN;CHARSET=X-NO-SUCH:\x81\x82;y\nEMAIL:a@b.jp\nEND:VCARD\n",
         {{"", "", "", {"=a@b.jp"}, {}}}},
        {"bytes that are not UTF-8 leave the property out",
         "BEGIN:VCARD\nN:\xff\xfe;z\nORG:会社\nEND:VCARD\n",
         {{"", "", "会社", {}, {}}}},
        {"a card begun again before its end",
         "BEGIN:VCARD\nN:Lost;One\nBEGIN:VCARD\nN:Kept;Two\nEND:VCARD\n",
         {{"Two", "Kept", "", {}, {}}}},
        {"no vCard at all", "Name,Email\n山田,a@b.jp\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectCards(c.text, c.cards);
    }
    // FN has its own check because the table has no column for it. It fills only fullName; the 4.0
    // case above shows that it does not supply a missing first or last name.
    EXPECT_EQ(LVCardParse("BEGIN:VCARD\nVERSION:4.0\nFN:鈴木 一郎\nEND:VCARD\n")[0].fullName,
              "鈴木 一郎");
}

class LVCardReaderFileTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LVCardReaderFileTest, LargeFilesAndLongLinesAreReadWhole) {
    // 8 MB of cards, one of them with a line of 1 MB: every card is read, the last one too.
    const std::string path = Home().Path("large.vcf");
    {
        // The stream must be closed at the end of this block, or the tail of the file could still
        // be in its buffer when the reader opens it.
        std::ofstream out(path, std::ios::binary);
        out << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:長;行\r\nNOTE:" << std::string(1 << 20, 'x')
            << "\r\nEND:VCARD\r\n";
        const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎\r\n"
                                 "EMAIL;TYPE=WORK:taro@example.jp\r\nTEL;TYPE=WORK:03-1111-2222\r\n"
                                 "END:VCARD\r\n";
        // Counts only the small cards. Each has 115 bytes in UTF-8, so 72,945 are written, well
        // over the 50,000 asked for below.
        for (size_t written = 0; written < (8u << 20); written += card.size())
            out << card;
    }
    std::vector<LVCard> cards;
    ASSERT_TRUE(LVCardReadFile(path.c_str(), cards));
    ASSERT_GT(cards.size(), 50000u);
    EXPECT_EQ(cards[0].lastName, "長");
    EXPECT_EQ(cards.back().emails[0].value, "taro@example.jp");

    // The vector still holds the cards of the first file, so this also shows that a failed read
    // empties it and leaves no old cards to the caller.
    EXPECT_FALSE(LVCardReadFile(Home().Path("missing.vcf").c_str(), cards));
    EXPECT_TRUE(cards.empty());
}

} // namespace

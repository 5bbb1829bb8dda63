// Host names as browsers and certificates carry them; the A-labels were checked against an
// independent Punycode encoder (Python's "punycode" codec).
#include "llib/gen/LIDNA.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LIDNATest, NamesInTheirASCIIForm) {
    const std::string tooLong = std::string(64, 'a') + ".jp";
    const std::string longest = std::string(63, 'a') + ".jp";
    struct Case {
        const char* name;
        const char* ascii; // null: refused
    } cases[] = {
        {"請求書.jp", "xn--rovq1j9s5a.jp"},
        {"請求書.JP.", "xn--rovq1j9s5a.jp"},
        {"XN--ROVQ1J9S5A.Jp", "xn--rovq1j9s5a.jp"},
        {"ＳＨＯＰ．請求書。ｊｐ", "shop.xn--rovq1j9s5a.jp"},
        {"何故みんな日本語を話してくれないのか.example",
         "xn--n8jok5a5ewad7azlofqck4743hog0cx7br4htr6pdxa.example"},
        {"Päivää.fi", "xn--piv-qlaca.fi"},
        {"ليهمابتكلموشعربي؟", "xn--egbpdaj6bu4bxfgehfvwxn"},
        // Mapped as browsers map them: halfwidth katakana, a kana and its combining voiced
        // mark, a letter and its combining accent.
        {"ﾃｽﾄ.jp", "xn--zckzah.jp"},
        {"ﾃﾞｽﾄ.jp", "xn--zck1ae.jp"},
        {"\u30C6\u3099\u30B9\u30C8.jp", "xn--zck1ae.jp"},
        {"cafe\u0301.fr", "xn--caf-dma.fr"},
        {"Shop.Example", "shop.example"},
        {"203.0.113.7", "203.0.113.7"},
        {"", nullptr},
        {".", nullptr},
        {"a..b", nullptr},
        {"\xE8\xAB\x8B\xE6", nullptr},
        {tooLong.c_str(), nullptr},
        // Blanks around the name, as an input method leaves them, go; one inside, of either
        // width, and what URLs reserve are refused.
        {"請求書.jp\u3000", "xn--rovq1j9s5a.jp"},
        {" \u3000請求書.jp \t", "xn--rovq1j9s5a.jp"},
        {"請求書\u3000.jp", nullptr},
        {"請求 書.jp", nullptr},
        {"shop\u00A0.jp", nullptr},
        {"shop.jp/x", nullptr},
        {"shop：8080.jp", nullptr},
        {"shop\x7F.jp", nullptr},
        {"\u3000", nullptr},
        {longest.c_str(), longest.c_str()},
    };
    for (const Case& c : cases) {
        std::string ascii = "x";
        EXPECT_EQ(LIDNAToASCII(c.name, ascii), c.ascii != nullptr) << c.name;
        EXPECT_EQ(ascii, c.ascii ? c.ascii : "") << c.name;
    }
}

} // namespace

/*
 * Compares the HTML, JSON, JavaScript and URI escapers, and the URI decoder, with exact expected
 * output. Run hands an escaper a writer over a string, terminates it and returns the text; the
 * short wrappers only choose the escaper. The decoder is driven directly, because its count of
 * consumed bytes matters as well as its text.
 */
#include "llib/gen/LEscape.h"
#include "llib/gen/LPrintf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using LString = LStringLongTemplate<char>;

template <class Escape>
std::string Run(Escape escape, const char* text) {
    LString s;
    LStringLongTemplateWriter<char> writer(s);
    escape(writer, text);
    // The escapers only write characters; the string has to be terminated before c_str() is read.
    writer.Terminate();
    return s.c_str();
}

std::string Html(const char* t) {
    return Run(LHTMLEncodeToWriter<LStringLongTemplateWriter<char>>, t);
}
std::string HtmlSimple(const char* t) {
    return Run(LHTMLEncodeToWriterSimple<LStringLongTemplateWriter<char>>, t);
}
std::string Json(const char* t) {
    return Run(LJSONEscapeStringToWriter<LStringLongTemplateWriter<char>>, t);
}
std::string Js(const char* t) {
    return Run(LJavaScriptEscapeToWriter<LStringLongTemplateWriter<char>>, t);
}
std::string Uri(const char* t) {
    return Run(LURIEncodeToWriter<LStringLongTemplateWriter<char>>, t);
}

TEST(LEscape, Html) {
    // Two equal line ends in a row make a <p> and a single one a <br>. Of three \n the last two
    // form the paragraph, giving <br><p>, while the mixed \r\n\n gives one <br>.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a\nb", "a<br>b"},
        {"a\r\n\r\nb", "a<p>b"},
        {"a\n\n\nb", "a<br><p>b"},
        {"a\r\n\nb", "a<br>b"},
        {"a\n", "a<br>"},
        {"a\n\n", "a<p>"},
        {"<a href=\"x\">'&'</a>", "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Html(c.text), c.expected);
    // The simple form escapes the same characters but leaves the line end as it is.
    EXPECT_EQ(HtmlSimple("<'&\"\n>"), "&lt;'&amp;&quot;\n&gt;");
}

TEST(LEscape, JsonAndJavaScript) {
    EXPECT_EQ(Json("\t\x01/\x7F\\\"\b\f\r\n"), "\\t\\u0001/\x7F\\\\\\\"\\b\\f\\r\\n");
    EXPECT_EQ(Json("\x1F"
                   "請"),
              "\\u001F請");

    // JSON data is also written into script blocks.
    EXPECT_EQ(Json("</script>&x\xE2\x80\xA8\xE2\x80\xA9"),
              "\\u003C/script\\u003E\\u0026x\\u2028\\u2029");

    // Quotes as \xHH: "\'" would end a quoted event attribute whose value the browser
    // decodes first ("&#39;"), so "&" goes too.
    EXPECT_EQ(Js("it's \"q\" \\"), "it\\x27s \\x22q\\x22 \\\\");
    EXPECT_EQ(Js("&#39;"), "\\x26#39;");
    // Nothing can leave a string literal or a script block.
    EXPECT_EQ(Js("a\nb\rc"), "a\\nb\\rc");
    EXPECT_EQ(Js("</script><!--"), "\\x3C/script\\x3E\\x3C!--");
    // U+2028, U+2029 and the em dash all begin with the bytes E2 80, so the third byte decides: A8
    // and A9 are escaped, 94 passes.
    EXPECT_EQ(Js("x\xE2\x80\xA8y\xE2\x80\xA9z\xE2\x80\x94"), "x\\u2028y\\u2029z\xE2\x80\x94");
}

TEST(LEscape, UriEncodeDecode) {
    EXPECT_EQ(Uri("a b&c~!"), "a%20b%26c~!");
    // Escapes go byte by byte, so é, two bytes in UTF-8, becomes two of them.
    EXPECT_EQ(Uri("é+="), "%C3%A9%2B%3D");
    // The same escapes at the end of a std::string.
    std::string appended = "q=";
    LURIEncodeAppend(appended, "a b&c~!é");
    LURIEncodeAppend(appended, nullptr);
    EXPECT_EQ(appended, "q=a%20b%26c~!%C3%A9");

    // The stop character is not counted: "na%3Dme=v" stops at offset 7, and the escaped %3D before
    // it does not stop the decoder. A digit that is not hex counts as 0, so %G1 gives 0x01 and %1G
    // gives 0x10. An escape cut off by the end of the text is consumed without output.
    struct Case {
        const char* text;
        const char* stopSet;
        const char* expected;
        size_t consumed;
    } cases[] = {
        {"a+b%2fc%zz", nullptr, "a b/c", 10}, {"na%3Dme=v", "=&", "na=me", 7},
        {"x%26y&z", "&", "x&y", 5},           {"ab%", nullptr, "ab", 3},
        {"ab%4", nullptr, "ab", 4},           {"%G1%1G", nullptr, "\x01\x10", 6},
    };
    for (const Case& c : cases) {
        LString s;
        LStringLongTemplateWriter<char> writer(s);
        size_t consumed = c.stopSet ? LURIDecodeToWriterDirect(writer, c.text, c.stopSet)
                                    : LURIDecodeToWriterDirect(writer, c.text);
        writer.Terminate();
        EXPECT_STREQ(s.c_str(), c.expected) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    LString s;
    LStringLongTemplateWriter<char> writer(s);
    EXPECT_EQ(LURIDecodeToWriterDirect(writer, "k=v", '='), 1u);
}

} // namespace

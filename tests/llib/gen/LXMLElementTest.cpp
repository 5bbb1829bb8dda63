/*
 * Checks the XML loader, the element tree and the writer against exact trees, messages and bytes.
 * Text goes through a parser process into a document, which the tests turn into a compact picture
 * with Dump or back into XML with Save. Malformed input still yields a tree and a "done" result,
 * with the first error in a separate buffer, so both are compared. The file tests add byte order
 * marks, a memory limit set through a process-wide hook, and paths that cannot be read.
 */
#include "llib/gen/LXMLElement.h"
#include "llib/gen/LXMLLoader.h"

#include "llib/gen/LVector.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/gen/LTestParserProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using tallion_test::ParserProcess;

// The document is held by pointer so that a Loaded can be returned while its tree stays where it
// was built.
struct Loaded {
    std::unique_ptr<LXMLDocument> document;
    LProcessResult result;
    std::string error;
};

// Starts from a failed result and a "stale" error text, so a load that leaves either untouched
// shows up in the comparisons. The whitespace flag goes to the document and decides whether layout
// between elements is kept.
Loaded Load(const std::string& text, bool whitespace = false) {
    Loaded loaded{std::make_unique<LXMLDocument>(whitespace), kLProcessFailed, ""};
    ParserProcess process;
    char error[kLFixedBufferSize] = "stale";
    loaded.result = loaded.document->LoadFromText(process, text.c_str(), error);
    loaded.error = error;
    return loaded;
}

// A compact picture of a tree: name{attributes in key order}(children), text as [text].
std::string Dump(const LXMLElement& element);

// Walks the siblings through pNext and calls Dump for each, which calls back here for the next
// level down. A space separates siblings, so <a/>text gives "a [text]".
std::string DumpChildren(const LXMLElement& element) {
    std::string out;
    for (const LXMLElement* child = element.GetFirstChild(); child; child = child->pNext)
        out += (out.empty() ? "" : " ") + Dump(*child);
    return out;
}

std::string Dump(const LXMLElement& element) {
    if (element.IsText())
        return "[" + std::string(element.GetData()) + "]";
    std::string out = element.GetName();
    const LHashTableTemplate<char>& attributes = element.GetAttributes();
    if (!attributes.IsEmpty()) {
        out += "{";
        // The space goes before each node except the first, giving {a=1 b=2}. An attribute without
        // a value shows as "y=".
        for (auto* node = attributes.GetFirstNode(); node;
             node = LHashTableTemplate<char>::GetNextNode(node))
            out += std::string(node == attributes.GetFirstNode() ? "" : " ") + node->key.c_str() +
                   "=" + node->pValue->c_str();
        out += "}";
    }
    if (element.GetFirstChild())
        out += "(" + DumpChildren(element) + ")";
    return out;
}

// Depth is the number of tabs before the element; -1 writes everything on one line with no layout.
std::string Save(const LXMLElement& element, int depth) {
    LStringLongTemplate<char> out;
    element.SaveToBuffer(out, depth);
    return out.c_str();
}

std::string Save(const LXMLDocument& document) {
    LStringLongTemplate<char> out;
    document.SaveToBuffer(out);
    return out.c_str();
}

// Each case gives a text, the tree still expected from it and the first error. In <a
// b=x/y>text</a> the slash ends the unquoted value and also closes the element, so y becomes an
// empty attribute, the text lands beside a, and </a> has nothing left to match.
TEST(LXMLLoader, ParsesForgivinglyAndDescribesTheFirstError) {
    const std::string terminate = " Check you have terminated your element properly.";
    struct Case {
        std::string text;
        // In Dump's notation. An entity with an unknown name, such as &copy; or &x;, leaves a bare
        // &, and &#0; leaves nothing. The DOCTYPE's entity declaration stays plain text, so &x;
        // does not pull in the file it names.
        std::string tree;
        std::string error;
    } cases[] = {
        {"<a>a\n\tb\t\n</a>", "a([a\n\tb])", ""},
        {"<a xml:space='x'>\t x \n<b>\tc\n</b></a>", "a([\t x \n] b([\tc\n]))", ""},
        {"<a>&#x41;&#65;&copy;&lt;&gt;&amp;&quot;&apos;&#x1F600;&#0;</a>",
         "a([AA&<>&\"'\xEF\x98\x80])", ""},
        {"<a>&abcdefghijklmnopqrstuvw;</a>", "a([&])", ""},
        {"<a b=x/y>text</a>", "a{b=x y=} [text]",
         "Ln 1, Col 18: Misplaced </a> which does not match a <a>."},
        {"<root>\n  <a>x</b>\n</root>", "root([  ] a([x]))",
         "Ln 2, Col 11: Element <a> should be terminated with </a>, was with b." + terminate},
        {"<a>1 < 2</a>", "a([1 ]) [2]",
         "Ln 1, Col 8: 名前の無い<を間違えて使っています。必要に応じて「<」では無く「&lt;」を使って"
         "ください。"},
        {"<a><b>text", "a(b([text]))",
         "Ln 1, Col 11: (EOF) Element <b> should be terminated with </b>." + terminate},
        {"<a b=\"1\"", "a{b=1}", "Ln 1, Col 9: <a>タグの終わり山括弧（>）がありません"},
        {"<a x='say \"hi\"' y=\"it's\" z = \"3\" w=&lt;></a>", "a{w=< x=say \"hi\" y=it's z=3}",
         ""},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE r [<!ENTITY x SYSTEM "
         "\"/etc/hostname\">]>\n"
         "<!-- note -->\n<r>&x;<![CDATA[<raw> & ]]></r>",
         "?xml{encoding=UTF-8 version=1.0} !DOCTYPE([ r [<!ENTITY x SYSTEM \"/etc/hostname\">]]) "
         "!--([ note ]) "
         "r([&] ![CDATA[([<raw> & ]))",
         ""},
        {"<!ELEMENT r ANY><r/>", "!ELEMENT r",
         "Ln 1, Col 11: (EOF) Element <!ELEMENT> should be terminated with </!ELEMENT>." +
             terminate},
        {"<a>\r\n\t<b/>\n\r</a>\r\r<c>", "a(b) c",
         "Ln 5, Col 4: (EOF) Element <c> should be terminated with </c>." + terminate},
        {"<a><!-- open", "a(!--([ open]))",
         "Ln 1, Col 13: (EOF) Element <!--> should be terminated with </!-->." + terminate},
    };
    for (const Case& c : cases) {
        Loaded loaded = Load(c.text);
        // Errors in the text do not make the load fail; callers learn of them from the error text
        // alone.
        EXPECT_EQ(loaded.result, kLProcessDone) << c.text;
        EXPECT_EQ(DumpChildren(*loaded.document), c.tree) << c.text;
        EXPECT_EQ(loaded.error, c.error) << c.text;
    }
}

TEST(LXMLLoader, UnterminatedEntityIsDroppedWithAnError) {
    // The second name has 24 letters. The one with 23, in the cases above, is still accepted as an
    // unknown entity, so this pair marks the limit on length.
    for (const char* text : {"<a>x & y</a>", "<a>x &abcdefghijklmnopqrstuvwx; y</a>"}) {
        Loaded loaded = Load(text);
        // Finding the prefix with rfind at position 0 tests that the text starts with it. The
        // column number is left open.
        EXPECT_EQ(loaded.error.rfind("Ln 1, Col ", 0), 0u) << text;
        EXPECT_NE(loaded.error.find(": アンドマーク（&）で始まる文字列は"), std::string::npos);
    }
    EXPECT_EQ(DumpChildren(*Load("<a>x & y</a>").document), "a([x y])");
}

// Nesting up to kMaxDepth loads without error, and anything deeper is cut off there with an error
// instead of growing the tree without limit.
TEST(LXMLLoader, DepthIsCapped) {
    const int depth = LXMLLoaderTemplate<char>::kMaxDepth;
    std::string deepest;
    for (int i = 0; i < depth; ++i)
        deepest += "<e>";
    for (int i = 0; i < depth; ++i)
        deepest += "</e>";
    EXPECT_EQ(Load(deepest).error, "");

    std::string tooDeep;
    for (int i = 0; i < 100000; ++i)
        tooDeep += "<e>";
    Loaded loaded = Load(tooDeep + "<after/>");
    EXPECT_EQ(loaded.result, kLProcessDone);
    // 257 tags of three characters fill 771 columns, so the position is just after the 257th tag,
    // although thousands more follow.
    EXPECT_EQ(loaded.error, "Ln 1, Col 772: 要素の入れ子が深すぎます。");
    int levels = 0;
    // Follows first children in a loop, not by recursion, and so counts one element per level.
    for (const LXMLElement* e = loaded.document->GetFirstChild(); e; e = e->GetFirstChild())
        ++levels;
    EXPECT_EQ(levels, depth);
}

TEST(LXMLLoader, StopRequestKeepsWhatWasRead) {
    // With 0 the process stops before any element has been added; with 1, below, it stops part of
    // the way through.
    ParserProcess stopAtOnce(0);
    LXMLDocument untouched;
    char error[kLFixedBufferSize] = "";
    EXPECT_EQ(untouched.LoadFromText(stopAtOnce, "<a/>", error), kLProcessStopped);
    EXPECT_EQ(untouched.GetFirstChild(), nullptr);

    std::string text = "<list>";
    for (int i = 0; i < 1000; ++i)
        text += "<item/>";
    text += "</list>";
    ParserProcess stopLater(1);
    LXMLDocument partial;
    EXPECT_EQ(partial.LoadFromText(stopLater, text.c_str(), error), kLProcessStopped);
    ASSERT_NE(partial.GetElement("list"), nullptr);
    size_t items = partial.GetElement("list")->GetChildren().GetCount();
    // How many items are read before the stop is noticed is left open. The test needs some to be
    // kept and some to be missing.
    EXPECT_GT(items, 0u);
    EXPECT_LT(items, 1000u);
}

TEST(LXMLElement, LookupsAndIteration) {
    Loaded loaded = Load("<r><x i='1'/><y>hi</y><x i='2'/>text<x i='3'/><z></z></r>");
    const LXMLElement* r = loaded.document->GetElement("r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(loaded.document->GetElement("R"), nullptr);
    EXPECT_STREQ(r->GetElement("y")->GetElementData(), "hi");
    // An element without text gives an empty string, so the result can be compared without a null
    // check.
    EXPECT_STREQ(r->GetElement("z")->GetElementData(), "");
    EXPECT_EQ(r->GetElement("none"), nullptr);

    std::string seen;
    LXMLElement::NamedElementIterator it(*r, "x");
    // A new iterator already stands on the first match, so the loop asks Get first and Next
    // afterwards. Starting with Next would skip i='1'. Elements of other names and text in between
    // are passed over, and Next stays false once the end is reached.
    for (bool more = it.Get() != nullptr; more; more = it.Next())
        seen += it->GetAttributes().GetParm("i", "?");
    EXPECT_EQ(seen, "123");
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(LXMLElement::NamedElementIterator(*r, "none").Get(), nullptr);
}

// Fixes the writer's exact output: attributes sorted by name whatever order they were set in, one
// tab per level, and a self-closing tag for an element without content.
TEST(LXMLElementWriter, GoldenBytes) {
    LXMLElement element("e");
    element.GetAttributes().SetString("b", "2");
    element.GetAttributes().SetString("a", "1");
    EXPECT_EQ(Save(element, 1), "\t<e a=\"1\" b=\"2\"/>\n");

    LXMLElement escaped("v");
    escaped.GetAttributes().SetString("t", "& < > \" '\r\nx");
    // Carriage returns are dropped, so \r\n and \n\r both come out as a single \n. In attributes
    // the double quote is escaped, because it delimits the value, and the single quote is left
    // alone.
    escaped.AppendText("a&b\r\nc<d\n\re\n");
    EXPECT_EQ(Save(escaped, 0), "<v t=\"&amp; &lt; &gt; &quot; '\nx\">a&amp;b\nc&lt;d\ne\n</v>\n");

    LXMLElement inlined("a");
    // Children are made with new and nothing here deletes them: once appended they belong to the
    // tree.
    LXMLElement* b = new LXMLElement("b");
    b->AppendText("x");
    inlined.AppendChild(b);
    inlined.AppendChild(new LXMLElement("c"));
    // Text made of nothing but whitespace is not written, so it does not disturb the layout.
    inlined.AppendText(" \t\r\n");
    EXPECT_EQ(Save(inlined, -1), "<a><b>x</b><c/></a>");
    // An element that holds text stays on one line, because indentation inside <b> would become
    // part of its text.
    EXPECT_EQ(Save(inlined, 0), "<a>\n\t<b>x</b>\n\t<c/>\n</a>\n");
}

TEST(LXMLElementWriter, DocumentRoundTrip) {
    const char* input = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                        "<!-- settings -->\n"
                        "<Settings  b=\"2\" a='1'>\n"
                        "    <Empty></Empty>\n"
                        "    <Text>  hello &amp; bye  </Text>\n"
                        "  <Data><![CDATA[x<y]]></Data>\n"
                        "</Settings>\n";
    // The writer's normal form of the input: sorted attributes, tabs, and <Empty/> for an empty
    // pair of tags. Spaces inside <Text> survive. The CDATA section is an element in the tree, so
    // <Data> is laid out over several lines like any parent.
    const char* expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!-- settings -->\n"
                           "<Settings a=\"1\" b=\"2\">\n"
                           "\t<Empty/>\n"
                           "\t<Text>  hello &amp; bye  </Text>\n"
                           "\t<Data>\n"
                           "\t\t<![CDATA[x<y]]>\n"
                           "\t</Data>\n"
                           "</Settings>\n";
    Loaded loaded = Load(input);
    EXPECT_EQ(loaded.error, "");
    EXPECT_EQ(Save(*loaded.document), expected);
    // Saving the normal form again must change nothing. The temporary from Load lives until the
    // end of the full expression, so the reference into it holds during Save.
    EXPECT_EQ(Save(*Load(expected).document), expected);
}

// With whitespace kept, the line breaks and tabs of the file are text in the tree and are written
// back as read, with no layout added on top. Elements made afterwards carry no such text, so the
// writer lays them out itself and the two styles can share one document.
TEST(LXMLElementWriter, SharedSettingsLayout) {
    const char* file = "<Settings>\n\t<SyncIsActive value=\"1\"/>\n</Settings>\n";
    Loaded loaded = Load(file, true);
    LXMLElement* settings = loaded.document->GetElement("Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->IsWhitespaceKept());
    EXPECT_STREQ(settings->GetElement("SyncIsActive")->GetAttributes().GetParm("value", ""), "1");
    EXPECT_EQ(Save(*loaded.document), file);

    LXMLElement* web = new LXMLElement("WebServer");
    LXMLElement* port = new LXMLElement("Port");
    port->GetAttributes().SetString("value", "8080");
    web->AppendChild(port);
    loaded.document->AppendChild(web);
    EXPECT_EQ(Save(*loaded.document),
              std::string(file) + "<WebServer>\n\t<Port value=\"8080\"/>\n</WebServer>\n");
}

class LXMLDocumentFile : public tallion_test::TestWithTemporaryHome {
protected:
    // The heap size hook is process-wide, and a test that ends early on an assertion would
    // otherwise leave its tiny limit in place.
    void TearDown() override {
        LMemorySetFreeHeapSizeFunction(nullptr);
        TestWithTemporaryHome::TearDown();
    }

    // The stop count is passed on to the process: 0 stops before anything is read, while the
    // default lets the loads here run to their end.
    LProcessResult LoadFile(LXMLDocument& document, const std::string& path, long stopAfter = -1) {
        ParserProcess process(stopAfter);
        char text[kLFixedBufferSize] = "stale";
        LProcessResult result = document.LoadFromFile(process, path.c_str(), text);
        error = text;
        return result;
    }

    // The message of the latest LoadFile call; each call overwrites it, and an empty text means no
    // error.
    std::string error;
};

// Puts the byte order mark FF FE in front and writes each unit low byte first, so 日 (U+65E5)
// becomes E5 65.
std::string UTF16LittleEndian(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Both files must give the same position although their bytes differ. Columns count characters:
// <a>, 日本 and </b> take 3 + 2 + 4 = 9, so the error is at column 10, where counting UTF-8 bytes
// would give 14.
TEST_F(LXMLDocumentFile, LoadsAnyByteOrderMarkAndReportsTheFirstError) {
    const std::string expectedError = "Ln 2, Col 10: Element <a> should be terminated with </a>, "
                                      "was with b. Check you have terminated your element "
                                      "properly.";
    std::string utf16 = Home().Path("utf16.xml");
    tallion_test::WriteFileBytes(utf16, UTF16LittleEndian(u"<r>\r\n<a>日本</b></r>"));
    std::string utf8 = Home().Path("utf8.xml");
    tallion_test::WriteFileBytes(utf8, "\xEF\xBB\xBF<r>\n<a>日本</b></r>");
    for (const std::string& path : {utf16, utf8}) {
        LXMLDocument document;
        EXPECT_EQ(LoadFile(document, path), kLProcessDone) << path;
        EXPECT_EQ(error, expectedError) << path;
        EXPECT_EQ(DumpChildren(document), "r(a([日本]))") << path;
    }
}

TEST_F(LXMLDocumentFile, RefusesMissingOversizedAndUnreadableFiles) {
    LXMLDocument document;
    std::string missing = Home().Path("missing.xml");
    EXPECT_EQ(LoadFile(document, missing), kLProcessFailed);
    EXPECT_EQ(error, "ファイル" + missing + "がありません");

    std::string path = Home().Path("small.xml");
    tallion_test::WriteFileBytes(path, "<a/>");
    // The file has 4 bytes and the loader wants more than 20 times that amount free: exactly 80 is
    // refused, and 81, below, is enough.
    LMemorySetFreeHeapSizeFunction([]() -> unsigned long long { return 20 * 4; });
    EXPECT_EQ(LoadFile(document, path), kLProcessFailed);
    EXPECT_EQ(error, path + "を読み込むには容量が不足しています");
    LMemorySetFreeHeapSizeFunction([]() -> unsigned long long { return 20 * 4 + 1; });
    EXPECT_EQ(LoadFile(document, path), kLProcessDone);
    // The same document has been through two failed loads by now, and they must have left nothing
    // in it.
    EXPECT_EQ(DumpChildren(document), "a");
    LMemorySetFreeHeapSizeFunction(nullptr);

    // A folder exists, so it gets past the check for a missing file and fails on opening, with a
    // different message.
    EXPECT_EQ(LoadFile(document, Home().Root()), kLProcessFailed);
    EXPECT_EQ(error, "xmlファイル" + Home().Root() + "を開くことができません");

    LXMLDocument stopped;
    EXPECT_EQ(LoadFile(stopped, path, 0), kLProcessStopped);
    EXPECT_EQ(stopped.GetFirstChild(), nullptr);
}

} // namespace

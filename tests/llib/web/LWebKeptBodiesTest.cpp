// Kept page bodies: a body comes back only for its key at the version it was kept at and while
// each of its sources is the very value it was written from; a newer version takes the older
// one's place, and the bodies stay within their count and bytes.
#include "llib/web/LWebKeptBodies.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<LWebKeptBody> Body(const std::string& html) {
    auto body = std::make_shared<LWebKeptBody>();
    body->html = html;
    return body;
}

TEST(LWebKeptBodies, AnswersABodyOnlyAtItsVersionFromItsSources) {
    LWebKeptBodies bodies(8, 1 << 20);
    auto rows = std::make_shared<const std::vector<int>>(3, 1);
    std::shared_ptr<const void> source = rows;
    bodies.Keep("page", "v1", {source}, Body("first"));
    const auto kept = bodies.Find("page", "v1", {source});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->html, "first");

    auto sameValue = std::make_shared<const std::vector<int>>(*rows);
    struct Case {
        const char* what;
        std::string key;
        std::string version;
        std::vector<std::shared_ptr<const void>> sources;
    } const cases[] = {
        {"another key", "page2", "v1", {source}},
        {"another version", "page", "v2", {source}},
        {"another source of the same value", "page", "v1", {sameValue}},
        {"no source", "page", "v1", {}},
        {"a source more", "page", "v1", {source, source}},
        {"a null source", "page", "v1", {nullptr}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(bodies.Find(c.key, c.version, c.sources)) << c.what;

    // A newer version takes the place of the older.
    bodies.Keep("page", "v2", {source}, Body("second"));
    EXPECT_EQ(bodies.GetCount(), 1u);
    EXPECT_FALSE(bodies.Find("page", "v1", {source}));
    ASSERT_TRUE(bodies.Find("page", "v2", {source}));

    // A source gone is never taken for what now lives at its address.
    const void* address = rows.get();
    source.reset();
    rows.reset();
    auto next = std::make_shared<const std::vector<int>>(3, 1);
    if (next.get() == address) {
        EXPECT_FALSE(bodies.Find("page", "v2", {next}));
    }
    EXPECT_FALSE(bodies.Find("page", "v2", {sameValue}));
}

TEST(LWebKeptBodies, StaysWithinItsCountAndBytes) {
    auto source = std::make_shared<const int>(1);
    LWebKeptBodies byCount(2, 1 << 20);
    for (const char* key : {"a", "b", "c"})
        byCount.Keep(key, "v", {source}, Body(key));
    EXPECT_EQ(byCount.GetCount(), 2u);
    EXPECT_FALSE(byCount.Find("a", "v", {source}));
    EXPECT_TRUE(byCount.Find("c", "v", {source}));

    LWebKeptBodies byBytes(100, 64 << 10);
    for (int i = 0; i < 10; ++i)
        byBytes.Keep(std::to_string(i), "v", {source}, Body(std::string(20 << 10, 'x')));
    EXPECT_LE(byBytes.GetBytes(), size_t{64 << 10});
    EXPECT_TRUE(byBytes.Find("9", "v", {source}));
    EXPECT_FALSE(byBytes.Find("0", "v", {source}));
    // A body larger than all the room is not kept.
    byBytes.Keep("huge", "v", {source}, Body(std::string(65 << 10, 'x')));
    EXPECT_FALSE(byBytes.Find("huge", "v", {source}));
}

TEST(LWebKeptBodies, KeyPartsThatRunTogetherAlikeMakeOtherKeys) {
    const auto key = [](std::initializer_list<std::string_view> parts) {
        std::string text;
        for (std::string_view part : parts)
            LWebKeptBodies::AppendKeyPart(text, part);
        return text;
    };
    const std::string first = key({"ab", "c"});
    for (const std::string& other : {key({"a", "bc"}), key({"abc"}), key({"ab", "c", ""})})
        EXPECT_NE(other, first);
    std::string numbers, text;
    LWebKeptBodies::AppendKeyPart(numbers, 12);
    LWebKeptBodies::AppendKeyPart(numbers, 3);
    LWebKeptBodies::AppendKeyPart(text, 1);
    LWebKeptBodies::AppendKeyPart(text, 23);
    EXPECT_NE(numbers, text);
}

// A later version takes every row whose stamp stayed at its place from the body before, and
// writes the others; a body of other rows or without them gives nothing.
TEST(LWebKeptBodies, ASplicedBodyTakesTheUnchangedRowsAndWritesTheRest) {
    LWebKeptBody previous;
    previous.html = "<head><tr>a1</tr><tr>b1</tr><tr>c1</tr><foot>";
    previous.rowStarts = {6, 17, 28};
    previous.rowsEnd = 39;
    previous.rowStamps = {11, 12, 13};
    previous.script = "script";
    previous.includedFiles = {"table.js"};
    previous.frame = "frame";
    std::vector<size_t> written;
    const auto rowText = [&](size_t place) -> std::string_view {
        written.push_back(place);
        static const std::string texts[] = {"<tr>A</tr>", "<tr>B2</tr>", "<tr>C22</tr>"};
        return texts[place];
    };
    const auto body = LWebSplicedBody(previous, {11, 22, 33}, rowText);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->html, "<head><tr>a1</tr><tr>B2</tr><tr>C22</tr><foot>");
    EXPECT_EQ(written, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(body->rowStarts, (std::vector<size_t>{6, 17, 28}));
    EXPECT_EQ(body->rowsEnd, 40u);
    EXPECT_EQ(body->rowStamps, (std::vector<unsigned long long>{11, 22, 33}));
    EXPECT_EQ(body->script, "script");
    EXPECT_EQ(body->includedFiles, std::vector<std::string>{"table.js"});
    EXPECT_EQ(body->frame, "frame");
    // Taken again from the spliced body, the rows land where it says they are.
    written.clear();
    const auto again = LWebSplicedBody(*body, {11, 22, 44}, rowText);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->html, "<head><tr>a1</tr><tr>B2</tr><tr>C22</tr><foot>");
    EXPECT_EQ(written, std::vector<size_t>{2});

    for (const std::vector<unsigned long long>& stamps :
         {std::vector<unsigned long long>{11, 12}, std::vector<unsigned long long>{11, 0, 13},
          std::vector<unsigned long long>{}})
        EXPECT_FALSE(LWebSplicedBody(previous, stamps, rowText)) << stamps.size();
    LWebKeptBody withoutRows;
    withoutRows.html = "<head><foot>";
    EXPECT_FALSE(LWebSplicedBody(withoutRows, {11}, rowText));
}

} // namespace

/*
 * Pins down how a forgiving JSON reader turns text into a tree of values, which texts it refuses
 * and with what report, and where its limits lie. Read runs a new reader with a ParserProcess that
 * collects the reports, and hands back the result together with them; the tests then look into the
 * root through Member and MemberNames. The last test does without the reader and checks how the
 * value type itself moves and detaches children.
 */
#include "llib/gen/LJSONValueReader.h"

#include "tests/llib/gen/LTestParserProcess.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Value = LJSONValueTemplate<char>;
using Named = LJSONValueNamedTemplate<char>;
using Reader = LJSONValueReaderTemplate<char>;
using tallion_test::ParserProcess;

// Carries its own copy of the reports, because the ParserProcess they come from ends with Read.
struct Outcome {
    LProcessResult result;
    std::vector<std::string> errors;
};

// The caller owns the root, so it can still look at what was stored when the reading failed.
Outcome Read(Value& root, const std::string& text) {
    ParserProcess process;
    Reader reader;
    LProcessResult result = reader.Read(process, root, text.c_str());
    return {result, process.errors};
}

// A missing member records a test failure and answers a shared empty value, so the test can go on
// without a null pointer. The value is static because a reference to it is returned.
const Value& Member(const Value& value, const char* name) {
    const Named* member = value.FindMember(name);
    EXPECT_NE(member, nullptr) << name;
    static const Value kMissing;
    return member ? member->value : kMissing;
}

// Lists the names in the order of the linked list, which the tests expect to be the order of first
// appearance.
std::vector<std::string> MemberNames(const Value& value) {
    std::vector<std::string> names;
    for (const Named* m = value.GetMembers().GetFirst(); m; m = m->pNext)
        names.push_back(m->szName);
    return names;
}

TEST(LJSONValueReader, ReadsObjectsArraysAndScalars) {
    Value root;
    Outcome outcome = Read(root, R"({"a": 1, "b": [true, null, "x\u00e9"]})");
    ASSERT_EQ(outcome.result, kLProcessDone);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(root.GetKind(), kLJSONKindObject);
    EXPECT_EQ(MemberNames(root), (std::vector<std::string>{"a", "b"}));
    const Value& a = Member(root, "a");
    EXPECT_EQ(a.GetKind(), kLJSONKindNumber);
    EXPECT_EQ(a.GetNumberKind(), kLJSONNumberInteger);
    EXPECT_EQ(a.GetInteger(), 1);
    const Value& b = Member(root, "b");
    ASSERT_EQ(b.GetKind(), kLJSONKindArray);
    ASSERT_EQ(b.GetElementCount(), 3u);
    EXPECT_EQ(b.GetElement(0).GetKind(), kLJSONKindBoolean);
    EXPECT_TRUE(b.GetElement(0).GetBoolean());
    EXPECT_EQ(b.GetElement(1).GetKind(), kLJSONKindNull);
    EXPECT_EQ(b.GetElement(2).GetKind(), kLJSONKindString);
    EXPECT_STREQ(b.GetElement(2).GetText().c_str(), "xé");
}

TEST(LJSONValueReader, FailuresAreReportedOnceWithLineAndColumn) {
    // Lines count from 1 and columns from 0: in "[1,\n  ,2]" the second comma follows two blanks
    // on the second line, hence 2:2. A missing closing bracket or brace is accepted, as is text
    // after a surplus closing one. A single number may be the root but a single string may not,
    // and a member outside an object fails without a report.
    struct Case {
        const char* text;
        LProcessResult result;
        const char* report; // null: nothing reported
    } cases[] = {
        {"[1,2", kLProcessDone, nullptr},
        {"{}]anything [", kLProcessDone, nullptr},
        {R"({"a":{"b":[1,2)", kLProcessDone, nullptr},
        {R"({"a":)", kLProcessDone, nullptr},
        {"5\r\n", kLProcessDone, nullptr},
        {"[1 , 2]", kLProcessFailed, "Error near(1:3): "},
        {R"("x")", kLProcessFailed, "Error near(1:3): 1ルート値でなければなりません。"},
        {"", kLProcessFailed, "Error near(1:0): 1ルート値でなければなりません。"},
        {"[1] [2]", kLProcessFailed, "Error near(1:7): 1ルート値でなければなりません。"},
        {"tru", kLProcessFailed, "Error near(1:3): 値を解析できませんでした。"},
        {"[1,\n  ,2]", kLProcessFailed, "Error near(2:2): "},
        {"{\"a\":1,\r\n \"b\": tru}", kLProcessFailed,
         "Error near(2:9): 値を解析できませんでした。"},
        {R"(["a\u12G4"])", kLProcessFailed, "Error near(1:10): 文字が範囲内にありません[0; F]"},
        {R"(["abc)", kLProcessFailed, "Error near(1:5): 文字列が二重引用符で区切られていません。"},
        {R"(["a\)", kLProcessFailed, "Error near(1:4): 文字列が二重引用符で区切られていません。"},
        {R"(["\u12")", kLProcessFailed,
         "Error near(1:7): 文字列が二重引用符で区切られていません。"},
        {R"("a":1)", kLProcessFailed, nullptr},
    };
    for (const Case& c : cases) {
        Value root;
        Outcome outcome = Read(root, c.text);
        EXPECT_EQ(outcome.result, c.result) << c.text;
        if (c.report) {
            // Comparing with a list of one element also proves that the failure was not reported
            // twice.
            EXPECT_EQ(outcome.errors, std::vector<std::string>{c.report}) << c.text;
        } else {
            EXPECT_TRUE(outcome.errors.empty()) << c.text;
        }
    }
}

TEST(LJSONValueReader, ForgivingFormsKeepWhatWasRead) {
    Value missingClose;
    ASSERT_EQ(Read(missingClose, "[1,2").result, kLProcessDone);
    ASSERT_EQ(missingClose.GetKind(), kLJSONKindArray);
    ASSERT_EQ(missingClose.GetElementCount(), 2u);
    EXPECT_EQ(missingClose.GetElement(1).GetInteger(), 2);

    Value junk;
    // Whatever stands between the closing quote and the next comma is skipped, and the member
    // after it is still read.
    ASSERT_EQ(Read(junk, R"({"a":"x"junk, "b":1})").result, kLProcessDone);
    EXPECT_STREQ(Member(junk, "a").GetText().c_str(), "x");
    EXPECT_EQ(Member(junk, "b").GetInteger(), 1);

    Value repeated;
    // A repeated name does not add a second member. A later scalar replaces the earlier one, so a
    // is 2, while two objects are merged, so o holds both x and y.
    ASSERT_EQ(Read(repeated, R"({"a":1,"a":2,"o":{"x":1},"o":{"y":[2]}})").result, kLProcessDone);
    EXPECT_EQ(MemberNames(repeated), (std::vector<std::string>{"a", "o"}));
    EXPECT_EQ(Member(repeated, "a").GetInteger(), 2);
    EXPECT_EQ(MemberNames(Member(repeated, "o")), (std::vector<std::string>{"x", "y"}));

    // A failure leaves what came before it in the root.
    Value partial;
    ASSERT_EQ(Read(partial, "[1,2,tru]").result, kLProcessFailed);
    // After a failure the root is still an outer container whose one element is the array that was
    // being read. That array has three elements, since the unreadable tru already took its place
    // after 1 and 2.
    ASSERT_EQ(partial.GetElementCount(), 1u);
    EXPECT_EQ(partial.GetElement(0).GetElementCount(), 3u);
}

TEST(LJSONValueReader, ScalarTokens) {
    // Only a token made of digits alone becomes an integer; a sign, a fraction, an exponent or
    // trailing letters make it floating, so "-5" is -5.0 and "12abc" is 12.0. Literals match by
    // their beginning, which makes trueish true.
    struct Case {
        const char* text;
        LJSONKind kind;
        LJSONNumberKind numberKind;
        double number; // the integer, the floating value or the boolean as 0/1
    } cases[] = {
        {"5", kLJSONKindNumber, kLJSONNumberInteger, 5},
        {"-5", kLJSONKindNumber, kLJSONNumberFloating, -5},
        {"12abc", kLJSONKindNumber, kLJSONNumberFloating, 12},
        {"1.5e3", kLJSONKindNumber, kLJSONNumberFloating, 1500},
        {"trueish", kLJSONKindBoolean, kLJSONNumberNone, 1},
        {"false", kLJSONKindBoolean, kLJSONNumberNone, 0},
        {"null", kLJSONKindNull, kLJSONNumberNone, 0},
    };
    for (const Case& c : cases) {
        Value root;
        ASSERT_EQ(Read(root, c.text).result, kLProcessDone) << c.text;
        EXPECT_EQ(root.GetKind(), c.kind) << c.text;
        EXPECT_EQ(root.GetNumberKind(), c.numberKind) << c.text;
        if (c.numberKind == kLJSONNumberInteger) {
            EXPECT_EQ(root.GetInteger(), static_cast<long long>(c.number)) << c.text;
        } else if (c.numberKind == kLJSONNumberFloating) {
            EXPECT_DOUBLE_EQ(root.GetFloating(), c.number) << c.text;
        } else if (c.kind == kLJSONKindBoolean) {
            EXPECT_EQ(root.GetBoolean(), c.number != 0) << c.text;
        }
    }

    // Digits beyond 64 bits saturate; a token longer than 259 bytes is cut first.
    Value big;
    ASSERT_EQ(Read(big, "[" + std::string(100000, '9') + "]").result, kLProcessDone);
    ASSERT_EQ(big.GetElementCount(), 1u);
    // The 259 nines that remain after the cut are still far above the range of long long, so the
    // cut does not change the answer.
    EXPECT_EQ(big.GetElement(0).GetInteger(), LLONG_MAX);
}

TEST(LJSONValueReader, StringEscapes) {
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {R"(["\ud83d\ude00"])", "\xF0\x9F\x98\x80"},
        {R"(["\u00E9\u00e9"])", "éé"},
        {R"(["a\xb"])", "ab"},
        {R"(["\"\\\/\b\f\n\r\t"])", "\"\\/\b\f\n\r\t"},
        {R"(["\u0000z"])", "z"},
        {R"(["\ud83dz"])", "z"},
        {R"(["日本\u8a9e"])", "日本語"},
    };
    for (const Case& c : cases) {
        Value root;
        ASSERT_EQ(Read(root, c.text).result, kLProcessDone) << c.text;
        ASSERT_EQ(root.GetElementCount(), 1u) << c.text;
        EXPECT_EQ(root.GetElement(0).GetKind(), kLJSONKindString) << c.text;
        EXPECT_STREQ(root.GetElement(0).GetText().c_str(), c.value) << c.text;
    }

    Reader reader;
    LStringLongTemplate<char> text(R"(ok\u12G4)");
    // A bad escape leaves the whole text as it was, including the part before it, and the reason
    // can be fetched afterwards.
    EXPECT_FALSE(reader.UnescapeString(text));
    EXPECT_STREQ(text.c_str(), R"(ok\u12G4)");
    EXPECT_STREQ(reader.GetReason(), "文字が範囲内にありません[0; F]");
}

TEST(LJSONValueReader, NestingDepthIsCapped) {
    const int depth = Reader::kMaxDepth;
    Value deepest;
    // The limit itself is still allowed: kMaxDepth arrays inside each other are read.
    ASSERT_EQ(Read(deepest, std::string(depth, '[') + std::string(depth, ']')).result,
              kLProcessDone);

    Value tooDeep;
    Outcome outcome = Read(tooDeep, std::string(100000, '['));
    EXPECT_EQ(outcome.result, kLProcessFailed);
    // Reading ends near column 256 instead of going through all 100000 brackets, and it reports
    // only once.
    EXPECT_EQ(outcome.errors, std::vector<std::string>{"Error near(1:256): 入れ子が深すぎます。"});
}

TEST(LJSONValueReader, LargeInputsReadInReasonableTime) {
    // One element per addition would move the whole array every time.
    const size_t count = 200000;
    // The loop leaves a comma before the closing bracket. It adds no element, so the count below
    // is exactly 200000.
    std::string text = "[";
    for (size_t i = 0; i < count; ++i)
        text += std::to_string(i) + ",";
    text += "]";
    Value root;
    ASSERT_EQ(Read(root, text).result, kLProcessDone);
    ASSERT_EQ(root.GetElementCount(), count);
    EXPECT_EQ(root.GetElement(count - 1).GetInteger(), static_cast<long long>(count - 1));

    // A long member name is cut at a whole character.
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "é";
    Value named;
    ASSERT_EQ(Read(named, "{\"" + longName + "\":\"" + std::string(1 << 20, 'v') + "\"}").result,
              kLProcessDone);
    const Named* member = named.GetMembers().GetFirst();
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(std::string(member->szName), longName.substr(0, 258));
    // The limit for names does not apply to string values: the full mebibyte is kept.
    EXPECT_EQ(member->value.GetText().GetLength(), size_t{1} << 20);
}

TEST(LJSONValueReader, StopRequestEndsWithoutReport) {
    // The argument makes this process ask for a stop while the array is being read. A stop has its
    // own result, apart from failure, and is not an error to report.
    ParserProcess process(2);
    Reader reader;
    Value root;
    EXPECT_EQ(reader.Read(process, root, "[1,2,3,4]"), kLProcessStopped);
    EXPECT_TRUE(process.errors.empty());
}

TEST(LJSONValueReader, NamedRootLosesItsNameOnSuccess) {
    ParserProcess process;
    Reader reader;
    // The name belongs to the root given by the caller. A failed read leaves it alone, while a
    // successful one puts the nameless value from the text in its place.
    Named failed("reply");
    EXPECT_EQ(reader.Read(process, failed, "tru"), kLProcessFailed);
    EXPECT_STREQ(failed.szName, "reply");
    Named reply("reply");
    EXPECT_EQ(reader.Read(process, reply, R"({"k":"v"})"), kLProcessDone);
    EXPECT_STREQ(reply.szName, "");
    EXPECT_STREQ(Member(reply.value, "k").GetText().c_str(), "v");
}

TEST(LJSONValue, ChildrenMoveAndDetach) {
    Value array;
    array.SetContainer(kLJSONKindArray);
    for (int i = 0; i < 3; ++i) {
        Value item;
        item.SetInteger(i);
        // AddChild moves the item into the array: the source is empty afterwards, and the returned
        // pointer leads to the stored element.
        Value* added = array.AddChild(item);
        EXPECT_EQ(item.GetKind(), kLJSONKindEmpty);
        EXPECT_EQ(added->GetInteger(), i);
    }
    // An index outside the array answers null and removes nothing.
    EXPECT_EQ(array.DetachChild(-1), nullptr);
    EXPECT_EQ(array.DetachChild(3), nullptr);
    // The detached child belongs to the caller, so it goes into a unique_ptr. The later elements
    // close the gap, which puts 2 at index 1.
    std::unique_ptr<Value> middle(array.DetachChild(1));
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->GetInteger(), 1);
    ASSERT_EQ(array.GetElementCount(), 2u);
    EXPECT_EQ(array.GetElement(0).GetInteger(), 0);
    EXPECT_EQ(array.GetElement(1).GetInteger(), 2);

    // Moving a whole subtree leaves the source empty.
    Value object;
    // Adding a member to a newly made value works without calling SetContainer first.
    object.FindOrAddMember("list")->value = std::move(array);
    EXPECT_EQ(array.GetKind(), kLJSONKindEmpty);
    EXPECT_EQ(array.GetElementCount(), 0u);
    EXPECT_EQ(Member(object, "list").GetElementCount(), 2u);
    Value moved(std::move(object));
    // Looking at a moved-from value is intended here: the type promises to be empty after a move,
    // not merely valid.
    EXPECT_EQ(object.GetKind(), kLJSONKindEmpty);
    EXPECT_TRUE(object.GetMembers().IsEmpty());
    EXPECT_EQ(Member(moved, "list").GetElement(1).GetInteger(), 2);
}

} // namespace

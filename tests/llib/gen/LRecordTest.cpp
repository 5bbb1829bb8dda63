/*
 * Checks records: their text form, the file names made from their keys, typed field access, saving
 * through a bound store, and storage in memory. Text turns a record into its one-line form, which
 * the tests compare or parse again to see what a record holds. CountingStore stands in for real
 * storage, so a test can count the saves and make them fail. Field lookup is run on small and
 * large records with the same checks, because both must behave alike.
 */
#include "llib/gen/LRecord.h"
#include "llib/gen/LQVTempRecordStorage.h"
#include "llib/gen/LRecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using LString = LStringLongTemplate<char>;

// Fields come out in their order as name=value joined by "&"; deleted ones are left out.
std::string Text(const LRecord& record) {
    LString text;
    LRecordFormatText(record, text);
    return text.c_str();
}

// Counts saves; answers what the test says.
class CountingStore : public LRecordStore {
public:
    CountingStore(int& saves, bool answer) : m_saves(saves), m_answer(answer) {}
    bool Save(LRecord&) override {
        ++m_saves;
        return m_answer;
    }

private:
    // A reference to the test's own counter, so that saves can still be read after the record has
    // gone out of scope.
    int& m_saves;
    bool m_answer;
};

TEST(LRecordText, RoundTripAndLenientReading) {
    LRecord record;
    record.SetString("A", "1 2");
    record.SetString("B", "x&y=z");
    record.SetString("請求", "税+込");
    // Separators inside a value are encoded, so they cannot split it: "&" becomes %26 and "=" %3D.
    // "+" must become %2B because a plain one reads as a space.
    EXPECT_EQ(Text(record), "A=1%202&B=x%26y%3Dz&%E8%AB%8B%E6%B1%82=%E7%A8%8E%2B%E8%BE%BC");

    LRecord loaded;
    LRecordParseText(LString(Text(record).c_str()), loaded);
    std::vector<std::string> parsed;
    for (LRecordField* f = loaded.GetFields().GetFirst(); f; f = f->pNext) {
        parsed.push_back(std::string(f->szName) + "|" + f->GetValue().c_str());
        // Parsing leaves no marks: a record just loaded must not look changed.
        EXPECT_FALSE(f->bChanged);
        EXPECT_FALSE(f->bDeleted);
    }
    EXPECT_EQ(parsed, (std::vector<std::string>{"A|1 2", "B|x&y=z", "請求|税+込"}));

    LRecord lenient;
    // A name without "=" gets an empty value, while "=x" and the empty part between two "&" are
    // skipped. Only the first "=" separates, so d holds e=f. Small hex digits are accepted, and A
    // is a field apart from a.
    LRecordParseText(LString("a=1&b&=x&&c=%41+%42&d=e=f&A=%4a"), lenient);
    parsed.clear();
    for (LRecordField* f = lenient.GetFields().GetFirst(); f; f = f->pNext)
        parsed.push_back(std::string(f->szName) + "|" + f->GetValue().c_str());
    EXPECT_EQ(parsed, (std::vector<std::string>{"a|1", "b|", "c|A B", "d|e=f", "A|J"}));
}

TEST(LRecordText, KeysAndFileNames) {
    char name[kLFixedBufferSize];
    char key[kLFixedBufferSize];
    EXPECT_TRUE(LRecordEncodeKey("a/b c", name, 255));
    EXPECT_STREQ(name, "a%2Fb%20c");
    EXPECT_TRUE(LRecordDecodeKey(name, key));
    EXPECT_STREQ(key, "a/b c");
    // Decoding takes one spelling per character: small hex digits and "+" are refused here, though
    // record text accepts them. Otherwise two file names could mean one key.
    EXPECT_FALSE(LRecordDecodeKey("a%2fb", key));
    EXPECT_FALSE(LRecordDecodeKey("a+b", key));
    EXPECT_FALSE(LRecordEncodeKey("", name, 255));
    // Each of these characters is 3 bytes and each byte takes 3 when encoded, so 28 of them make
    // 252 bytes and fit into 255; 29 would make 261. On failure the name is left empty.
    std::string kanji;
    for (int i = 0; i < 28; ++i)
        kanji += "株";
    EXPECT_TRUE(LRecordEncodeKey(kanji.c_str(), name, 255));
    EXPECT_FALSE(LRecordEncodeKey((kanji + "株").c_str(), name, 255));
    EXPECT_STREQ(name, "");
    // What a record file name holds leaves room for the longest suffix of a staged record.
    EXPECT_TRUE(LRecordKeyFits(kanji.substr(0, 27 * 3).c_str()));
    // The limit for keys is tighter than 255: 27 characters, 243 bytes encoded, fit, but 28 with
    // 252 do not.
    EXPECT_FALSE(LRecordKeyFits(kanji.c_str()));
    EXPECT_TRUE(LRecordKeyFits(std::string(kLRecordKeyFileNameBytes, 'a').c_str()));
    EXPECT_FALSE(LRecordKeyFits(std::string(kLRecordKeyFileNameBytes + 1, 'a').c_str()));
    EXPECT_FALSE(LRecordKeyFits(""));
}

// No record file is hidden: a leading dot is encoded. A name with the dot as it is (as files
// were named before) still reads as its key.
TEST(LRecordText, KeysThatBeginWithADot) {
    // Only the first character matters, so ".." becomes "%2E." and the dots of "a.b." stay. A key
    // that is itself "%2E" has its percent sign encoded and cannot be confused with a dot. A null
    // former means that the name never had another form.
    const struct {
        const char *key, *name, *former;
    } cases[] = {
        {".NET Solutions", "%2ENET%20Solutions", ".NET%20Solutions"},
        {".5-NUT", "%2E5-NUT", ".5-NUT"},
        {".", "%2E", "."},
        {"..", "%2E.", ".."},
        {"a.b.", "a.b.", nullptr},
        {"%2E", "%252E", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        char name[kLFixedBufferSize], key[kLFixedBufferSize], former[kLFixedBufferSize];
        ASSERT_TRUE(LRecordEncodeKey(c.key, name, 255));
        EXPECT_STREQ(name, c.name);
        EXPECT_TRUE(LRecordDecodeKey(name, key));
        EXPECT_STREQ(key, c.key);
        EXPECT_EQ(LRecordFormerKeyName(name, former), c.former != nullptr);
        if (!c.former)
            continue;
        EXPECT_STREQ(former, c.former);
        EXPECT_TRUE(LRecordDecodeKey(c.former, key));
        EXPECT_STREQ(key, c.key);
    }
    char key[kLFixedBufferSize];
    EXPECT_FALSE(LRecordDecodeKey("%2eNET", key));
    // %2E is accepted only in front; elsewhere a dot is written plainly, so this spelling is
    // refused.
    EXPECT_FALSE(LRecordDecodeKey("a%2E", key));
}

TEST(LRecord, FieldsReadsAndDeletes) {
    LRecord record;
    EXPECT_FALSE(record.HasUnsavedChanges());
    record.SetInt("Count", -3);
    record.SetInt64("Big", 9000000000LL);
    record.SetString("Empty", "");
    record.SetString("Text", "hello");
    EXPECT_TRUE(record.HasUnsavedChanges());
    EXPECT_EQ(record.GetInt("Count", 7), -3);
    // An empty value gives the default just as a missing field does, but text that is no number
    // gives 0.
    EXPECT_EQ(record.GetInt("Empty", 7), 7);
    EXPECT_EQ(record.GetInt("Missing", 7), 7);
    EXPECT_EQ(record.GetInt("Text", 7), 0);
    EXPECT_EQ(record.GetInt64("Big", 0), 9000000000LL);
    record.SetFloat("Qty", 2.5);
    EXPECT_DOUBLE_EQ(record.GetFloat("Qty"), 2.5);
    EXPECT_DOUBLE_EQ(record.GetFloat("Missing", 1.5), 1.5);
    EXPECT_DOUBLE_EQ(record.GetFloat("Missing"), 0.0);
    // Removed so that the text compared below holds no Qty.
    record.DeleteField("Qty");
    EXPECT_TRUE(record.GetBool("Count", false));
    EXPECT_TRUE(record.GetBool("Missing", true));
    char out[kLFixedBufferSize];
    record.GetString("Missing", "dflt", out);
    EXPECT_STREQ(out, "dflt");

    record.DeleteField("Text");
    EXPECT_FALSE(record.TestFieldExists("Text"));
    record.GetString("Text", "gone", out);
    EXPECT_STREQ(out, "gone");
    EXPECT_EQ(Text(record), "Count=-3&Big=9000000000&Empty=");
    // Setting a deleted field brings it back with the new value.
    record.SetString("Text", "back");
    EXPECT_EQ(Text(record), "Count=-3&Big=9000000000&Empty=&Text=back");

    // Names are cut to 63 bytes, so the first 63 letters find the field that was set with 80.
    std::string longName(80, 'n');
    record.SetString(longName.c_str(), "v");
    EXPECT_TRUE(record.TestFieldExists(longName.substr(0, 63).c_str()));

    std::string longValue(1000, 'v');
    record.SetString("Long", longValue.c_str());
    LString whole;
    record.GetString("Long", "", whole);
    EXPECT_EQ(whole.GetLength(), 1000u);
    record.GetString("Long", "", out);
    // A fixed buffer gets the first 259 bytes, while the string overload above returns the whole
    // value.
    EXPECT_EQ(std::string(out), longValue.substr(0, 259));
}

// Records of a few fields and of hundreds (a long document, read field by field) find
// fields alike: the first of a name, deleted or not, through reads, changes, copies and
// detaching.
TEST(LRecord, FewAndManyFieldsFindTheSame) {
    for (int fillers : {3, 400}) {
        SCOPED_TRACE(fillers);
        std::string text = "Dup=first";
        for (int i = 0; i < fillers; ++i)
            text += "&F" + std::to_string(i) + "=" + std::to_string(i);
        text += "&Dup=second&" + std::string(70, 'n') + "=long";
        // Reads from the last filler to the first, against the stored order. A failing ASSERT_EQ
        // leaves only this lambda; the test goes on.
        auto everyFillerFound = [fillers](const LRecord& record) {
            for (int i = fillers - 1; i >= 0; --i)
                ASSERT_EQ(record.GetInt(("F" + std::to_string(i)).c_str(), -1), i);
        };
        LRecord record;
        LRecordParseText(LString(text.c_str()), record);
        everyFillerFound(record);
        char out[kLFixedBufferSize];
        record.GetString("Dup", "", out);
        EXPECT_STREQ(out, "first");
        // The later pair of a name is kept as it stands, never read.
        ASSERT_EQ(record.GetKeptParts().size(), 1u);
        EXPECT_STREQ(record.GetKeptParts()[0].text.c_str(), "Dup=second");
        // Stored with 70 letters and asked for with 90: both are cut to the same name.
        EXPECT_TRUE(record.TestFieldExists(std::string(90, 'n').c_str()));
        EXPECT_FALSE(record.TestFieldExists("Missing"));

        record.SetString("New", "made");
        record.SetString("F0", "changed");
        record.DeleteField("Dup");
        EXPECT_FALSE(record.TestFieldExists("Dup")); // the first is deleted, not the second
        record.GetString("New", "", out);
        EXPECT_STREQ(out, "made");
        record.GetString("F0", "", out);
        EXPECT_STREQ(out, "changed");
        // Put back, since everyFillerFound expects F0 to hold 0 in the checks that follow.
        record.SetString("F0", "0");

        // Detaching the first field uncovers the next of its name.
        record.AppendField(new LRecordField("Dup", "second"));
        // The deleted Dup is still the first field in the list, so it is the one detached, and F0
        // stays. The detached field belongs to the caller, who must delete it.
        delete record.DetachFirstField();
        everyFillerFound(record);
        record.GetString("Dup", "", out);
        EXPECT_STREQ(out, "second");

        LRecord copy;
        copy.CopyRecord(record);
        everyFillerFound(copy);
        copy.SetString("Dup", "third");
        copy.GetString("Dup", "", out);
        EXPECT_STREQ(out, "third");
        // Lookups after clearing must not reach fields that are gone, and a name set again must be
        // found as a new field.
        copy.ClearFields();
        EXPECT_FALSE(copy.TestFieldExists("F1"));
        copy.SetString("F1", "again");
        copy.GetString("F1", "", out);
        EXPECT_STREQ(out, "again");
    }
}

TEST(LRecord, SavesOnlyWhenChangedAndKeepsFailedChanges) {
    int saves = 0;
    {
        LRecord record;
        record.Bind(new CountingStore(saves, true));
        // With nothing changed, Flush succeeds without calling the store.
        EXPECT_TRUE(record.Flush());
        EXPECT_EQ(saves, 0);
        record.SetString("A", "1");
        EXPECT_TRUE(record.Flush());
        EXPECT_EQ(saves, 1);
        // Setting the value a field already has is no change.
        record.SetString("A", "1");
        EXPECT_FALSE(record.HasUnsavedChanges());
        record.SetPrimaryKey("K");
        // An empty key is ignored, so K stays.
        record.SetPrimaryKey("");
        EXPECT_STREQ(record.GetPrimaryKey(), "K");
    }
    // The second save comes from the end of the scope: the record still had its new key unsaved.
    EXPECT_EQ(saves, 2);

    int failing = 0;
    LRecord record;
    record.Bind(new CountingStore(failing, false));
    record.SetString("A", "1");
    EXPECT_FALSE(record.Flush());
    EXPECT_TRUE(record.HasUnsavedChanges());
    // Invalidate tries to save once more, hence two attempts, and then unbinds and empties the
    // record even though the save failed.
    record.Invalidate();
    EXPECT_EQ(failing, 2);
    EXPECT_FALSE(record.IsBound());
    EXPECT_EQ(record.GetFields().GetFirst(), nullptr);
    EXPECT_STREQ(record.GetPrimaryKey(), "");
}

TEST(LQVTempRecordStorage, CopiesInAndOut) {
    LQVTempRecordStorage storage;
    LRecord record;
    EXPECT_FALSE(storage.Open(record, "DFT1"));
    EXPECT_TRUE(storage.CreateNewRecord(record, "DFT1"));
    EXPECT_TRUE(record.IsBound());
    record.SetString("Total", "100");
    // Flush copies the fields into the storage, which is what the second record reads below.
    EXPECT_TRUE(record.Flush());

    LRecord again;
    EXPECT_TRUE(storage.Open(again, "DFT1"));
    EXPECT_EQ(again.GetInt("Total", 0), 100);
    // A record opened from this storage counts as changed from the start, unlike one parsed from
    // text.
    EXPECT_TRUE(again.HasUnsavedChanges());
    EXPECT_STREQ(again.GetLoadedKey(), "DFT1");

    // The same record object moves on to a new key; DFT1 stays stored, hence a count of 2.
    EXPECT_TRUE(storage.CreateNewRecord(record, "DFT2"));
    EXPECT_EQ(storage.GetCount(), 2u);
    EXPECT_TRUE(storage.Delete("DFT1"));
    EXPECT_FALSE(storage.Delete("DFT1"));
    // An index past the end is ignored: the one record left stays.
    storage.DeleteAt(5);
    EXPECT_EQ(storage.GetCount(), 1u);
    EXPECT_STREQ(storage.FindRecord("DFT2")->GetPrimaryKey(), "DFT2");
    // Both records are let go while the storage still exists; the entry that again was opened from
    // is already deleted.
    again.Invalidate();
    record.Invalidate();
}

} // namespace

/*
 * Builds a table of CSV files in many encodings, separators and number styles, each with the
 * outcome its import must have: the text of the first page, the log, the records made and the
 * fields stored. Helpers list a business's records, so that the sets before and after an import
 * can be reduced to the new ones, and lay out an expected or an actual outcome as the same kind of
 * text for comparison. The entries rely on their order when they share a business, since a
 * customer that an earlier file made is missing from a later file's list.
 */
#pragma once
// Files as Japanese spreadsheets write them, and what an import of each keeps: the fields
// stored, or the refusal. The same table runs through the import engine and through the
// import wizard. Keys differ from file to file, so that the files can go into one business.

#include "llib/gen/LCSVFileReader.h"
#include "tests/common/TextEncodings.h"

#include <dirent.h>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tallion_test {

// Says which import an entry is for, and so how the numbers in its columns are to be read: field 3
// is the address of a customer but the quantity of an item.
enum class SpreadsheetImport { kCustomers, kItems, kInvoices };

// One stored field, "(none)" when the record or the field is missing.
struct SpreadsheetField {
    // The key is the plain one, as in 佐藤商店1, not the encoded name of the record's file.
    std::string list, key, field, value;
};

// The entries below fill this by position, so a member put in the middle would shift the values of
// each entry. The last two have defaults, which lets most entries leave them out.
struct SpreadsheetFile {
    std::string title;
    SpreadsheetImport import;
    // The raw content in the encoding under test. UTF-16 puts zero bytes into it, so it has to be
    // written by its size and not as a C string.
    std::string bytes;
    // The CSV column of each field, -1 for none, as the match page saved them.
    std::vector<int> columns;
    // The encoding chosen on the first page.
    LCSVEncoding asked;
    // What the first page says of the file, read as asked; a refusal there ends the wizard.
    std::string firstPage;
    // False does not promise success: the file with only a header and the row of 8,192 bytes pass
    // the first page and fail in the import.
    bool refusedOnFirstPage;
    // The result log, the records made ("list/key"), and fields then stored.
    std::vector<std::string> log;
    // Only new records belong here. The order is free, because SpreadsheetOutcome sorts them, but
    // a customer made by an earlier entry must be left out.
    std::vector<std::string> made;
    std::vector<SpreadsheetField> stored;
    // The separator chosen on the first page (0 for none chosen), and the first row.
    char separator = 0;
    // Counted from 1: 2 passes over a header line, and 1 is for lists without one.
    int firstRow = 2;
};

// The records of the lists a table's files go into, as "list/key".
inline std::set<std::string> SpreadsheetRecords(const std::string& businessFolder) {
    std::set<std::string> records;
    // SalesPerson is among them because importing customers also makes records for the salespeople
    // they name. The folders of drafts are not read.
    for (const char* list : {"Customers", "Items", "Invoices", "SalesPerson"}) {
        DIR* folder = opendir((businessFolder + "/" + list).c_str());
        // A list that has no folder yet gives a null handle; the condition then yields null and
        // the loop does not start, so readdir is not called on it.
        while (dirent* entry = folder ? readdir(folder) : nullptr) {
            const std::string name = entry->d_name;
            // The length is tested first, because for "." and ".." the subtraction would wrap
            // round and compare would throw.
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".dat") != 0)
                continue;
            // The store's file names: every byte but letters, digits and "!-._~" as %XX.
            const std::string encoded = name.substr(0, name.size() - 4);
            std::string key;
            // Decoding works byte by byte, so a kanji needs three escapes: %E7%A4%BE gives the
            // bytes E7 A4 BE, which together are 社 in UTF-8.
            for (size_t i = 0; i < encoded.size(); ++i) {
                // The bound makes sure that two digits follow the percent sign; one nearer to the
                // end is copied as it is.
                if (encoded[i] == '%' && i + 2 < encoded.size()) {
                    key += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
                    // Passes over the two digits; the loop's own step passes over the percent
                    // sign.
                    i += 2;
                } else {
                    key += encoded[i];
                }
            }
            records.insert(std::string(list) + "/" + key);
        }
        if (folder)
            closedir(folder);
    }
    return records;
}

// The records in after that were not in before.
inline std::vector<std::string> SpreadsheetRecordsMade(const std::set<std::string>& before,
                                                       const std::set<std::string>& after) {
    // Filled from a sorted set, so the result is sorted too. A record that the import only changed
    // was there before and is not listed.
    std::vector<std::string> made;
    for (const std::string& record : after)
        if (!before.count(record))
            made.push_back(record);
    return made;
}

// The outcome as one text: the log, the records made, then each field; long values by
// their length.
inline std::string
SpreadsheetOutcome(const std::vector<std::string>& log, const std::vector<std::string>& made,
                   const std::vector<SpreadsheetField>& fields,
                   const std::function<std::string(const SpreadsheetField&)>& read) {
    // The caller makes two texts: one without read, which shows the values of the table, and one
    // with a read that looks each field up in the store. As both have the same layout, a plain
    // comparison of strings shows where they differ.
    std::string text;
    for (const std::string& line : log)
        text += "log: " + line + "\n";
    // Sorted, and rid of duplicates, so that the order in which the table or the caller lists the
    // records does not matter.
    std::set<std::string> sorted(made.begin(), made.end());
    for (const std::string& record : sorted)
        text += "made: " + record + "\n";
    for (const SpreadsheetField& field : fields) {
        // An empty function means that the text is for the expected outcome, so the field's own
        // value is used.
        std::string value = read ? read(field) : field.value;
        // Lengths are in bytes, so the cut after 8 can fall inside a kanji, which takes three; it
        // falls at the same place in equal values. The memo of 8,096 letters becomes eight of them
        // and its size.
        if (value.size() > 40)
            value = value.substr(0, 8) + "… (" + std::to_string(value.size()) + " bytes)";
        text += field.list + "/" + field.key + " " + field.field + " = " + value + "\n";
    }
    return text;
}

inline std::string UTF16LittleEndianMarked(const std::string& text) {
    // The two bytes in front are the byte-order mark of little-endian text, added by hand so that
    // the same text can also be encoded without one.
    return "\xFF\xFE" + Encoded(text, "UTF-16LE");
}

// A customer list exported as tab-separated text: commas in its cells, a cell with a tab
// and a line break quoted.
inline std::string TabSeparatedCustomers(const std::string& tag) {
    // Rows end in \r\n, while the break inside the quoted address is a lone \n that must not end
    // the row. The second customer has no second phone, which leaves two tabs side by side. The
    // tag is added to both names and to the salesperson, so each encoding gets records of its own.
    return "取引先名\t住所\t電話番号\t電話番号２\tメモ\t営業担当者\r\n"
           "佐藤商店" +
           tag + "\t東京都港区1-2-3, 4F\t03-1111-2222\t090-1111-2222\t午前, 配達\t田中" + tag +
           "\r\n"
           "鈴木" +
           tag + "\t\"大阪府\n北区\"\t06-0000-0000\t\t\"a\tb\"\t田中" + tag + "\r\n";
}

// The fields that must be stored from TabSeparatedCustomers with the same tag; a change to the
// cells there needs the same change here.
inline std::vector<SpreadsheetField> TabSeparatedCustomersStored(const std::string& tag) {
    const std::string sato = "佐藤商店" + tag, suzuki = "鈴木" + tag;
    // The quotes around cells are gone, but the commas, the tab and the line break inside them are
    // kept.
    return {{"Customers", sato, "FullAddress", "東京都港区1-2-3, 4F"},
            {"Customers", sato, "Phone", "03-1111-2222"},
            {"Customers", sato, "Phone2", "090-1111-2222"},
            {"Customers", sato, "Notes", "午前, 配達"},
            {"Customers", sato, "SalesPerson", "田中" + tag},
            {"Customers", suzuki, "FullAddress", "大阪府\n北区"},
            {"Customers", suzuki, "Notes", "a\tb"}};
}

// name, address, phone, phone 2, memo, salesperson
inline const std::vector<int> kTabSeparatedCustomerColumns = {0, -1, -1, 1, -1, 2,
                                                              3, -1, -1, 4, 5,  -1};
// The phone is field 5, so column 1 stands at index 5; the list simply stops there, since no later
// field has a column.
inline const std::vector<int> kNameAndPhoneColumns = {0, -1, -1, -1, -1, 1};
// The memo is field 9, the same place as in the longer list above.
inline const std::vector<int> kNameAndMemoColumns = {0, -1, -1, -1, -1, -1, -1, -1, -1, 1};
// code, description, price, quantity, ideal quantity, reorder point
inline const std::vector<int> kItemColumns = {0, 1, 2, 3, 4, 5, -1};
// key, customer, quantity, description, unit price
inline const std::vector<int> kInvoiceColumns = {0,  -1, 1,  -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                 -1, -1, -1, 2,  -1, 3,  4,  -1, -1, -1, -1, -1};
// The same with discount and line tax rate.
inline const std::vector<int> kInvoiceRateColumns = {0,  -1, 1,  -1, -1, -1, -1, -1, -1, -1, -1,
                                                     -1, -1, -1, -1, 2,  -1, 3,  4,  5,  6};

// A customer whose memo makes its row rowBytes long.
inline std::string LongRowCustomers(const std::string& key, size_t rowBytes) {
    // The key, the comma and the filler together make rowBytes, without the line end: for L14 and
    // 8,100 that is 3 + 1 + 8,096. The row must be longer than the key, or the unsigned
    // subtraction wraps round.
    return "name,memo\n" + key + "," + std::string(rowBytes - key.size() - 1, 'x') + "\n";
}

// Builds the whole table anew at each call. Numbers in the keys keep the entries apart, and a new
// entry needs keys that no other uses, because a recorded invoice key is refused and an existing
// customer would not count as made.
inline std::vector<SpreadsheetFile> SpreadsheetFiles() {
    // The sentence for a file whose encoding and separator were found by the import. Where the
    // user chose one of them the page words it differently, so those entries write their text out.
    auto decided = [](const std::string& what) {
        return "このファイルを " + what + "と判別して読み込みます。";
    };
    // The last line of the log when rows were refused, after one line for each such row. It also
    // means that the good rows of the file were not stored.
    const std::string refusedRows =
        "何もインポートされていません：取り込めない行があります（上の行番号）";
    std::vector<SpreadsheetFile> files;
    // Tab-separated text in every encoding a spreadsheet writes it in.
    const struct {
        const char* title;
        const char* tag;
        // A plain function pointer, so the lambdas given for it must not capture anything.
        std::string (*bytes)(const std::string&);
        const char* read;
    } tabbed[] = {
        {"Unicode text (UTF-16 little-endian, marked)", "1", UTF16LittleEndianMarked,
         "UTF-16・タブ区切り"},
        {"UTF-16 little-endian without a mark", "2",
         [](const std::string& text) { return Encoded(text, "UTF-16LE"); }, "UTF-16・タブ区切り"},
        {"UTF-16 big-endian, marked", "3",
         [](const std::string& text) { return "\xFE\xFF" + Encoded(text, "UTF-16BE"); },
         "UTF-16・タブ区切り"},
        {"tab-separated Shift_JIS", "4",
         [](const std::string& text) { return Encoded(text, "CP932"); }, "Shift_JIS・タブ区切り"},
        {"tab-separated UTF-8", "5", [](const std::string& text) { return text; },
         "UTF-8・タブ区切り"},
    };
    // The same two customers go through each encoding, and the fields stored must come out alike.
    // Both rows name one salesperson, so three records are made and not four.
    for (const auto& t : tabbed) {
        const std::string tag = t.tag;
        files.push_back(
            {t.title,
             SpreadsheetImport::kCustomers,
             t.bytes(TabSeparatedCustomers(tag)),
             kTabSeparatedCustomerColumns,
             kLCSVEncodingAuto,
             decided(t.read),
             false,
             {},
             {"Customers/佐藤商店" + tag, "Customers/鈴木" + tag, "SalesPerson/田中" + tag},
             TabSeparatedCustomersStored(tag)});
    }
    // The tab here is part of a quoted cell, so it must not make the file count as tab-separated;
    // the cell is stored with the tab in it.
    files.push_back({"comma-separated UTF-16 with a tab in a quoted cell",
                     SpreadsheetImport::kCustomers,
                     UTF16LittleEndianMarked("取引先名,メモ\r\n佐藤6,\"a\tb\"\r\n"),
                     kNameAndMemoColumns,
                     kLCSVEncodingAuto,
                     decided("UTF-16・カンマ区切り"),
                     false,
                     {},
                     {"Customers/佐藤6"},
                     {{"Customers", "佐藤6", "Notes", "a\tb"}}});
    // The separator from the whole file: a list whose cells hold commas is read as one column
    // when the first page says so; rows that split alike on tabs and on commas are tabbed.
    const std::string oneColumn = "取引先名\r\nAcme, Inc.20\r\n山田商事, 本店20\r\n";
    // Without the chosen separator, "Acme, Inc.20" would be cut at its comma. The choice keeps
    // each line whole as a name.
    files.push_back({"a one-column Unicode text list",
                     SpreadsheetImport::kCustomers,
                     UTF16LittleEndianMarked(oneColumn),
                     {0},
                     kLCSVEncodingAuto,
                     "このファイルを UTF-16・1列（区切りなし）として読み込みます。",
                     false,
                     {},
                     {"Customers/Acme, Inc.20", "Customers/山田商事, 本店20"},
                     {},
                     kLCSVNoSeparator});
    // The same choice in UTF-8. The three bytes of the mark must be dropped, or they would become
    // part of the first cell.
    files.push_back({"a one-column UTF-8 list with its mark",
                     SpreadsheetImport::kCustomers,
                     "\xEF\xBB\xBF取引先名\r\nAcme, Inc.21\r\n山田商事, 本店21\r\n",
                     {0},
                     kLCSVEncodingAuto,
                     "このファイルを UTF-8・1列（区切りなし）として読み込みます。",
                     false,
                     {},
                     {"Customers/Acme, Inc.21", "Customers/山田商事, 本店21"},
                     {},
                     kLCSVNoSeparator});
    // Shows what the choice above prevents: the commas are taken as separators, and as only column
    // 0 is mapped, the name becomes Acme29 and the rest of the line is not imported.
    files.push_back({"the same list with no separator chosen",
                     SpreadsheetImport::kCustomers,
                     "\xEF\xBB\xBF取引先名\r\nAcme29, Inc.\r\n山田商事29, 本店\r\n",
                     {0},
                     kLCSVEncodingAuto,
                     decided("UTF-8・カンマ区切り"),
                     false,
                     {},
                     {"Customers/Acme29", "Customers/山田商事29"},
                     {}});
    // Each line has one tab and one comma, so either would give two columns. The tab wins, and the
    // comma stays inside the address.
    files.push_back({"rows that split alike on tabs and on commas",
                     SpreadsheetImport::kCustomers,
                     "取引先名\t住所, 階\r\n佐藤22\t東京, 4F\r\n",
                     {0, -1, -1, 1},
                     kLCSVEncodingAuto,
                     decided("UTF-8・タブ区切り"),
                     false,
                     {},
                     {"Customers/佐藤22"},
                     {{"Customers", "佐藤22", "FullAddress", "東京, 4F"}}});
    // Header-less lists whose rows hold different numbers of fields, in every encoding: the
    // separator is the one of every row, not of the first alone.
    const struct {
        const char* title;
        std::string (*bytes)(const std::string&);
        const char* read;
    } encodings[] = {
        {"UTF-8", [](const std::string& text) { return text; }, "UTF-8"},
        {"UTF-16 little-endian", UTF16LittleEndianMarked, "UTF-16"},
        {"UTF-16 little-endian without a mark",
         [](const std::string& text) { return Encoded(text, "UTF-16LE"); }, "UTF-16"},
        {"UTF-16 big-endian",
         [](const std::string& text) { return "\xFE\xFF" + Encoded(text, "UTF-16BE"); }, "UTF-16"},
        {"UTF-16 big-endian without a mark",
         [](const std::string& text) { return Encoded(text, "UTF-16BE"); }, "UTF-16"},
        {"Shift_JIS", [](const std::string& text) { return Encoded(text, "CP932"); }, "Shift_JIS"},
    };
    // The tabbed lists use 30 to 35 and the comma lists 41 to 46, so the two ranges do not meet;
    // they would if the table of encodings grew beyond ten.
    int tag = 30;
    for (const auto& e : encodings) {
        const std::string t = std::to_string(tag++);
        // On tabs these rows have 2, 3 and 2 fields, while on commas each would have 2. The tab
        // must still be chosen, so an even number of fields alone does not decide it. Data starts
        // on row 1, hence the last value.
        files.push_back(
            {std::string("header-less ragged tabs, ") + e.title,
             SpreadsheetImport::kCustomers,
             e.bytes("山田商事" + t + "\t東京都港区1-2-3, 4F\r\n鈴木工業" + t +
                     "\t大阪市北区, 2F\t06-1234-5678\r\n佐藤商店" + t + "\t名古屋市中区, 3F\r\n"),
             {0, -1, -1, 1},
             kLCSVEncodingAuto,
             decided(std::string(e.read) + "・タブ区切り"),
             false,
             {},
             {"Customers/山田商事" + t, "Customers/鈴木工業" + t, "Customers/佐藤商店" + t},
             {{"Customers", "山田商事" + t, "FullAddress", "東京都港区1-2-3, 4F"},
              {"Customers", "鈴木工業" + t, "FullAddress", "大阪市北区, 2F"},
              {"Customers", "佐藤商店" + t, "FullAddress", "名古屋市中区, 3F"}},
             0,
             1});
        // Keys of their own: the tabbed file made those of its tag.
        const std::string c = std::to_string(tag + 10);
        // The rows have 1, 2 and 3 fields, and the first has no comma at all, so the separator can
        // only be found by looking at later rows. The tag was already raised above, which is why
        // these keys start at 41.
        files.push_back(
            {std::string("header-less ragged commas, ") + e.title,
             SpreadsheetImport::kCustomers,
             e.bytes("山田商事" + c + "\r\n鈴木工業" + c + ",鈴木\r\n佐藤商店" + c +
                     ",佐藤,名古屋市\r\n"),
             {0},
             kLCSVEncodingAuto,
             decided(std::string(e.read) + "・カンマ区切り"),
             false,
             {},
             {"Customers/山田商事" + c, "Customers/鈴木工業" + c, "Customers/佐藤商店" + c},
             {},
             0,
             1});
    }
    // UTF-16 of kanji without a mark: few ASCII characters, its line ends on one side.
    files.push_back({"UTF-16 of kanji without a mark",
                     SpreadsheetImport::kCustomers,
                     Encoded("取引先名,住所\r\n山田商事株式会社東京本店営業第二部,"
                             "東京都千代田区丸の内二丁目三番四号山田ビル四階\r\n",
                             "UTF-16LE"),
                     {0, -1, -1, 1},
                     kLCSVEncodingAuto,
                     decided("UTF-16・カンマ区切り"),
                     false,
                     {},
                     {"Customers/山田商事株式会社東京本店営業第二部"},
                     {{"Customers", "山田商事株式会社東京本店営業第二部", "FullAddress",
                       "東京都千代田区丸の内二丁目三番四号山田ビル四階"}}});
    // Refused, each with its reason.
    files.push_back({"a header line only",
                     SpreadsheetImport::kCustomers,
                     "取引先名,電話番号\r\n",
                     kNameAndPhoneColumns,
                     kLCSVEncodingAuto,
                     decided("UTF-8・カンマ区切り"),
                     false,
                     {"このファイルには行がありません。"},
                     {},
                     {}});
    // One byte over the limit and in the row that the first page shows, so the refusal comes
    // there. The import itself gives the same reason under row number 1.
    files.push_back({"a first row of 8,192 bytes",
                     SpreadsheetImport::kCustomers,
                     std::string(8192, 'h') + "\nK26,x\n",
                     kNameAndMemoColumns,
                     kLCSVEncodingAuto,
                     "1行目の行が長すぎます（UTF-8 で 8,191 バイトまで）。",
                     true,
                     {"行番号#0001：行が長すぎます（UTF-8 で 8,191 バイトまで）"},
                     {},
                     {}});
    // The reader must not guess what was meant by 山田 in quotes with more text behind it. The last
    // entry checks that no customer was made from the quoted part alone.
    files.push_back(
        {"text after a closing quote",
         SpreadsheetImport::kCustomers,
         "取引先名,メモ\r\n\"山田\"商事27,山田\r\n",
         kNameAndMemoColumns,
         kLCSVEncodingAuto,
         decided("UTF-8・カンマ区切り"),
         false,
         {"行番号#0002：1列目の「\"山田\"商事27」は閉じた引用符の後にも文字が続いています",
          refusedRows},
         {},
         {{"Customers", "山田", "Notes", "(none)"}}});
    // The header can only be Shift_JIS, but the memo's three bytes, E7 B3 B1, are one kanji in
    // UTF-8 and a kanji with a half-width kana in Shift_JIS. Both readings are plausible, so the
    // user is asked and the place is named.
    files.push_back({"Shift_JIS that is UTF-8 too",
                     SpreadsheetImport::kCustomers,
                     Encoded("取引先名,メモ\r\nK-1,邉ｱ\r\n", "CP932"),
                     kNameAndMemoColumns,
                     kLCSVEncodingAuto,
                     "UTF-8 としても Shift_JIS としても読めます。文字コードを選んでください。\n"
                     "2行目の2列目：UTF-8 なら「糱」、Shift_JIS なら「邉ｱ」",
                     true,
                     {"行番号#0002：UTF-8 としても Shift_JIS としても読めます（2行目の2列目：UTF-8 "
                      "なら「糱」、Shift_JIS なら「邉ｱ」）。文字コードを選んでください"},
                     {},
                     {}});
    // Once the mark is taken off nothing is left, and the first page already refuses the file. A
    // file with a header line gets past that page and is refused by the import with the same
    // sentence.
    files.push_back({"a file holding only its byte-order mark",
                     SpreadsheetImport::kCustomers,
                     "\xEF\xBB\xBF",
                     {0},
                     kLCSVEncodingAuto,
                     "このファイルには行がありません。",
                     true,
                     {"このファイルには行がありません。"},
                     {},
                     {}});
    // Numbers as spreadsheets write them.
    files.push_back({"grouped, full-width and currency numbers",
                     SpreadsheetImport::kItems,
                     "品目コード,品名,価格,数量,最適数量,発注点\r\n"
                     "A7,ペン,\"¥1,200\",\"1,000\",１２０,－５\r\n"
                     "B7,ノート,1200円,\"1,000.5\",２,0\r\n"
                     "C7,紙,￥980,\"1,200\",,▲３\r\n",
                     kItemColumns,
                     kLCSVEncodingAuto,
                     decided("UTF-8・カンマ区切り"),
                     false,
                     {},
                     {"Items/A7", "Items/B7", "Items/C7"},
                     {{"Items", "A7", "Value", "1200"},
                      {"Items", "A7", "Quantity", "1000"},
                      {"Items", "A7", "IdealQuantity", "120"},
                      {"Items", "A7", "WarnQuantity", "-5"},
                      {"Items", "B7", "Value", "1200"},
                      {"Items", "B7", "Quantity", "1000.5"},
                      {"Items", "B7", "IdealQuantity", "2"},
                      {"Items", "C7", "Value", "980"},
                      {"Items", "C7", "Quantity", "1200"},
                      {"Items", "C7", "WarnQuantity", "-3"}}});
    // The doubled backslash is a single byte 5C in the file, which Japanese systems show as a yen
    // sign in this code page. It has to be accepted before a price like ¥ is, and 1,500 becomes
    // 1500.
    files.push_back(
        {"Shift_JIS prices with the yen sign of its code page",
         SpreadsheetImport::kItems,
         Encoded("品目コード,品名,価格,数量\r\nD8,消しゴム,\"\\1,500\",３\r\n", "CP932"),
         kItemColumns,
         kLCSVEncodingAuto,
         decided("Shift_JIS・カンマ区切り"),
         false,
         {},
         {"Items/D8"},
         {{"Items", "D8", "Value", "1500"}, {"Items", "D8", "Quantity", "3"}}});
    // Each row fails in its own way, and each gets its own line instead of the import stopping at
    // the first. Values such as nan and 1e999 are here because the C library's number parsing
    // takes them in some form. The cell is quoted as written, with its column number and the name
    // of the field.
    files.push_back(
        {"cells that are not numbers",
         SpreadsheetImport::kItems,
         "品目コード,品名,価格,数量\r\nA9,ペン,1.2.3,1\r\nB9,紙,100,12abc\r\n"
         "C9,箱,nan,1\r\nD9,袋,1,1e999\r\nE9,缶,\"1,00\",1\r\n"
         "F9,瓶,12345678901234,1\r\nG9,皿,0.123456,1\r\n",
         kItemColumns,
         kLCSVEncodingAuto,
         decided("UTF-8・カンマ区切り"),
         false,
         {"行番号#0002：3列目「価格」の「1.2.3」は数値ではありません",
          "行番号#0003：4列目「数量」の「12abc」は数値ではありません",
          "行番号#0004：3列目「価格」の「nan」は数値ではありません",
          "行番号#0005：4列目「数量」の「1e999」は数値ではありません",
          "行番号#0006：3列目「価格」の「1,00」は数値ではありません",
          "行番号#0007：3列目「価格」の「12345678901234」は桁が多すぎます",
          "行番号#0008：3列目「価格」の「0.123456」は小数点以下の桁が多すぎます", refusedRows},
         {},
         {{"Items", "A9", "Value", "(none)"},
          {"Items", "B9", "Quantity", "(none)"},
          {"Items", "C9", "Value", "(none)"},
          {"Items", "D9", "Quantity", "(none)"},
          {"Items", "E9", "Value", "(none)"},
          {"Items", "G9", "Value", "(none)"}}});
    // The totals are quantity times price: 1,000 × 100 = 100000 and 2 × 120 = 240. This file also
    // makes the customer A社, which the invoice files after it rely on.
    files.push_back({"invoice lines of 1,000 and of full-width numbers",
                     SpreadsheetImport::kInvoices,
                     "請求書のコード,請求先,数量,品名,単価\r\n"
                     "I10,A社,\"1,000\",ペン,¥100\r\n"
                     "J10,A社,２,紙,１２０\r\n",
                     kInvoiceColumns,
                     kLCSVEncodingAuto,
                     decided("UTF-8・カンマ区切り"),
                     false,
                     {},
                     {"Customers/A社", "Invoices/I10", "Invoices/J10"},
                     {{"Invoices", "I10", "Item1Qty", "1000"},
                      {"Invoices", "I10", "Item1UnitValue", "100"},
                      {"Invoices", "I10", "Total", "100000"},
                      {"Invoices", "J10", "Item1Qty", "2"},
                      {"Invoices", "J10", "Item1UnitValue", "120"},
                      {"Invoices", "J10", "Total", "240"}}});
    // The discount comes off first and the tax goes on what is left: 1000 less 10% is 900, and 10%
    // of that makes 990. The percent sign is taken in both widths. A社 is not among the records
    // made, because the previous invoice file made it.
    files.push_back({"a percent cell in discount and line tax rate",
                     SpreadsheetImport::kInvoices,
                     "請求書のコード,請求先,数量,品名,単価,割引,品目別税率\r\n"
                     "P17,A社,1,ペン,1000,10%,10％\r\n",
                     kInvoiceRateColumns,
                     kLCSVEncodingAuto,
                     decided("UTF-8・カンマ区切り"),
                     false,
                     {},
                     {"Invoices/P17"},
                     {{"Invoices", "P17", "Item1Discount", "10"},
                      {"Invoices", "P17", "Item1TaxRate", "10.000000/0.000000/0"},
                      {"Invoices", "P17", "Total", "990"}}});
    // Six decimals are allowed in a quantity and seven are not. A18 is valid, yet it is not
    // stored, as the refusal of B18 refuses the file.
    files.push_back(
        {"a quantity's sixth and seventh decimal",
         SpreadsheetImport::kItems,
         "品目コード,品名,価格,数量\r\nA18,ペン,1,1.000001\r\nB18,紙,1,1.0000001\r\n",
         kItemColumns,
         kLCSVEncodingAuto,
         decided("UTF-8・カンマ区切り"),
         false,
         {"行番号#0003：4列目「数量」の「1.0000001」は小数点以下の桁が多すぎます", refusedRows},
         {},
         {{"Items", "A18", "Quantity", "(none)"}}});
    // The limit itself is excluded. The first line of L19 is 1 below it and passes; the ¥1 in row
    // 4 brings that invoice to exactly 10,000,000,000,000 and is refused, although another
    // invoice's row lies between. M19 goes past the limit with a single line.
    files.push_back(
        {"invoice lines at and past the amount limit",
         SpreadsheetImport::kInvoices,
         "請求書のコード,請求先,数量,品名,単価\r\n"
         "L19,A社,1,ペン,\"¥9,999,999,999,999\"\r\n"
         "M19,A社,\"9,999,999,999,999\",ペン,\"¥9,999\"\r\n"
         "L19,A社,1,紙,¥1\r\n",
         kInvoiceColumns,
         kLCSVEncodingAuto,
         decided("UTF-8・カンマ区切り"),
         false,
         {"行番号#0003：3列目「数量」の「9,999,999,999,999」×5列目「単価」の「¥9,999」の"
          "金額が上限（¥10,000,000,000,000未満）を超えます",
          "行番号#0004：3列目「数量」の「1」×5列目「単価」の「¥1」のこの行までの合計が"
          "上限（¥10,000,000,000,000未満）を超えます",
          refusedRows},
         {},
         {{"Invoices", "L19", "Total", "(none)"}}});
    // Files of mixed encodings, refused before anything is read.
    // As the result log says it, and as the first page does, in two lines.
    auto mixed = [](const std::string& utf8, const std::string& shiftJIS) {
        // The arguments are lists of rows already written out, such as "1～2、4行目", where ～ joins
        // neighbouring rows and 、 separates the groups.
        return "文字コードが混在しています（UTF-8：" + utf8 + "、Shift_JIS：" + shiftJIS +
               "）。一つの文字コードで保存し直してください";
    };
    auto mixedPage = [](const std::string& utf8, const std::string& shiftJIS) {
        return "文字コードが混在しています。一つの文字コードで保存し直してください。\nUTF-8：" +
               utf8 + "、Shift_JIS：" + shiftJIS;
    };
    // The header and rows 2 and 4 are Shift_JIS and row 3 is UTF-8. In this entry and the other
    // mixed ones, the row number at the start of the log line is that of the encoding with fewer
    // rows.
    files.push_back({"a Shift_JIS list with one UTF-8 row",
                     SpreadsheetImport::kCustomers,
                     Encoded("取引先名,電話番号\r\n山田11,03\r\n", "CP932") + "佐藤11,06\r\n" +
                         Encoded("鈴木11,04\r\n", "CP932"),
                     kNameAndPhoneColumns,
                     kLCSVEncodingAuto,
                     mixedPage("3行目", "1～2、4行目"),
                     true,
                     {"行番号#0003：" + mixed("3行目", "1～2、4行目")},
                     {},
                     {}});
    // Here the odd row is the header itself, so the log names row 1; reading the encoding off the
    // first line would give the wrong one for the data.
    files.push_back({"a UTF-8 header over Shift_JIS rows",
                     SpreadsheetImport::kCustomers,
                     "取引先名,電話番号\r\n" + Encoded("山田12,03\r\n鈴木12,04\r\n", "CP932"),
                     kNameAndPhoneColumns,
                     kLCSVEncodingAuto,
                     mixedPage("1行目", "2～3行目"),
                     true,
                     {"行番号#0001：" + mixed("1行目", "2～3行目")},
                     {},
                     {}});
    // The reverse of the first mixed file: now the Shift_JIS row is the odd one, and the two lists
    // of rows change places.
    files.push_back(
        {"a UTF-8 list with one Shift_JIS row",
         SpreadsheetImport::kCustomers,
         "取引先名,電話番号\r\n佐藤13,03\r\n" + Encoded("鈴木13,06\r\n", "CP932") + "高橋13,04\r\n",
         kNameAndPhoneColumns,
         kLCSVEncodingAuto,
         mixedPage("1～2、4行目", "3行目"),
         true,
         {"行番号#0003：" + mixed("1～2、4行目", "3行目")},
         {},
         {}});
    // Rows that read either way count as the reading that is plausible text: half-width
    // katakana that are UTF-8 too ("ŶƼ") are Shift_JIS, accented Latin ("Mﾃｼller") UTF-8.
    files.push_back({"half-width katakana that are UTF-8 too",
                     SpreadsheetImport::kCustomers,
                     Encoded("name,tel\r\nﾅｶﾆｼ,03\r\n", "CP932"),
                     kNameAndPhoneColumns,
                     kLCSVEncodingAuto,
                     decided("Shift_JIS・カンマ区切り"),
                     false,
                     {},
                     {"Customers/ﾅｶﾆｼ"},
                     {{"Customers", "ﾅｶﾆｼ", "Phone", "03"}}});
    files.push_back({"a UTF-8 list of accented Latin",
                     SpreadsheetImport::kCustomers,
                     "取引先名,メモ\r\nMüller GmbH,Café\r\n",
                     kNameAndMemoColumns,
                     kLCSVEncodingAuto,
                     decided("UTF-8・カンマ区切り"),
                     false,
                     {},
                     {"Customers/Müller GmbH"},
                     {{"Customers", "Müller GmbH", "Notes", "Café"}}});
    // The bytes of ü and é are also valid half-width katakana, so the whole file could be read as
    // Shift_JIS and would store a garbled name. Judging row 3 by plausibility makes it UTF-8, and
    // the file counts as mixed.
    files.push_back({"a Shift_JIS list with a UTF-8 row of accented Latin",
                     SpreadsheetImport::kCustomers,
                     Encoded("取引先名,メモ\r\n山田23,a\r\n", "CP932") + "Müller23 GmbH,Café\r\n" +
                         Encoded("鈴木23,b\r\n", "CP932"),
                     kNameAndMemoColumns,
                     kLCSVEncodingAuto,
                     mixedPage("3行目", "1～2、4行目"),
                     true,
                     {"行番号#0003：" + mixed("3行目", "1～2、4行目")},
                     {},
                     {}});
    // The same trap the other way round: the katakana row is valid UTF-8 too, so a check of
    // validity alone would let the whole file pass as UTF-8.
    files.push_back(
        {"a UTF-8 list with a Shift_JIS row of half-width katakana",
         SpreadsheetImport::kCustomers,
         "取引先名,メモ\r\n佐藤24,a\r\n" + Encoded("ﾅｶﾆｼ24,b\r\n", "CP932") + "高橋24,c\r\n",
         kNameAndMemoColumns,
         kLCSVEncodingAuto,
         mixedPage("1～2、4行目", "3行目"),
         true,
         {"行番号#0003：" + mixed("1～2、4行目", "3行目")},
         {},
         {}});
    // A cell plausible either way ("é" or "ﾃｩ"): both readings are offered.
    const std::string question = Encoded("name,tel\r\nﾃｩ,03\r\n", "CP932");
    const std::string both = "UTF-8 としても Shift_JIS としても読めます（2行目の1列目：UTF-8 "
                             "なら「é」、Shift_JIS なら「ﾃｩ」）。文字コードを選んでください";
    files.push_back({"a cell that reads plausibly both ways",
                     SpreadsheetImport::kCustomers,
                     question,
                     kNameAndPhoneColumns,
                     kLCSVEncodingAuto,
                     "UTF-8 としても Shift_JIS としても読めます。文字コードを選んでください。\n"
                     "2行目の1列目：UTF-8 なら「é」、Shift_JIS なら「ﾃｩ」",
                     true,
                     {"行番号#0002：" + both},
                     {},
                     {}});
    // The same bytes go through once the user has answered. The page then says only how the file
    // is read, not that the encoding was detected.
    files.push_back({"the same read as Shift_JIS, as chosen",
                     SpreadsheetImport::kCustomers,
                     question,
                     kNameAndPhoneColumns,
                     kLCSVEncodingShiftJIS,
                     "このファイルを Shift_JIS・カンマ区切りとして読み込みます。",
                     false,
                     {},
                     {"Customers/ﾃｩ"},
                     {{"Customers", "ﾃｩ", "Phone", "03"}}});
    // Rows about the length limit.
    files.push_back({"a row of 8,100 bytes",
                     SpreadsheetImport::kCustomers,
                     LongRowCustomers("L14", 8100),
                     kNameAndMemoColumns,
                     kLCSVEncodingAuto,
                     decided("UTF-8・カンマ区切り"),
                     false,
                     {},
                     {"Customers/L14"},
                     {{"Customers", "L14", "Notes", std::string(8096, 'x')}}});
    // The longest row allowed: 3 bytes of key, the comma and 8,187 letters make 8,191.
    files.push_back({"a row of 8,191 bytes",
                     SpreadsheetImport::kCustomers,
                     LongRowCustomers("L15", 8191),
                     kNameAndMemoColumns,
                     kLCSVEncodingAuto,
                     decided("UTF-8・カンマ区切り"),
                     false,
                     {},
                     {"Customers/L15"},
                     {{"Customers", "L15", "Notes", std::string(8187, 'x')}}});
    // One byte more is refused. As the long row is the second one, the first page does not object
    // and the import reports it, in a single line without the closing line that refused cells get.
    files.push_back({"a row of 8,192 bytes",
                     SpreadsheetImport::kCustomers,
                     LongRowCustomers("L16", 8192),
                     kNameAndMemoColumns,
                     kLCSVEncodingAuto,
                     decided("UTF-8・カンマ区切り"),
                     false,
                     {"行番号#0002：行が長すぎます（UTF-8 で 8,191 バイトまで）"},
                     {},
                     {}});
    return files;
}

} // namespace tallion_test

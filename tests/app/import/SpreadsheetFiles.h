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

enum class SpreadsheetImport { kCustomers, kItems, kInvoices };

// One stored field, "(none)" when the record or the field is missing.
struct SpreadsheetField {
    std::string list, key, field, value;
};

struct SpreadsheetFile {
    std::string title;
    SpreadsheetImport import;
    std::string bytes;
    // The CSV column of each field, -1 for none, as the match page saved them.
    std::vector<int> columns;
    // The encoding chosen on the first page.
    LCSVEncoding asked;
    // What the first page says of the file, read as asked; a refusal there ends the wizard.
    std::string firstPage;
    bool refusedOnFirstPage;
    // The result log, the records made ("list/key"), and fields then stored.
    std::vector<std::string> log;
    std::vector<std::string> made;
    std::vector<SpreadsheetField> stored;
};

// The records of the lists a table's files go into, as "list/key".
inline std::set<std::string> SpreadsheetRecords(const std::string& businessFolder) {
    std::set<std::string> records;
    for (const char* list : {"Customers", "Items", "Invoices", "SalesPerson"}) {
        DIR* folder = opendir((businessFolder + "/" + list).c_str());
        while (dirent* entry = folder ? readdir(folder) : nullptr) {
            const std::string name = entry->d_name;
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".dat") != 0)
                continue;
            // The store's file names: every byte but letters, digits and "!-._~" as %XX.
            const std::string encoded = name.substr(0, name.size() - 4);
            std::string key;
            for (size_t i = 0; i < encoded.size(); ++i) {
                if (encoded[i] == '%' && i + 2 < encoded.size()) {
                    key += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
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
    std::string text;
    for (const std::string& line : log)
        text += "log: " + line + "\n";
    std::set<std::string> sorted(made.begin(), made.end());
    for (const std::string& record : sorted)
        text += "made: " + record + "\n";
    for (const SpreadsheetField& field : fields) {
        std::string value = read ? read(field) : field.value;
        if (value.size() > 40)
            value = value.substr(0, 8) + "… (" + std::to_string(value.size()) + " bytes)";
        text += field.list + "/" + field.key + " " + field.field + " = " + value + "\n";
    }
    return text;
}

// code, description, price, quantity, ideal quantity, reorder point
inline const std::vector<int> kItemColumns = {0, 1, 2, 3, 4, 5, -1};
// key, customer, quantity, description, unit price
inline const std::vector<int> kInvoiceColumns = {0,  -1, 1,  -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                 -1, -1, -1, 2,  -1, 3,  4,  -1, -1, -1, -1, -1};

inline std::vector<SpreadsheetFile> SpreadsheetFiles() {
    auto decided = [](const std::string& what) {
        return "このファイルを " + what + "と判別して読み込みます。";
    };
    const std::string refusedRows =
        "何もインポートされていません：取り込めない行があります（上の行番号）";
    std::vector<SpreadsheetFile> files;
    // Numbers as spreadsheets write them.
    files.push_back({"grouped, full-width and currency numbers",
                     SpreadsheetImport::kItems,
                     "品目コード,品名,価格,数量,最適数量,発注点\r\n"
                     "A7,ペン,\"¥1,200\",\"1,000\",１２０,－５\r\n"
                     "B7,ノート,1200円,\"1,000.5\",２,0\r\n"
                     "C7,紙,￥980,\"1,200\",,\r\n",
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
                      {"Items", "C7", "Quantity", "1200"}}});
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
    return files;
}

} // namespace tallion_test

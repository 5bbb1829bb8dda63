#pragma once
// The sales documents of the benchmarks' businesses: numbered from a first number, dated
// over the year, for 500 customers "株式会社サンプル商事0000" onwards, each with the same
// office-supply lines; a benchmark adds the fields it measures through more.

#include "app/data/LBusinessStore.h"
#include "app/data/LQVItemCollectionRecord.h"

#include <cstdio>
#include <functional>
#include <string>

// Writes count documents of lines lines each into the list and answers its folder.
template <class Document>
std::string BenchWriteSalesDocuments(const LFileStoreListBase& list, int count, int firstNumber,
                                     int lines,
                                     const std::function<void(Document&, int)>& more = {}) {
    for (int i = 0; i < count; ++i) {
        char key[32], date[16], customer[64];
        snprintf(key, sizeof key, "%d", firstNumber + i);
        snprintf(date, sizeof date, "2026-%.2d-%.2d", i % 12 + 1, i % 28 + 1);
        snprintf(customer, sizeof customer, "株式会社サンプル商事%04d", i % 500);
        Document document;
        list.CreateNewRecord(document, key);
        document.SetString("Customer", customer);
        document.SetString("Date", date);
        document.SetString("SalesPerson", "佐藤");
        document.SetString("Total", std::to_string(11000 + i).c_str());
        document.SetInt("ItemCount", lines);
        for (int line = 0; line < lines; ++line) {
            document.SetString(LQVItemField(line, "Code"), "ITEM-001");
            document.SetString(LQVItemField(line, "Description"),
                               "事務用品 A4コピー用紙 500枚入り 5冊セット");
            document.SetFloat(LQVItemField(line, "Qty"), 2);
            document.SetInt64(LQVItemField(line, "UnitValue"), 1000);
            document.SetString(LQVItemField(line, "TaxName"), "消費税");
        }
        if (more)
            more(document, i);
        document.Flush();
    }
    return list.GetListFolder();
}

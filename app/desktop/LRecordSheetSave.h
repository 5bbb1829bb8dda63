#pragma once
// The save of a record's sheet, or of one of its tabs (a customer, an item, a recurring
// template's schedule): it writes under the record's claim (LRecordEdit.h) only while the
// record is as the sheet opened it. Else the operator is told that another user changed
// it, and the sheet stays open with what was typed; the claim is let go before that alert.
// Each save moves on the version the sheet holds, so that its next tab, or its next OK,
// goes on.

#include "app/data/LRecordEdit.h"

#include <optional>

class QWidget;

class LRecordSheetSave {
public:
    // key: the record the sheet edits (empty: a new one); savedKey: the key the tab saves it
    // under; version: the version the sheet holds; kindName: 取引先, 品目, 請求書, ...
    LRecordSheetSave(LProfile& business, const char* list, const char* key, const char* savedKey,
                     LDocumentVersion& version, const char* kindName);

    // Whether the tab may write; when not, the operator has been told.
    bool Allowed(QWidget* parent);
    // After the tab's writes, with the key the record has now.
    void Done(const char* key);

private:
    LProfile& m_business;
    LDocumentVersion& m_version;
    const char* m_kindName;
    std::optional<LRecordEdit> m_edit;
};

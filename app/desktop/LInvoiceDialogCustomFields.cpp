// The invoice editor's custom fields: the configured ones, those an invoice stored, their
// controls (a caption, or a pull-down of captions when a list has several, and one input
// for the value) and the values the operator types.
#include "app/desktop/LInvoiceDialog.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LProfile.h"

namespace {

// The ids that differ between the top and the bottom group, so one loop can build and fill both.
struct FieldControls {
    int caption, input, captionCommand, inputCommand;
};

constexpr FieldControls kTop{kIdInvTopFieldCaption, kIdInvTopFieldValue, kCmInvTopFieldChosen,
                             kCmInvTopFieldTyped};
constexpr FieldControls kBottom{kIdInvBottomFieldCaption, kIdInvBottomFieldValue,
                                kCmInvBottomFieldChosen, kCmInvBottomFieldTyped};

} // namespace

// Resets both the configured lists and the lists in use. FillCustomFields merges against the
// configured ones, so this must run before it.
void LInvoiceDialog::LoadCustomFields() {
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(m_business, invoiceOptions);
    LStringLongTemplate<char> names;
    invoiceOptions.GetString("CustomFieldsTop", "", names);
    m_configuredTopFields = LCustomFieldsFromNames(names);
    // The options record names the bottom group "CustomFieldsNotes", while invoices store it under
    // "CustomFieldsBottom", as FillCustomFields shows.
    invoiceOptions.GetString("CustomFieldsNotes", "", names);
    m_configuredBottomFields = LCustomFieldsFromNames(names);
    m_topFields = m_configuredTopFields;
    m_bottomFields = m_configuredBottomFields;
}

// With an empty key, or an invoice that can't be opened, the lists stay as LoadCustomFields left
// them.
void LInvoiceDialog::FillCustomFields(const char* key) {
    LInvoice invoice;
    if (!key[0] || !LInvoiceOpen(m_business, invoice, key))
        return;
    // Fields the invoice stored stay even when no longer configured.
    m_topFields = LCustomFieldsMergeStored(invoice, "CustomFieldsTop", m_configuredTopFields);
    m_bottomFields =
        LCustomFieldsMergeStored(invoice, "CustomFieldsBottom", m_configuredBottomFields);
}

void LInvoiceDialog::AddCustomFields() {
    for (const auto& [fields, controls] :
         {std::pair{&m_topFields, kTop}, std::pair{&m_bottomFields, kBottom}}) {
        // Old controls go first, since a group may have changed from one field to several and then
        // needs a pull-down where a static text was. An empty group ends up with no controls.
        for (int id : {controls.caption, controls.input})
            while (QWidget* control = GetControl(id))
                delete control;
        if (fields->empty())
            continue;
        AddInput(controls.input, LInputFlags{});
        HandleEditTextChange(controls.input, controls.inputCommand);
        // One field needs no choice, so its caption is plain text and has no selection to handle.
        if (fields->size() == 1) {
            AddStatic(controls.caption, fields->front().caption);
        } else {
            AddPullDownList(controls.caption);
            HandlePDLSelChange(controls.caption, controls.captionCommand);
        }
    }
}

// Needs the controls from AddCustomFields. The input shows the first field's value, which matches
// the selection of entry 0.
void LInvoiceDialog::SetCustomFields() {
    for (const auto& [fields, controls] :
         {std::pair{&m_topFields, kTop}, std::pair{&m_bottomFields, kBottom}}) {
        if (fields->empty())
            continue;
        if (fields->size() > 1) {
            PDLClear(controls.caption);
            for (const LCustomFieldList& field : *fields)
                PDLAddString(controls.caption, field.caption);
            PDLSetCurSel(controls.caption, 0);
        }
        SetText(controls.input, fields->front().value);
    }
}

// Only shows the chosen field's value. The value left behind needs no saving here, because
// CmCustomFieldsTextChanged stored it as it was typed.
void LInvoiceDialog::CmCustomFieldsPDLSelChanged(const LCustomFields& fields, int pulldown,
                                                 int input) {
    int index = PDLGetCurSel(pulldown);
    if (index >= 0 && size_t(index) < fields.size())
        SetText(input, fields[size_t(index)].value);
}

void LInvoiceDialog::CmCustomFieldsTextChanged(LCustomFields& fields, bool single, int pulldown,
                                               int input) {
    int index = single ? 0 : PDLGetCurSel(pulldown);
    // No selection gives a negative index, and then the text belongs to no field. With three
    // fields and entry 2 selected, the text goes to fields[2].
    if (index < 0 || size_t(index) >= fields.size())
        return;
    GetText(input, fields[size_t(index)].value, sizeof fields[size_t(index)].value);
}

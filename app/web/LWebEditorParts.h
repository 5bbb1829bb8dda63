#pragma once
// Pieces every browser document editor shows or asks the same way, each called with the
// editor's own lists and texts: suggestions of a text box, the question asked when the
// customer's name was typed over (its hidden block, its page functions, its answer and the
// choice the submit brings back), and the totals block under the lines.

#include "app/web/LWebDialogQV.h"
#include "app/web/LWebItemForm.h"

#include <string>
#include <vector>

// The text without leading and trailing blanks.
std::string WLTrimmed(const char* text);
// A text area's value with CR LF line ends.
std::string WLMultilineText(const char* text);
// A name typed into a text box with suggestions becomes a record (key only) of its list.
void WLAddListName(LProfile& business, const char* list, const std::string& name);

// The keys of a list of the business, in list order.
std::vector<std::string> WLListKeys(LProfile& business, const char* list);
// The attribute of an editable text box offering the keys: escaped, joined by ";".
std::string WLSuggestionsAttribute(const std::vector<std::string>& keys);

// The hidden block 798 with radio buttons 800 (rename), 801 (a new customer) and 802
// (nothing), each with its hint 900-902.
void WLWriteCustomerQuestionBlock(LWebletForm& form);
// The page functions the block and its answer call (EnableCustomerPDL, DisableCustomerPDL,
// doOnClickSaveCustRadioDoNothing, UpdateCustSaveRadioOption, ShowCustomerSaveOptions).
extern const char* const kWLCustomerQuestionScript;

// The page functions of an editor whose buttons need only a date and valid lines
// (setOkButtons, testInput, generateRequestTax).
extern const char* const kWLDateAndLinesCheckScript;

enum class LWebCustomerChoice {
    kNoQuestion,   // the typed name needs no question
    kNewCustomer,  // 801: the typed name becomes a new customer, the stored one stays
    kRenamed,      // 800: the customer and everything naming it took the typed name
    kRenameFailed, // 800 failed; the message is shown
    kAsked,        // the answer shows the question; nothing is to be saved
};
// The customer question of a submit: none when the stored name is empty, equals the typed
// one or the typed name is a customer; else the radio button the form brings back decides,
// and with none the answer shows the block.
LWebCustomerChoice WLResolveCustomerChoice(LWebDialog& dialog, LProfile& business,
                                           const char* stored, const char* typed,
                                           size_t textSize = kLFixedBufferSize * 2);
// The answer that fills and shows the block for a stored and a typed name, each text cut
// to textSize bytes at a whole character.
void WLAskCustomerQuestion(LWebDialog& dialog, const char* stored, const char* typed,
                           size_t textSize = kLFixedBufferSize * 2);

// The totals under the lines as one row: "textst" (subtotal), "textsc" (shipping, when
// withShipping), "text1".. (the tax lines, rows up to the business's number of taxes)
// and "textt" (the total); an empty text is hidden.
void WLWriteTotalsRows(LWebDialog& dialog, LProfile& business, const LWebTotals& totals,
                       bool withShipping);

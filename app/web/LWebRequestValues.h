#pragma once
// What the download, job and dialog handlers take from a request or its session, checked
// before it is used: session values made of several fields, record keys, numbers and
// dates. A value that fails answers a page that says so (404), never a closed connection.

#include "llib/gen/LHashTable.h"
#include "llib/web/LWebletForm.h"

#include <string>
#include <vector>

// The hidden field in which a form names the invoices it was drawn with (comma-separated),
// so that one deleted since is told apart from a key that never named an invoice.
inline constexpr const char* kWLShownInvoicesField = "showninvoices";
// Whether the posted form was drawn with the invoice of that key (kWLShownInvoicesField).
bool WLFormShowedInvoice(const LWebletForm& form, const std::string& key);

// The longest record key a request may name.
inline constexpr size_t kWLMaxKeyBytes = 259;

// Whether text is "name=value&..." in valid percent-encoding (every "%" followed by two
// hex digits).
bool WLIsValidPercentEncoding(const char* text);
// The session value name parsed into values; false when it is missing or not valid
// percent-encoding. A "profile" inside is dropped: the business is the session's.
bool WLReadSessionValues(const LWebletForm& form, const char* name,
                         LHashTableTemplate<char>& values);
// Stores values as the session value name, every name and value percent-encoded.
void WLStoreSessionValues(LWebletForm& form, const char* name,
                          const LHashTableTemplate<char>& values);

// A new once-only form id (LPaymentNewFormId), remembered in the session as one it was
// issued (the latest kWLIssuedFormIds of them); empty without a session.
inline constexpr size_t kWLIssuedFormIds = 64;
std::string WLIssueFormId(LWebletForm& form);
// Whether the session was issued id: a forged id, or another session's, is not.
bool WLFormIdIssued(const LWebletForm& form, const std::string& id);

// A key a request may name: 1 to 259 bytes.
bool WLIsRequestKey(const char* key);
// The request's key parameter when it may name a record (1 to 259 bytes, no NUL in the
// request's parameters); false otherwise.
bool WLRequestKey(const LWebletForm& form, const char* name, const char** key);
// A whole decimal number within [low, high]; false for anything else.
bool WLParseNumberInRange(const char* text, long long low, long long high, long long& value);
// The index a dialog pull-down's value names ("%d$text"), or fallback when it names none of
// count entries.
int WLPullDownIndex(const char* value, int count, int fallback);
// The entry of entries that a pull-down's value ("%d$text") names by its text. The list may
// have changed since the page was drawn, so the index decides nothing; -1 for a value
// without "$" or a text that names no entry.
int WLPullDownEntry(const char* value, const std::vector<std::string>& entries);
// The answer to a pull-down value that names nothing the list offers.
inline constexpr const char* kWLBadChoiceText = "一覧から選択してください。";
// A real date "YYYY-MM-DD" from 1970 on.
bool WLIsRealDate(const char* text);

// A page that a phone can read holding message and a link back to the main page, answered
// with status ("403 Forbidden").
void WLAnswerMessagePage(LWebletForm& form, const char* status, const char* message);
// 404 with a page saying that the thing asked for is not there.
void WLAnswerNotFound(LWebletForm& form);
// 500 with a page holding message.
void WLAnswerServerError(LWebletForm& form, const char* message);

#pragma once
// How many e-mails an account may send from the browser: 20 in any hour, counted once
// for every kind of browser mail (documents, statements), so that a browser session
// cannot make the business's mail account a relay.

inline constexpr int kWLEmailSendsPerHour = 20;

// Counts one send of the account (its key) when it is under the limit; false, counting
// nothing, when it has sent kWLEmailSendsPerHour in the last hour (by the program's clock).
bool WLTakeEmailSend(const char* account);
// The message of a refusal.
inline constexpr const char* kWLEmailLimitText =
    "1時間に送信できる電子メールの数（20通）を超えました。しばらくしてからもう一度お試しください。";

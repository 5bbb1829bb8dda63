#pragma once
// Behaviours that exist in two forms: each installation picks one form at random the
// first time it asks and keeps it in the user setting "Software"/"SVar", a text of the
// chosen tokens one after another.

// True when the installation uses the form of onToken: answered from the record when it
// holds either token (onToken first), otherwise decided by a random bit whose token is
// appended to the record.
bool LSVariantApp(const char* onToken, const char* offToken);

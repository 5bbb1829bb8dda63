#pragma once
// The customers' addresses and contact details as a CSV file for a word processor's mail
// merge: a header row, then one row per customer in the order given. Every cell is
// written as the customer typed it (the file is meant for mail merge, not a spreadsheet).

#include <string>
#include <vector>

class LProfile;

// Creates or empties path under an exclusive lock (waited for up to a second) and writes
// the file, after the UTF-8 byte-order mark when the business option CSVBOMIncluded is
// set. False, with the file left as it was, when it cannot be opened or locked; false
// too when a write fails. A customer without record gets a row of its key alone.
bool LCustomerMailMergeExport(LProfile& business, const std::vector<std::string>& customers,
                              const char* path);

#pragma once
// Counts stored in a record (its lines, its tax slots) come from files that imports, web
// pages and sync can write. Every reader bounds them by the numbered fields the record
// really holds, so that a stored count of two billion costs nothing.

#include <cstddef>

class LRecord;

// The name prefix, number, suffix written into out (size bytes, cut to fit), as "%s%d%s"
// would write it: field names are made for every line of every record read.
void LNumberedFieldName(char* out, size_t size, const char* prefix, long long number,
                        const char* suffix);

// The highest n of a visible field named prefix followed by the decimal number n (and,
// unless numberEndsName, anything after it); 0 when there is none.
int LHighestNumberedField(const LRecord& record, const char* prefix, bool numberEndsName);

// A count of numbered fields read from the record, no larger than the number of fields
// the record holds (so that fields beyond those still count, as the printouts measure
// them, while a hostile count costs nothing); 0 for a negative count.
int LRecordCountWithinFields(const LRecord& record, int count);

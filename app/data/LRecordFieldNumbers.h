#pragma once
// Counts stored in a record (its lines, its tax slots) come from files that imports, web
// pages and sync can write. Every reader bounds them by the numbered fields the record
// really holds, so that a stored count of two billion costs nothing.

class LRecord;

// The highest n of a visible field named prefix followed by the decimal number n (and,
// unless numberEndsName, anything after it); 0 when there is none.
int LHighestNumberedField(const LRecord& record, const char* prefix, bool numberEndsName);

// A count of numbered fields read from the record, no larger than the number of fields
// the record holds (so that fields beyond those still count, as the printouts measure
// them, while a hostile count costs nothing); 0 for a negative count.
int LRecordCountWithinFields(const LRecord& record, int count);

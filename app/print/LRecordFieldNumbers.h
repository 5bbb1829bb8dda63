#pragma once
// Counts stored in a record (its lines, its tax slots) come from files that imports, web
// pages and sync can write. A printout bounds them by the numbered fields the record
// really holds, so that a stored count of two billion costs nothing.

class LRecord;

// The highest n of a visible field named prefix followed by the decimal number n (and,
// unless numberEndsName, anything after it); 0 when there is none.
int LHighestNumberedField(const LRecord& record, const char* prefix, bool numberEndsName);

#pragma once
// A date typed into a date field, read whole: the numbers typed, in the order the field
// shows year, month and day, make the date, or the text is refused. It is never moved to
// another date (a 30 February is no 3 February and no 2 March).

enum class LDatePart { kYear, kMonth, kDay };

struct LCalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Whether the date is in the Gregorian calendar, years 1 to 9999.
bool LCalendarDateExists(const LCalendarDate& date);

// Reads text as the field takes it: three numbers are the year, month and day in the field's
// order; two the month and day in their order, the year kept; one the part that was
// selected; eight digits without separators the three parts whole (the year with four). Any
// other character than digits separates numbers; a year of one or two digits is of this
// century. The rest comes from shown, the field's date. False for any other text and for a
// date that does not exist.
bool LTypedDateRead(const char* text, const LDatePart (&order)[3], LDatePart selected,
                    const LCalendarDate& shown, LCalendarDate& out);

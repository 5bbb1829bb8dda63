#pragma once
// The filter bar settings of a record list, kept in the business's Misc/Options record
// under the list's name ("InvoiceListFilterPeriod", "InvoiceListFilterDateStart",
// "InvoiceListFilterDateEnd", "InvoiceListFilterType"), so every user of the business
// sees the last filter; and the day range a period stands for.

#include "app/data/LBusinessDates.h"

#include <string>

class LBusinessStore;

struct LListFilter {
    ListFilterPeriodTypes period = kLListFilterPeriodAll;
    // The chosen dates ("%.4d-%.2d-%.2d"), used by the period "日にちを指定".
    std::string dateStart;
    std::string dateEnd;
    // The text of the chosen type; empty when none was chosen yet.
    std::string type;
};

// A stored period outside the list reads as "全て".
void LListFilterRead(const LBusinessStore& business, const char* listName, LListFilter& filter);
void LListFilterStorePeriod(const LBusinessStore& business, const char* listName,
                            ListFilterPeriodTypes period);
// A chosen date also makes the period "日にちを指定".
void LListFilterStoreDates(const LBusinessStore& business, const char* listName,
                           const char* dateStart, const char* dateEnd);
void LListFilterStoreType(const LBusinessStore& business, const char* listName, const char* type);
// The chosen customer ("<List>FilterCustomer"), as the customer pull-down's text.
void LListFilterStoreCustomer(const LBusinessStore& business, const char* listName,
                              const char* customer);

// The first and last day ("%.4d-%.2d-%.2d") the filter shows; false for "全て", which
// filters nothing. "日にちを指定" without two readable dates gives today.
bool LListFilterGetDays(const LListFilter& filter, std::string& first, std::string& last);

// Whether a stored date text is a real day from first to last inclusive; a date that
// cannot be read is in no range.
bool LListFilterDayInRange(const char* date, const std::string& first, const std::string& last);

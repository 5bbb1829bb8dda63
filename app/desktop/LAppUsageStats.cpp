/*
 * Accepts a report of success and does nothing with it.
 */
#include "app/desktop/LAppUsageStats.h"

void LAppUsageStatsSuccess(const char*) {}

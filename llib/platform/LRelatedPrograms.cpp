/*
 * Counts calls in a shared setting until it reaches 4 and answers false each time, because the
 * offer also needs a count of programs that is 0 here.
 */
#include "llib/platform/LRelatedPrograms.h"

#include "llib/gen/LSharedSettings.h"

#include <string>

namespace {

// The maker's related programs this platform could install: none.
constexpr int kRelatedProgramsNotInstalled = 0;
constexpr int kOfferAtClose = 3;

} // namespace

bool LCheckRelatedPrograms() {
    const int runs = LSharedSettingGet<int>("Settings", "RelatedRuns", 0);
    if (runs < 0 || runs > kOfferAtClose)
        return false;
    // With 3 stored this writes 4, and the range test above then ends later calls without writing.
    LSharedSettingSetString("Settings", "RelatedRuns", std::to_string(runs + 1).c_str());
    return runs == kOfferAtClose && kRelatedProgramsNotInstalled > 0;
}

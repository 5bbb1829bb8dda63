#pragma once
// A restore replaces the data under the pages and sheets that were open on it: each holds the
// revision of a record as it was before, and a restored record can carry that same revision
// with other contents (a backup of another history). What the data holds is read before the
// exchange; after it every restored record of the lists that editors open that replaced a
// file of other contents takes a revision above all those read, so that each save of a page
// opened before on those contents is refused as stale. A record restored as it was, or where
// none was stored, stays as it is.

#include <map>
#include <string>

struct LRestoredRevisionsBefore {
    // The highest revision of a record of those lists; 0 when there is none.
    long long highest = 0;
    // The digest of each of their files by its path.
    std::map<std::string, std::string> digests;
};

// Of every business of the shared data folder.
LRestoredRevisionsBefore LRestoredRevisionsRead();

// Every record of those lists in every business whose file replaced one of other contents
// and whose revision is not above the highest before takes that highest + 1 (one that cannot
// be written keeps its own, with a line in the day log).
void LRestoredRevisionsRaise(const LRestoredRevisionsBefore& before);

#pragma once
// What the option records of a business (its "Misc" list) held at one moment, with the
// image files they named, so that a change of several of them that fails part way (the
// settings sheet's save, its pages one after another) leaves the business as it was: each
// record changed since gets its fields back, one made since goes, an image file named then
// that is gone is written again, and one of the images folder that the records name now
// but did not name then (a copy the undone change made) goes.

#include "app/data/LProfile.h"
#include "app/data/LRecordListSnapshot.h"

#include <map>
#include <set>
#include <string>

class LOptionRecordsSnapshot {
public:
    explicit LOptionRecordsSnapshot(const LProfile& business);

    // False when a record or an image could not be written back (the others are). The
    // digits of the currency and the statement minimum stay as they are when a change of the
    // digits ended since: every amount was rescaled with them.
    bool Restore() const;

private:
    bool DigitsChangedSince(const LFileStoreListBase& records) const;

    const LProfile& m_business;
    LRecordListSnapshot m_records;
    // The files of the images folder the records named.
    std::set<std::string> m_named;
    // Image path to its bytes.
    std::map<std::string, std::string> m_images;
};

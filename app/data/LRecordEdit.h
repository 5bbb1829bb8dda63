#pragma once
// The save of a record that a sheet or a page opened to edit (a customer, an item, a
// recurring template's schedule). The save claims the record, and the key it is saved
// under when that differs, with the claims every other change of the list takes (a
// customer's is the one a payment takes, LDocumentClaim.h), in key order, from before its
// first read to its last write, and goes on only while the record is as the editor opened
// it.
//
// The version an editor holds is the record's "Revision", which every change of what an
// editor edits moves on (the editors' saves, imports, the tax list's renumbering). A payment or a
// recording that rewrites a customer's balance facts or an item's stock changes nothing an editor
// edits, so it makes no editor's save stale; the save in turn writes only its own fields over the
// record as stored (the store merges field by field), so it never writes those figures back.

#include "app/data/LDocumentClaim.h"

#include <optional>
#include <string>

class LProfile;

class LRecordEdit {
public:
    // key: the record opened (empty: a new one); savedKey: the key the save gives it.
    LRecordEdit(const LProfile& business, const char* list, const char* key, const char* savedKey);

    // kCurrent when the record is as the editor opened it (a new record, or one that was
    // not stored when the editor opened it: always, its key is made exclusively), kBusy
    // when a claim was not had in time.
    LClaimState Check(const LDocumentVersion& opened) const;
    // After the save's writes: the record, under the key it has now, one revision up; now
    // receives the version the editor holds from then on.
    bool Advance(const char* key, LDocumentVersion* now = nullptr);

private:
    // The claim of key, -1 when it has none.
    int IndexOf(const std::string& key) const;

    std::string m_key;
    // In key order; an empty key is not claimed.
    std::string m_keys[2];
    std::optional<LDocumentClaim> m_claims[2];
};

// The version of the record of key in list as an editor opens it now; revision -1 when
// there is none (a sheet opened on a name that no record holds yet saves it as new).
LDocumentVersion LRecordEditVersionOf(const LProfile& business, const char* list, const char* key);

#pragma once
// What the lists read of a list folder's records, kept between requests in one cache the
// process's threads share (llib/gen/LFolderSnapshotCache.h): each value is made again once
// any process created, saved, renamed or removed a record of its folders, so a list never
// shows a stale record. Staged lists are read afresh every time.

#include "app/data/LKeptRecordFacts.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LFolderSnapshotCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LBusinessStore;

// The one cache of the process.
LFolderSnapshotCache& LListSnapshotCache();

// make()'s value for lists, or the one kept while none of the lists' folders changed; kind
// names the value's type and what it holds of each record.
template <class T, class Make>
std::shared_ptr<const T> LListSnapshot(const std::vector<const LFileStoreListBase*>& lists,
                                       const std::string& kind, Make&& make);

// The same, make(marks) given the folders' change marks as LFolderSnapshotCache::GetMarked
// gives them (none for a staged list).
template <class T, class Make>
std::shared_ptr<const T> LListSnapshotMarked(const std::vector<const LFileStoreListBase*>& lists,
                                             const std::string& kind, Make&& make);

// What is kept of each customer for the lists, the editors' choices and the mail links.
struct LCustomerFacts {
    std::string email;
    // "Active", true when missing.
    bool active = true;
};
// Every customer's facts in its keys' byte order, kept under one kind whoever asks, so that
// a changed customer is read once for every answer; serial names the answer's content (a
// later answer with the same serial holds the same facts). A staged business's customers
// are walked, in the walk's order.
LKeptRecordsChanges<LCustomerFacts> LCustomerKeptFacts(const LBusinessStore& business);

// The customers in their keys' byte order, with their facts, staged ones too; never changed
// once given.
struct LCustomerContacts {
    std::shared_ptr<const LKeptRecords<LCustomerFacts>> customers;
    uint64_t serial = 0;
    // Names the customers' keys alone: the same while customers were only written in their
    // places (a balance, an address), since an answer with the same keys serial.
    uint64_t keysSerial = 0;

    // The customer's e-mail address, empty when it has none or is no customer.
    const std::string& Email(const std::string& key) const;
};
LCustomerContacts LListCustomerContacts(const LBusinessStore& business);

template <class T, class Make>
std::shared_ptr<const T> LListSnapshot(const std::vector<const LFileStoreListBase*>& lists,
                                       const std::string& kind, Make&& make) {
    return LListSnapshotMarked<T>(
        lists, kind, [&make](const std::vector<LFolderChangeMark>&) { return make(); });
}

template <class T, class Make>
std::shared_ptr<const T> LListSnapshotMarked(const std::vector<const LFileStoreListBase*>& lists,
                                             const std::string& kind, Make&& make) {
    std::string name = kind;
    std::vector<std::string> folders;
    for (const LFileStoreListBase* list : lists) {
        if (list->IsStaged())
            return make(std::vector<LFolderChangeMark>()).value;
        name += "\n";
        name += list->GetListFolder();
        folders.emplace_back(list->GetListFolder());
    }
    // A list never written has no folder and no records; the folder's making changes the
    // value's marks.
    return LListSnapshotCache().GetMarked<T>(name, folders, make, true);
}

#include "app/data/LQVDraftOwner.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LListRowTexts.h"
#include "app/data/LSalesListRows.h"
#include "llib/gen/LCharsets.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using tallion_test::DocumentTest;
using Keys = std::set<std::string>;

class LQVDraftOwnerTest : public DocumentTest {
protected:
    // An editor process that reserves a draft as the editors do, optionally saves it, and
    // is killed while it edits.
    void EditorDies(const std::function<bool(LProfile&, LQVItemCollectionRecord&)>& create,
                    bool saved) {
        std::mt19937 random(1);
        ASSERT_TRUE(tallion_test::KillWriterDuringItsWork(random, 1000, [&](int step) {
            if (step > 0) {
                pause();
                return false;
            }
            LInvoice draft;
            if (!create(Profile(), draft))
                _exit(1);
            draft.SetString("Customer", "");
            if (saved) {
                draft.SetString("Customer", "山田商店");
                draft.SetString("Date", "2026-03-13");
            }
            return draft.Flush();
        }));
    }
    Keys StoredKeys(const LFileStoreListBase& list) {
        Keys keys;
        for (const std::string& name : tallion_test::ListFolder(list.GetListFolder()))
            keys.insert(name.substr(0, name.size() - 4));
        return keys;
    }
    Keys ListedInvoiceDrafts() {
        LInvoiceListQuery query;
        query.types = kLInvoiceTypesDrafts;
        Keys keys;
        for (const LInvoiceListRow& row : LInvoiceListQueryRows(Profile(), query).rows)
            keys.insert(row.key);
        return keys;
    }
    Keys ListedOrderDrafts() {
        LOrderListQuery query;
        query.filter.type = szaListTypes[kLListTypeDrafts];
        Keys keys;
        for (const LSalesListRow& row : LOrderListQueryRows(Profile(), query).rows)
            keys.insert(row.key);
        return keys;
    }
    bool HasOwnerFile(const LFileStoreListBase& list, const std::string& key) {
        return std::filesystem::exists(std::string(list.GetListFolder()) + "/." + key + ".owner");
    }
};

auto createInvoiceDraft = [](LProfile& profile, LQVItemCollectionRecord& draft) {
    return LInvoiceCreateDraft(profile, static_cast<LInvoice&>(draft));
};

// Drafts reserved by editors that died before saving them are never listed and go when
// the business is opened; the draft of a living editor, a saved draft and the owner file
// of the living editor stay. Only the saved draft is listed: the living editor's has no
// date and no customer yet.
TEST_F(LQVDraftOwnerTest, DraftsOfDeadEditorsAreNeitherListedNorKept) {
    const LFileStoreListBase& invoices = Profile().GetInvoicesDrafts();
    const LFileStoreListBase& orders = Profile().GetOrdersDrafts();
    EditorDies(createInvoiceDraft, false);
    const Keys deadUnsaved = StoredKeys(invoices);
    EditorDies(createInvoiceDraft, true);
    Keys deadSaved = StoredKeys(invoices);
    for (const std::string& key : deadUnsaved)
        deadSaved.erase(key);
    EditorDies(
        [](LProfile& profile, LQVItemCollectionRecord&) {
            LOrder order;
            return LOrderCreateDraft(profile, order);
        },
        false);
    ASSERT_EQ(deadUnsaved.size(), 1u);
    ASSERT_EQ(deadSaved.size(), 1u);
    ASSERT_EQ(StoredKeys(orders).size(), 1u);
    // A draft of this process's editor, and an unsaved one left before owners were kept.
    LInvoice living;
    ASSERT_TRUE(LInvoiceCreateDraft(Profile(), living));
    const std::string livingKey = living.GetPrimaryKey();
    MakeRecord("InvoicesDrafts", "DFT90", {{"Customer", "山田商店"}});

    const Keys kept = {livingKey, *deadSaved.begin()};
    const Keys listed = {*deadSaved.begin()};
    EXPECT_EQ(ListedInvoiceDrafts(), listed);
    EXPECT_TRUE(ListedOrderDrafts().empty());

    EXPECT_EQ(LQVRemoveAbandonedDrafts(Profile()), 3);
    EXPECT_EQ(StoredKeys(invoices), kept);
    EXPECT_TRUE(StoredKeys(orders).empty());
    EXPECT_TRUE(HasOwnerFile(invoices, livingKey));
    for (const std::string& key : {*deadUnsaved.begin(), *deadSaved.begin()})
        EXPECT_FALSE(HasOwnerFile(invoices, key)) << key;
    EXPECT_EQ(ListedInvoiceDrafts(), listed);

    // Saved, the living editor's draft no longer needs its owner, and is listed.
    living.SetString("Date", "2026-03-13");
    living.SetString("Customer", "田中工業");
    ASSERT_TRUE(living.Flush());
    EXPECT_EQ(ListedInvoiceDrafts(), kept);
    LInvoice next;
    ASSERT_TRUE(LInvoiceCreateDraft(Profile(), next));
    EXPECT_FALSE(HasOwnerFile(invoices, livingKey));
    EXPECT_TRUE(HasOwnerFile(invoices, next.GetPrimaryKey()));
}

// A business whose drafts folder is missing (copied without its empty folders) still
// takes a new draft: holding it makes the folder, as saving one would.
TEST_F(LQVDraftOwnerTest, ANewDraftMakesAMissingDraftsFolder) {
    const LFileStoreListBase& invoices = Profile().GetInvoicesDrafts();
    ASSERT_TRUE(std::filesystem::remove(invoices.GetListFolder()));
    LInvoice draft;
    ASSERT_TRUE(LInvoiceCreateDraft(Profile(), draft));
    EXPECT_TRUE(HasOwnerFile(invoices, draft.GetPrimaryKey()));
    EXPECT_EQ(StoredKeys(invoices), Keys{draft.GetPrimaryKey()});
}

} // namespace

namespace {

// A draft's owner file goes with the draft, whoever deletes it and however: the editor that
// holds it, recording, or a process that never held it. A browser's working copy is no
// draft to list.
TEST_F(LQVDraftOwnerTest, OwnerFilesGoWithTheirDrafts) {
    const LFileStoreListBase& invoices = Profile().GetInvoicesDrafts();
    const auto saved = [&](LInvoice& draft) {
        EXPECT_TRUE(LInvoiceCreateDraft(Profile(), draft));
        draft.SetString("Customer", "山田商店");
        draft.SetString("Date", "2026-03-13");
        EXPECT_TRUE(draft.Flush());
        EXPECT_TRUE(HasOwnerFile(invoices, draft.GetPrimaryKey()));
        return std::string(draft.GetPrimaryKey());
    };
    LInvoice deleted, recorded;
    const std::string deletedKey = saved(deleted);
    const std::string recordedKey = saved(recorded);
    deleted.Invalidate();
    recorded.Invalidate();
    EXPECT_TRUE(LQVDeleteDraft(invoices, deletedKey.c_str()));
    char key[kLFixedBufferSize];
    utf8strlcpy(key, recordedKey.c_str(), sizeof key);
    ASSERT_TRUE(LInvoiceRecord(Profile(), key, false, "", false));
    // An owner file left by a process that is gone.
    MakeRecord("InvoicesDrafts", "DFT70", {{"Customer", "山田商店"}});
    std::ofstream(std::string(invoices.GetListFolder()) + "/.DFT70.owner").close();
    EXPECT_TRUE(LQVDeleteDraft(invoices, "DFT70"));
    EXPECT_FALSE(LQVDeleteDraft(invoices, "DFT70"));
    // Hidden files included.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(invoices.GetListFolder()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});

    MakeRecord("InvoicesDrafts", "DFT71",
               {{"Customer", "山田商店"}, {"Date", "2026-03-13"}, {kLQVWorkingCopyField, "t"}});
    EXPECT_TRUE(ListedInvoiceDrafts().empty());
}

} // namespace

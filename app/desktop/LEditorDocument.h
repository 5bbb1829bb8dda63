#pragma once
// The stored document a desktop editor works on, and the claim each of its saves takes.
// The editor remembers where the document lies and its version when it opens it (and
// after each of its saves); a save over it claims it from its first read to its last
// write, writes nothing when someone else changed or deleted it since or when the
// currency digits its amounts were made in changed (the operator is told and the form
// stays as typed), and puts its revision one up after the writes, so that another
// editor's copy of it is stale from then on and this editor may save again.

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentClaim.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileUserWait.h"

#include <functional>
#include <optional>
#include <string>

class LProfile;
class QWidget;

class LEditorDocument {
public:
    LEditorDocument(LProfile& business, LQVDocumentType type);

    // The document of key as it is stored now: the list of the type that holds it and
    // its version. A key no list holds is remembered as gone.
    void Remember(const char* key);
    // A new draft of the type for customer, written at once and remembered; key
    // (kLFixedBufferSize bytes) receives its key.
    bool CreateDraft(const char* customer, char* key);
    // The same for an editor of a new document before its window opens: an editor without
    // its draft could not record, so when none could be made (its counter held elsewhere)
    // the operator is told over parent that the data is busy, and the editor does not open.
    bool CreateDraftOrTell(QWidget* parent, const char* customer, char* key);
    // After one change that the operator made from this editor through another window (a
    // credit note applied): the stored document one revision past the one held is held from
    // then on. A document that someone else changed too stays as held, and its next save is
    // refused.
    void TakeOwnChange();
    // The name of the document's kind in messages ("請求書").
    const char* KindName() const;

    // One save of the form into the remembered document under its claim: open binds the
    // document of key, write writes the form into it (a draft marked as one when
    // markDraft). False when the save was refused (the operator told over parent) or not
    // written.
    template <class Document>
    bool SaveClaimed(QWidget* parent, const char* key,
                     bool (*open)(LProfile&, Document&, const char*),
                     const std::function<bool(Document&)>& write, bool markDraft);
    // The form saved as a new draft of the type, marked as one, which is remembered from
    // then on; key (kLFixedBufferSize bytes) receives its key. The document the editor had
    // stays as it is.
    template <class Document>
    bool SaveAsNewDraft(char* key, const std::function<bool(Document&)>& write);

private:
    friend class LEditorDocumentSave;

    LProfile* m_pBusiness;
    LQVDocumentType m_type;
    std::string m_list;
    std::string m_key;
    LDocumentVersion m_version;
};

// One save over the remembered document, claimed while this lives.
class LEditorDocumentSave {
public:
    // Claims the document, after its customer and the customer named (the one the form
    // gives it), and checks it against the version the editor remembers.
    explicit LEditorDocumentSave(LEditorDocument& document, const char* customer = "");
    LEditorDocumentSave(const LEditorDocumentSave&) = delete;
    LEditorDocumentSave& operator=(const LEditorDocumentSave&) = delete;

    LClaimState State() const { return m_state; }
    // Whether the save may write; when not, an alert over parent tells the operator why.
    // After a change of the currency digits the open business takes the new digits, so
    // that the document opened again shows its amounts right.
    bool Allowed(QWidget* parent);
    // After the save's last write: the document of key, wherever it lies now (a draft
    // recorded lies under its number), one revision up and remembered; the claim ends.
    void Done(const char* key);

private:
    LEditorDocument& m_document;
    std::optional<LClaimSet> m_claims;
    LClaimState m_state = LClaimState::kGone;
};

// Tells over parent that a change did not start: other changes of the document or of the
// business did not end in time, and nothing was changed.
void LTellDocumentBusy(QWidget* parent);
// After a recording of the editor's document that failed with its form kept: when a wait for
// data that another change held ran out since watch began, the operator is told over parent
// that the document is not recorded for that (kindName: "請求書").
void LTellRecordingBusy(QWidget* parent, const LFileWaitWatch& watch, const char* kindName);

template <class Document>
bool LEditorDocument::SaveClaimed(QWidget* parent, const char* key,
                                  bool (*open)(LProfile&, Document&, const char*),
                                  const std::function<bool(Document&)>& write, bool markDraft) {
    LEditorDocumentSave save(*this);
    if (!save.Allowed(parent))
        return false;
    Document document;
    if (!open(*m_pBusiness, document, key) || !write(document))
        return false;
    if (markDraft)
        document.SetString("IsDraft", "1");
    if (!document.Flush())
        return false;
    document.Invalidate();
    save.Done(key);
    return true;
}

template <class Document>
bool LEditorDocument::SaveAsNewDraft(char* key, const std::function<bool(Document&)>& write) {
    Document draft;
    if (!LQVCreateDraft(*m_pBusiness, draft, m_type))
        return false;
    utf8strlcpy(key, draft.GetPrimaryKey(), kLFixedBufferSize);
    if (!write(draft))
        return false;
    draft.SetString("IsDraft", "1");
    if (!draft.Flush())
        return false;
    draft.Invalidate();
    Remember(key);
    return true;
}

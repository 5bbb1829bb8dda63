#pragma once
// The template-thumbnail thread: renders a sample invoice in every invoice style
// template for the settings' template gallery, off the main thread. A run works on a
// profile of its own for the business's folder and keeps its sample invoice in that
// profile's in-memory storage, so the business's records and draft counter are never
// touched. Each run fills a slot set of its own and hands it over whole, under a mutex;
// the gallery keeps the set it was given for as long as it shows it.

#include "llib/gen/LString.h"
#include "llib/gen/LThread.h"
#include "llib/graphics/LGuiImage.h"

#include <cstdint>
#include <memory>
#include <mutex>

class LProfile;

// One gallery entry: its caption and its picture (null while the slot is empty).
struct TemplateThumbnail {
    char szName[kLFixedBufferSize] = {};
    std::unique_ptr<LGuiImage> pImage;
};

// The slots of one run: default template, customised style, then every other template.
struct TemplateThumbnails {
    std::unique_ptr<TemplateThumbnail[]> arThumbnails;
    uint64_t nThumbnailSlots = 0;
    uint64_t nThumbnails = 0;
};

inline constexpr int kTemplateThumbnailPageWidth = 595;
inline constexpr int kTemplateThumbnailPageHeight = 842;
inline constexpr int kTemplateThumbnailWidth = 105;
inline constexpr int kTemplateThumbnailHeight = 140;

class LoadTemplatesPreviewThread : public LThread {
public:
    // The body uses this object: it is stopped and waited for here.
    ~LoadTemplatesPreviewThread() override;

    // Set by the main window before the first start; only the business's folder is read,
    // when a run starts.
    LProfile* pProfile = nullptr;
    const LSignalObject* pGeneratedSignal = nullptr;

    // Resets the completion signal and starts a run unless one is going.
    void StartRun(int priority);
    // The slots of the last finished run; null before the first one.
    std::shared_ptr<const TemplateThumbnails> GetThumbnails() const;
    // Drops the slots (the gallery keeps a set it holds until it lets it go).
    void ReleaseThumbnails();

    // Renders the invoice of business in the style template into the next slot of set,
    // under the slot name; nothing when every slot is filled.
    static void PrintToBitmap(LProfile& business, TemplateThumbnails& set, const char* invoiceKey,
                              const char* slotName, const char* templateName);

protected:
    void ThreadFunction() override;

private:
    char m_szFolder[kLFixedBufferSize] = {};
    mutable std::mutex m_mutex;
    std::shared_ptr<const TemplateThumbnails> m_pThumbnails;
};

/*
 * Draws one sample invoice in a series of style templates and keeps the small pictures as a set
 * that other threads can pick up. StartRun copies the business folder and starts the thread.
 * ThreadFunction makes a temporary invoice, hands its key to PrintToBitmap for each slot, deletes
 * the invoice and publishes the set under m_mutex, with the signal last. A picture that cannot be
 * made is left out and the set is published all the same.
 */
#include "app/print/LoadTemplatesPreviewThread.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQVRecordPreviewInfoSet.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTotals.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LInvoiceTemplateList.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/graphics/LGuiBrush.h"
#include "llib/graphics/LImage.h"
#include "llib/graphics/LImagePainter.h"
#include "llib/graphics/TemplatePrintPreviewSurface.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr const char* kDefaultSlotName = kLDefaultStyleTemplateName;
// Four characters of three UTF-8 bytes each make 12 bytes, so the count in kCustomisedPrefixBytes
// has to change with this text.
constexpr const char* kCustomisedSlotName = "カスタム";
// Templates whose names begin with this are customised copies, shown by slot 1.
constexpr size_t kCustomisedPrefixBytes = 12;
constexpr uint64_t kFixedSlots = 2;

bool SkipsOwnSlot(const char* name) {
    return strcasecmp(name, kDefaultSlotName) == 0 ||
           strncasecmp(name, kCustomisedSlotName, kCustomisedPrefixBytes) == 0;
}

uint64_t CountTemplates(const LInvoiceTemplateList& templates) {
    uint64_t count = 0;
    LForEachRecord<LRecord>(templates, [&](LRecord&) {
        ++count;
        return true;
    });
    return count;
}

} // namespace

LoadTemplatesPreviewThread::~LoadTemplatesPreviewThread() {
    StopThreadNow();
}

void LoadTemplatesPreviewThread::StartRun(int priority) {
    // Returning first keeps m_szFolder unchanged while a running body may read it. Further down
    // the signal is reset before Start, since a reset after it could wipe out the signal of a
    // quick run.
    if (IsRunning())
        return;
    if (pProfile)
        utf8strlcpy(m_szFolder, pProfile->GetDatabaseName(), sizeof m_szFolder);
    if (pGeneratedSignal)
        pGeneratedSignal->Reset();
    Start(priority);
}

std::shared_ptr<const TemplateThumbnails> LoadTemplatesPreviewThread::GetThumbnails() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pThumbnails;
}

void LoadTemplatesPreviewThread::ReleaseThumbnails() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_pThumbnails.reset();
}

void LoadTemplatesPreviewThread::ThreadFunction() {
    const LInvoiceTemplateList templates;
    auto set = std::make_shared<TemplateThumbnails>();
    // The count includes templates that SkipsOwnSlot drops, so it is an upper limit: 5 templates
    // with 1 skipped give 7 slots, of which at most 6 are filled. nThumbnails tells how many are.
    set->nThumbnailSlots = CountTemplates(templates) + kFixedSlots;
    set->arThumbnails = std::make_unique<TemplateThumbnail[]>(set->nThumbnailSlots);
    LProfile business;
    business.SetDatabaseName(m_szFolder);
    LOptions options;
    LOptionRecordOpen(business, options);
    LInvoice invoice;
    if (LInvoiceCreateTemp(business, invoice)) {
        char key[kLFixedBufferSize];
        // Copied because the key is still needed to delete the stored record after the invoice
        // object is invalidated.
        utf8strlcpy(key, invoice.GetPrimaryKey(), sizeof key);
        LQVRecordPreviewInfoSet(business, options, invoice);
        LInvoiceSumTotals(business, invoice);
        // The printer data is given the invoice by its key, so contents and totals have to be
        // stored before the first picture.
        invoice.Flush();
        PrintToBitmap(business, *set, key, kDefaultSlotName, kDefaultSlotName);
        PrintToBitmap(business, *set, key, kCustomisedSlotName, kLCustomisedStyleTemplateName);
        LForEachRecord<LRecord>(templates, [&](LRecord& record) {
            char name[kLFixedBufferSize];
            record.GetString("Name", kLDefaultStyleTemplateName, name);
            if (!SkipsOwnSlot(name))
                PrintToBitmap(business, *set, key, name, name);
            return true;
        });
        invoice.Invalidate();
        business.GetInvoiceTempStorage().Delete(key);
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_pThumbnails = std::move(set);
    }
    // Set even when no invoice could be created, so that a waiter is not left hanging; it then
    // finds a set with nThumbnails 0.
    if (pGeneratedSignal)
        pGeneratedSignal->Set();
}

void LoadTemplatesPreviewThread::PrintToBitmap(LProfile& business, TemplateThumbnails& set,
                                               const char* invoiceKey, const char* slotName,
                                               const char* templateName) {
    if (set.nThumbnails >= set.nThumbnailSlots)
        return;
    LImageBuffer page;
    page.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, kTemplateThumbnailPageWidth,
                                        kTemplateThumbnailPageHeight, false));
    if (!page.IsReady())
        return;
    {
        LImageBufferPainter painter(page);
        TemplatePrintPreviewSurface surface(painter);
        LPaintSurface::FillRect(painter.context, LGuiSolidBrush(LGuiColor(255, 255, 255), 255), 0,
                                0, kTemplateThumbnailPageWidth, kTemplateThumbnailPageHeight);
        LInvoicePrinterData data(business, invoiceKey, templateName);
        PrintingFunction(surface, data);
        painter.Flush();
    }
    LImageBuffer thumbnail;
    LImage::Resize(page, thumbnail, kTemplateThumbnailWidth, kTemplateThumbnailHeight, true,
                   LImage::kResizeBicubic);
    auto image = std::make_unique<LGuiImage>();
    if (!image->SetFromImageBuffer(thumbnail, false))
        return;
    // The counter moves on only once a picture exists, so filled slots lie without gaps from index
    // 0 and a failed template takes none.
    TemplateThumbnail& slot = set.arThumbnails[set.nThumbnails++];
    slot.pImage = std::move(image);
    utf8strlcpy(slot.szName, slotName, sizeof slot.szName);
}

/*
 * Shows the invoice templates as a gallery of thumbnails and applies the chosen one to the
 * business's style at once. The gallery is filled from the main window's preview thread, and
 * m_entryTemplates runs parallel to it, turning a gallery index into a template name. Because a
 * click already changes the style, the name found at opening is kept so that Cancel can restore
 * that template. OK mainly brings gallery and style into agreement.
 */
#include "app/desktop/LInvoiceTemplatePage.h"

#include "app/data/LOptionFields.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/desktop/LInvoiceLayoutPage.h"
#include "app/desktop/LSettingsSheet.h"
#include "app/desktop/MainDialog.h"
#include "app/print/LInvoiceStyleCustomisation.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LoadTemplatesPreviewThread.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LWebPage.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// The thread's caption of the entry drawn with the customised template.
constexpr const char* kCustomisedCaption = "カスタム";
// The thumbnail's size in average character widths and heights.
constexpr float kThumbnailWidthChars = 13.12f;
constexpr float kThumbnailHeightChars = 8.23f;

} // namespace

LInvoiceTemplatePage::LInvoiceTemplatePage(LProfile& business, MainDialog*)
    : LEmbeddedPage(false, true, false), m_business(business) {}

// Called while this class is still whole, so that a virtual call made by Destroy can reach
// DestroyDialog below; from the base destructor it could not.
LInvoiceTemplatePage::~LInvoiceTemplatePage() {
    Destroy();
}

void LInvoiceTemplatePage::InitDialog() {
    LEmbeddedPage::InitDialog();
    {
        // A style without colours takes the default template's, saved with it.
        LInvoiceStyleOptions style;
        LInvoiceStyleOpen(m_business, style);
    }
    ISLInit(kIdTemplateGallery);
    HandleISLClick(kIdTemplateGallery, kCmTemplateGalleryClicked);
    AddThumbnails();
    LInvoiceStyleEnsureCustomisedTemplate();
    // Read before any template is applied below, since CmCancel restores by this name.
    LInvoiceStyleGetName(m_business, m_szOpenedName);
    // The customised style is the business's own edit: shown, not replaced by the shared
    // template of that name, which another business may have changed since.
    const bool customised = strcmp(m_szOpenedName, kLCustomisedStyleTemplateName) == 0;
    // A style without a name starts on the first entry. A name missing from the gallery gives -1,
    // and for a style that isn't customised the next step then falls back to entry 0.
    SelectEntry(m_szOpenedName[0] ? FindEntry(m_szOpenedName) : 0);
    if (!customised)
        SetControlsBySelectedTemplate();
}

void LInvoiceTemplatePage::AddThumbnails() {
    // The thread of the main window draws them; the page waits for a run under way.
    LoadTemplatesPreviewThread& thread = MainDialog::templatesPreviewLoadThread;
    // The wait has a time limit, so the page opens even if the run takes longer.
    if (thread.IsRunning())
        MainDialog::soTemplatesPreviewGenerated.WaitSignal(kTemplateThumbnailsWaitMs);
    m_pThumbnails = thread.GetThumbnails();
    // Without thumbnails the gallery and m_entryTemplates both stay empty, and the later steps
    // leave the style alone.
    if (!m_pThumbnails)
        return;
    // Scaled by the font: at an average character width of 7 pixels, 13.12 * 7 = 91.84 gives 92.
    const int width = int(std::lround(kThumbnailWidthChars * fCharWidthPixels));
    const int height = int(std::lround(kThumbnailHeightChars * fCharHeightPixels));
    for (uint64_t i = 0; i < m_pThumbnails->nThumbnails; ++i) {
        const TemplateThumbnail& slot = m_pThumbnails->arThumbnails[i];
        // A slot without a picture gets no entry, so gallery indexes can differ from slot indexes.
        if (!slot.pImage)
            continue;
        LGuiJPG picture;
        picture.image.CreateFromCGImage(slot.pImage->image.GetPlatformImage(), nullptr);
        ISLAddWithBitmap(kIdTemplateGallery, slot.szName, picture, 0, width, height, -1);
        // Added in the same pass as the gallery entry to keep the indexes equal. The customised
        // entry is stored under its template name, not its caption, because lookups and applying
        // go by template name.
        m_entryTemplates.emplace_back(strcmp(slot.szName, kCustomisedCaption) == 0
                                          ? kLCustomisedStyleTemplateName
                                          : slot.szName);
    }
}

// Ignores ASCII case; -1 when the gallery has no such template.
int LInvoiceTemplatePage::FindEntry(const char* templateName) const {
    for (size_t i = 0; i < m_entryTemplates.size(); ++i)
        if (strcasecmp(m_entryTemplates[i].c_str(), templateName) == 0)
            return int(i);
    return -1;
}

void LInvoiceTemplatePage::SelectEntry(int index) {
    ISLSetCurSel(kIdTemplateGallery, index);
    if (index >= 0)
        ISLEnsureVisible(kIdTemplateGallery, index);
}

// Applies the selected entry to the style at once. Without a valid selection it takes the first
// entry, so calling this on a customised style would replace the operator's own edits; InitDialog
// and Activate check for that first.
void LInvoiceTemplatePage::SetControlsBySelectedTemplate() {
    int selected = ISLGetCurSel(kIdTemplateGallery);
    if (selected < 0 || size_t(selected) >= m_entryTemplates.size()) {
        if (m_entryTemplates.empty())
            return;
        selected = 0;
        SelectEntry(selected);
    }
    // A template gone from the store leaves the style as it is.
    LInvoiceStyleApplyTemplate(m_business, m_entryTemplates[size_t(selected)].c_str());
}

// Another page may have customised the style meanwhile, so the gallery then follows the style
// instead of applying its own selection over it.
void LInvoiceTemplatePage::Activate() {
    if (LInvoiceStyleIsCustomised(m_business))
        SelectEntry(FindEntry(kLCustomisedStyleTemplateName));
    else
        SetControlsBySelectedTemplate();
}

bool LInvoiceTemplatePage::CmOk() {
    char stored[kLFixedBufferSize];
    LInvoiceStyleGetName(m_business, stored);
    const int selected = ISLGetCurSel(kIdTemplateGallery);
    const char* shown = selected >= 0 && size_t(selected) < m_entryTemplates.size()
                            ? m_entryTemplates[size_t(selected)].c_str()
                            : "";
    // Also ends the case where both are empty, so past the next check the shown name is never
    // empty.
    if (strcasecmp(stored, shown) == 0)
        return true;
    // When the two disagree, the stored style wins and only the gallery selection moves; a stored
    // name without an entry clears it.
    if (stored[0]) {
        SelectEntry(FindEntry(stored));
        return true;
    }
    // Only a style without a name gets here and takes the name of the shown entry.
    LRecord style;
    LOptionRecordOpen(m_business, style, kLInvoiceStyleOptionsRecord);
    style.SetString("Name", shown);
    return true;
}

bool LInvoiceTemplatePage::CmCancel() {
    // A name with no template under it as key restores nothing.
    LInvoiceStyleRestoreTemplate(m_business, m_szOpenedName);
    return true;
}

void LInvoiceTemplatePage::DestroyDialog() {
    // The gallery is released first, while the base class still has the dialog up.
    ISLDestroy(kIdTemplateGallery);
    LEmbeddedPage::DestroyDialog();
}

void LInvoiceTemplatePage::CmPreview() {
    if (LInvoiceSettingsPromptSave(m_business, hWindow))
        PostParentCommand(kCmSettingsPreview);
}

void LInvoiceTemplatePage::Command(int id, int detail) {
    switch (id) {
    case kCmTemplateGalleryClicked:
        // A click takes effect immediately, without waiting for OK.
        SetControlsBySelectedTemplate();
        break;
    case kIdTemplatePreview:
        CmPreview();
        break;
    default:
        LEmbeddedPage::Command(id, detail);
    }
}

void LInvoiceTemplatePage::CmHelp() {
    LOpenHelpPage(hWindow, "invoicestyle");
}

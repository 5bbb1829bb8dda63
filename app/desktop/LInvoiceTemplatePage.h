#pragma once
// The settings page "テンプレート" under "請求書": a gallery of the style templates drawn
// on a sample invoice. A click copies the template into the business's style at once;
// the sheet's Cancel restores the template in use when the page was loaded.

#include "llib/gen/LString.h"
#include "llib/qt/LEmbeddedWindow.h"

#include <memory>
#include <string>
#include <vector>

class LProfile;
class MainDialog;
struct TemplateThumbnails;

inline constexpr int kIdTemplateGallery = 10002;
inline constexpr int kIdTemplatePreview = 10003;
// Sent by the gallery when an entry is clicked.
inline constexpr int kCmTemplateGalleryClicked = 1009;
// How long the page waits for the thumbnails being drawn.
inline constexpr unsigned kTemplateThumbnailsWaitMs = 6000;

class LInvoiceTemplatePage : public LEmbeddedPage {
public:
    // The gallery's pictures come from the main window's thumbnail thread, one for the
    // program; a sheet opened without the main window shows them all the same.
    LInvoiceTemplatePage(LProfile& business, MainDialog* mainWindow);
    ~LInvoiceTemplatePage() override;

    void InitDialog() override;
    void DestroyDialog() override;
    void Activate() override;
    bool CmOk() override;
    bool CmCancel() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void SetControlsBySelectedTemplate();
    void CmPreview();

    // The template each gallery entry shows, in entry order.
    const std::vector<std::string>& EntryTemplates() const { return m_entryTemplates; }

private:
    void AddThumbnails();
    // The entry showing the template of that name (ignoring ASCII case); -1 when none.
    int FindEntry(const char* templateName) const;
    void SelectEntry(int index);

    LProfile& m_business;
    char m_szOpenedName[kLFixedBufferSize] = {};
    // The pictures stay the gallery's while it shows them.
    std::shared_ptr<const TemplateThumbnails> m_pThumbnails;
    std::vector<std::string> m_entryTemplates;
};

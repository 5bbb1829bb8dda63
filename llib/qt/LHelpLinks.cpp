/*
 * Adds links from a constant table to the Help menu and opens their pages when chosen. Init keeps
 * the table pointer without copying, so the table must outlive this object, and it gives each pair
 * a command number from its index. _HandleCommand turns that number back into the pair. Both look
 * the address up through PageURL, so a link is offered, and later opened, only if its page has an
 * address at that moment.
 */
#include "llib/qt/LHelpLinks.h"

#include "llib/gen/LString.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LCocoaMenuImpl.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LMainWindow.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr uint32_t kProductHelpKey = 196655; // Ctrl+Shift+/

bool PageURL(LHelpLinks::PageURLFunction pageURL, char* out, const char* pageKey) {
    out[0] = 0;
    // The hook is fetched on each call, so one installed after Init is still found when a link is
    // chosen.
    if (!pageURL)
        pageURL = LFrameWindowGetHooks().getWebPageURL;
    // A function that reports success but leaves the buffer empty also counts as having no
    // address.
    return pageURL && pageKey && pageURL(out, pageKey) && out[0];
}

} // namespace

void LHelpLinks::Init(LMainWindow& window, const LHelpLinksData* data, PageURLFunction pageURL) {
    (void)window;
    m_data = data;
    m_pageURL = pageURL;
    m_count = 0;
    // Counted before the menu is looked up, so _HandleCommand knows the table even when there is
    // no Help menu. Null data leaves the count at 0.
    while (data && data[m_count].title)
        ++m_count;
    QMenu* help = LMainMenu::theMainMenu.GetMenuByCaption(kLMainHelpMenuCaption);
    if (!help)
        return;
    if (help->actions().isEmpty())
        LCocoaMenuImpl::addItem(help, kCmMainProductHelp, "Tallion 請求書作成ソフト ヘルプ",
                                LKey(kProductHelpKey, false));
    // The links go right after the product help item, ahead of the rest of the menu.
    QAction* before = nullptr;
    const QList<QAction*> items = help->actions();
    if (QAction* productHelp = LCocoaMenuImpl::findFirstItem(help, kCmMainProductHelp)) {
        const qsizetype at = items.indexOf(productHelp) + 1;
        // Null when the product help item is missing or last; insertAction then appends.
        before = at > 0 && at < items.size() ? items[at] : nullptr;
    }
    bool separated = false;
    for (size_t i = 0; i < m_count; ++i) {
        char address[kLFixedBufferSize];
        if (!m_data[i].title[0] || !PageURL(m_pageURL, address, m_data[i].pageKey))
            continue;
        // Inserted once, ahead of the first link that really gets an item, so a table without
        // usable pairs leaves no stray separator.
        if (!separated && !help->actions().isEmpty()) {
            auto* separator = new QAction(help);
            separator->setSeparator(true);
            help->insertAction(before, separator);
        }
        separated = true;
        // Each link goes in front of the same item, which keeps the table's order. The number
        // follows the table index, not the items shown: if the second of three pairs is skipped,
        // the links are 9021 and 9023.
        help->insertAction(
            before, LCocoaMenuImpl::createItem(help, kCmHelpLinkFirst + int(i), m_data[i].title));
    }
}

bool LHelpLinks::_HandleCommand(int id) {
    // The lower bound is tested first because a negative difference would become a huge size_t.
    if (id < kCmHelpLinkFirst || size_t(id - kCmHelpLinkFirst) >= m_count)
        return false;
    const LHelpLinksData& pair = m_data[id - kCmHelpLinkFirst];
    char address[kLFixedBufferSize];
    if (pair.title[0] && PageURL(m_pageURL, address, pair.pageKey))
        LOpenWebPage(address);
    // The id belongs to the table, so it counts as handled even if the page no longer has an
    // address.
    return true;
}

#pragma once
// Links to pages of the maker's sites in the application's Help menu, after its product
// help item: one item per pair of a constant table, commands 9021 onwards, each opening
// the page of its page key in the browser. Main thread only.

#include <cstddef>

class LMainWindow;

// One pair; a table ends with a pair whose title is null.
struct LHelpLinksData {
    const char* title;
    const char* pageKey;
};

inline constexpr int kCmHelpLinkFirst = 9021;

class LHelpLinks {
public:
    // The address of a page key into a 260-byte buffer; false when it has none.
    using PageURLFunction = bool (*)(char* out, const char* pageKey);

    // Adds the table's items to the Help menu (and the product help item 9020 when the menu
    // is empty). A pair without a title or whose page has no address gets no item.
    // pageURL null: the frame windows' page hook, the maker's sites.
    void Init(LMainWindow& window, const LHelpLinksData* data, PageURLFunction pageURL = nullptr);
    // Opens the page of an item of the table; false for any other id.
    bool _HandleCommand(int id);

private:
    const LHelpLinksData* m_data = nullptr;
    size_t m_count = 0;
    PageURLFunction m_pageURL = nullptr;
};

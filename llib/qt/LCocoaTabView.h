#pragma once
// The tab view: labelled tabs, each with an optional page that shows while its tab is
// selected (an embedded window in a page counts as visible only then). Tabs are
// addressed by index from 0. Selecting a tab, by the user or by selectTab, sends the
// selecting command before the change and the selected command after it, so that
// getCurrentTab already answers the new tab; a command below 0 is not sent at all.

#include <QTabWidget>

class LMacWindow;

class LCocoaTabViewImpl : public QTabWidget {
public:
    LCocoaTabViewImpl(const QRect& rect, int id, LMacWindow* window, QWidget* parent);

    int tag() const { return m_tag; }
    void setTag(int id) { m_tag = id; }
    int selectingCmd() const { return m_iSelectingCmd; }
    void setSelectingCmd(int command) { m_iSelectingCmd = command; }
    int selectedCmd() const { return m_iSelectedCmd; }
    void setSelectedCmd(int command) { m_iSelectedCmd = command; }

    // A null label gives a tab without one.
    void addTab(const char* label);
    // The page leaves its parent and becomes the tab's page, hidden until selected.
    void addTab(const char* label, QWidget* page);
    void insertTab(const char* label, int index);
    void insertTab(const char* label, QWidget* page, int index);
    void removeTab(int index);
    int count() const { return QTabWidget::count(); }
    // Into a 260-byte buffer, cut at a whole character.
    void getTabLabel(int index, char* out) const;
    void setTab(int index, const char* label);
    // -1 when there is no tab.
    int getCurrentTab() const { return currentIndex(); }
    // Nothing without tabs; an index at or past the count selects the last tab.
    void selectTab(int index);
    // The height of the tab strip in pixels.
    int getTabHeight() const;
    // The tab whose page holds widget, or -1.
    int TabOfPage(const QWidget* widget) const;

private:
    void SendSelecting();
    void SendSelected();

    LMacWindow* pWindow;
    int m_tag;
    int m_iSelectingCmd = -1;
    int m_iSelectedCmd = -1;
};

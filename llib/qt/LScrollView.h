#pragma once
// Scroll views: LCustomCocoaScrollView is the scroll area that every scrollable control
// sits in; it carries the control id, so the window finds the control by id and reaches
// the content through its document widget. LScrollView is the program-side object of
// scrollable painted content: it creates or adopts such an area, puts a document in it
// and sets the scrollable content size, all in pixels.

#include <QPointer>
#include <QScrollArea>

class LCocoaViewBase;
class LMacWindow;
class LScrollView;

class LCustomCocoaScrollView : public QScrollArea {
public:
    LCustomCocoaScrollView(QWidget* parent, int id);

    // Makes view the document.
    void SetSubView(QWidget* view);
    bool HasSubView() const { return m_bHasSubView; }
    int GetTag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    LScrollView* GetLlibScrollView() const { return m_pLlibScrollView; }
    void SetLlibScrollView(LScrollView* object) { m_pLlibScrollView = object; }
    // Enables the document and the scroll bars together.
    void SetScrollEnabled(bool enable);

protected:
    void scrollContentsBy(int dx, int dy) override;

private:
    int m_tag;
    bool m_bHasSubView = false;
    LScrollView* m_pLlibScrollView = nullptr;
};

class LScrollView {
public:
    virtual ~LScrollView();

    // Adopts the scroll view of that id when it has a framework document, else creates
    // one over the window's content (with a painted document when id < 1). Once only.
    void Init(LMacWindow& window, int id, int, int);
    void Init(LMacWindow& window, QWidget* scrollView, QWidget* subView);
    void EmbedSubControl(int id);
    // Stores the size and sizes the document: never smaller than the visible area.
    void SetContentSize(int width, int height);
    int GetContentSizeHorizontalPixels() const { return m_contentWidth; }
    int GetContentSizeVerticalPixels() const { return m_contentHeight; }
    int GetPageWidthPixels() const;
    int GetPageHeightPixels() const;
    void GetViewSize(int& x, int& y, int& width, int& height) const;
    int GetScrolledPositionHorizontalPixels() const;
    int GetScrolledPositionVerticalPixels() const;
    bool IsVScrollVisible() const;
    bool IsHScrollVisible() const;
    void ScrollVerticallyToPixels(int y);
    virtual void MoveScrollViewPixels(int x, int y, int width, int height);
    // Called after every scroll.
    virtual void UpdateScroll() {}

    LCustomCocoaScrollView* GetScrollView() const { return m_pScrollView; }
    QWidget* GetSubView() const { return m_pSubView; }

private:
    LMacWindow* m_pWindow = nullptr;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    QPointer<LCustomCocoaScrollView> m_pScrollView;
    QPointer<QWidget> m_pSubView;
};

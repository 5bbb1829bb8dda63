#pragma once
// The track bar: a slider with tick marks below it (ten after creation, one every tenth
// of the range). A press on an enabled bar sends keyCmdTrackBarStart, every change by
// the user keyCmdTrackBarChanged, the release keyCmdTrackBarEnd; a disabled bar ignores
// the click. While the knob is dragged it can show its value in a bubble under the
// knob. Values set by the program send nothing and show no bubble. A vertical bar
// counts its position from the top: position p is the value maximum + minimum - p.
//
// The stand-alone scroll bar sends keyCmdScrollBarChanged for the user's moves and
// keeps a range and thumb size for its owner. The volume slider is a track bar from 0
// to 100 between two 17-pixel icons that sends the volume control's id as it moves.

#include <QPointer>
#include <QScrollBar>
#include <QSlider>

class LCocoaTooltipImpl;
class LMacWindow;
class QLabel;

class LCocoaTrackBarImpl : public QSlider {
public:
    LCocoaTrackBarImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    ~LCocoaTrackBarImpl() override;

    void setID(int id) { m_tag = id; }
    int tag() const { return m_tag; }
    bool showToolTip() const { return m_bShowToolTip; }
    void setShowToolTip(bool show) { m_bShowToolTip = show; }
    int numberOfTickMarks() const { return m_tickMarks; }
    // 0 draws none.
    void setNumberOfTickMarks(int count);
    // The range and value as the program sets them: nothing is sent.
    void setRange(int minimum, int maximum);
    void setPosition(int position);
    int position() const;
    // The knob is being dragged.
    bool isTracking() const { return isSliderDown(); }
    // The value bubble (null until first shown).
    LCocoaTooltipImpl* valueTooltip() const { return m_pValueTip; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateTooltip();
    void HideTooltip();
    void UpdateTicks();

    LMacWindow* pWindow;
    int m_tag = 0;
    bool m_bShowToolTip = false;
    bool m_bPressed = false;
    int m_tickMarks = 10;
    // Owned; a child of the top-level window, so it may go first with it.
    QPointer<LCocoaTooltipImpl> m_pValueTip;
};

class LCocoaScrollBarImpl : public QScrollBar {
public:
    LCocoaScrollBarImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    void setID(int id) { m_tag = id; }
    int tag() const { return m_tag; }
    // Kept for the owner; not applied to the bar.
    int minValue() const { return m_minValue; }
    void setMinValue(int value) { m_minValue = value; }
    int maxValue() const { return m_maxValue; }
    void setMaxValue(int value) { m_maxValue = value; }
    int thumbSize() const { return m_thumbSize; }
    void setThumbSize(int size) { m_thumbSize = size; }

private:
    LMacWindow* pWindow;
    int m_tag = 0;
    int m_minValue = 0;
    int m_maxValue = 0;
    int m_thumbSize = 0;
};

class LCocoaVolumeSliderImpl : public QWidget {
public:
    static constexpr int kIconSize = 17;
    static constexpr int kGap = 5;

    LCocoaVolumeSliderImpl(const QRect& rect, QWidget* parent);
    void setID(int id) { m_tag = id; }
    int tag() const { return m_tag; }
    // Builds the parts after setID: icons from the resource images named by the ids.
    void initializeControl(LMacWindow* window, int iconVolMin, int iconVolMax);
    int minimumWidthPoints() const;
    void setLevel(int level);
    int level() const;
    void setMinLevel(int level);
    int minLevel() const;
    void setMaxLevel(int level);
    int maxLevel() const;
    LCocoaTrackBarImpl* slider() const { return m_pSlider; }
    QLabel* lowIcon() const { return m_pLowIcon; }
    QLabel* highIcon() const { return m_pHighIcon; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place();

    int m_tag = 0;
    LCocoaTrackBarImpl* m_pSlider = nullptr;
    QLabel* m_pLowIcon = nullptr;
    QLabel* m_pHighIcon = nullptr;
};

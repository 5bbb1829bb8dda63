/*
 * Shows a scrolling column of topics that open and close, each with links beneath it, and
 * remembers between runs which topics were closed. SetExplorerBar builds everything from two
 * tables, and later changes of visibility, open state, hover or size end in Update, which lays
 * out, sets the content size and asks for a repaint. Painting walks the topics again and works out
 * the same heights as LayoutControls, so a spacing changed in one has to change in the other.
 * Clicks on topics are handled here, while item links send their command to the owner.
 */
#include "llib/qt/LExplorerBar.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LUserSettings.h"
#include "llib/graphics/LPaintSurface.h"
#include "llib/qt/LCocoaHyperLink.h"
#include "llib/qt/LControlFont.h"
#include "llib/qt/LMacWindowManager.h"

#include <QEvent>
#include <QObject>
#include <QScrollArea>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const LGuiColorAlpha kTopicBoxColour(246, 246, 246, 255);
const QColor kHoverColour(0, 0, 0);
const QColor kItemColour(0, 0, 0xEE);

// The bar lays itself out again whenever its visible area changes size.
class LExplorerBarResizeWatch : public QObject {
public:
    // Holds a plain reference to the bar, so it has to be gone before the bar is. Qt drops an
    // event filter when the filter object is destroyed.
    LExplorerBarResizeWatch(LExplorerBar& bar, QWidget* viewport) : m_bar(bar) {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            m_bar.Update();
        // False lets the viewport handle the resize itself as well.
        return false;
    }

private:
    LExplorerBar& m_bar;
};

// Gives null both for an id without a control and for a control that is not a link, so callers
// test the result.
LCocoaHyperLinkImpl* LinkOf(const LMacWindow& window, int id) {
    return dynamic_cast<LCocoaHyperLinkImpl*>(window.GetControl(id));
}

// The bar's id is part of the section name, so bars with different ids keep separate states: id 12
// uses ExplorerBar12.
void SettingsSection(char (&out)[kLFixedBufferSize], int barId) {
    snprintf(out, sizeof out, "ExplorerBar%d", barId);
}

// The key is the topic's position from 0, not its caption. Putting a new topic in front of others
// in the table moves the stored states to different topics.
void TopicKey(char (&out)[kLFixedBufferSize], int index) {
    snprintf(out, sizeof out, "Topic%d", index);
}

} // namespace

LEBThemeManager::LEBThemeManager()
    : font1(13.0f, true, false, false, nullptr, false),
      font2(14.0f, false, false, false, nullptr, false),
      font3(14.0f, false, true, false, nullptr, false) {}

LExplorerBar::LExplorerBar() = default;

// The watch goes first so that no resize reaches a bar being taken down. The topics are cleared
// last because DestroyExplorerBar still walks them to store their states.
LExplorerBar::~LExplorerBar() {
    m_pResizeWatch.reset();
    DestroyExplorerBar();
    topics.Clear();
}

int LExplorerBar::CharsX(double count) const {
    // Adding 0.5 before the cut rounds to the nearest pixel. With 8 pixels per character, 3.75
    // characters are 30 pixels; with a height of 16, 0.59 gives 9.44 and so 9.
    return int(count * fCharWidthPixels + 0.5);
}

int LExplorerBar::CharsY(double count) const {
    return int(count * fCharHeightPixels + 0.5);
}

// --- Building ---

void LExplorerBar::SetExplorerBar(LMacWindow& owner, int id, const LExplorerBarTopicBase* table,
                                  const LExplorerBarItemBase* items) {
    if (hWindow || !owner.hWindow)
        return;
    // The scrolling window over the owner, under the bar's id there.
    controlId = id;
    m_pOwner = &owner;
    // Scrolls vertically and not horizontally: the layout fits the width and lets the height grow.
    hWindow = CreateEmbeddedWindow(owner, false, true);
    m_pContent = hWindow;
    QWidget* viewport = hWindow ? hWindow->parentWidget() : nullptr;
    auto* scroll =
        viewport ? dynamic_cast<LCustomCocoaScrollView*>(viewport->parentWidget()) : nullptr;
    if (!scroll)
        return;
    scroll->SetTag(id);
    // The owner knows the scroll area under the bar's id, not the content widget inside it.
    owner.RegisterControl(scroll, id);
    m_scroll.Init(owner, scroll, hWindow);
    // The measures must be in place before the first Update, since CharsX and CharsY multiply by
    // them.
    fCharWidthPixels = owner.fCharWidthPixels;
    fCharHeightPixels = owner.fCharHeightPixels;
    fCharWidthPoints = owner.fCharWidthPoints;
    fCharHeightPoints = owner.fCharHeightPoints;
    if (owner.pWindowManager)
        owner.pWindowManager->AddEmbeddedWindow(this);
    InitCommon(kLDialogCenterNone, true);
    PaintBackgroundInit(this);
    // 2.-3. Topics and items in table order.
    for (int k = 0; table && table[k].caption; ++k)
        AddTopic(table[k].caption);
    // Items come after the topics because AddItem looks its topic up by position. Both tables end
    // at a row with a null caption, and a null table adds nothing.
    for (int i = 0; items && items[i].caption; ++i)
        AddItem(items[i]);
    // Open or closed as last time.
    RestoreTopicStates();
    // Made once topics, items and states are in place, so resizes during the building do not start
    // a layout.
    m_pResizeWatch = std::make_unique<LExplorerBarResizeWatch>(*this, scroll->viewport());
    Update();
}

void LExplorerBar::AddTopic(const char* caption) {
    auto* topic = new LExplorerBarTopic;
    // Each topic takes two ids in a row, the link's and then the triangle's. If the counter stands
    // at 100, the link gets 100, the triangle 101 and the next topic starts at 102.
    topic->linkId = nextTopicControlId;
    topic->triangleId = nextTopicControlId + 1;
    nextTopicControlId += 2;
    topic->pWindow = this;
    AddHyperLink(topic->linkId, caption);
    if (LCocoaHyperLinkImpl* link = LinkOf(*this, topic->linkId)) {
        link->updateTextNormal();
        link->setWordWrap(true);
        LGetControlFont(link, topic->font);
        LSetControlFont(link, topic->font);
    }
    AddDisclosureTriangle(topic->triangleId);
    // Added at the tail, so the list order stays the table order that GetTopic and the stored keys
    // count by.
    topics.AddTail(topic);
}

void LExplorerBar::SetTopicPictures(const int* resources, size_t count) {
    size_t index = 0;
    // Pictures are matched by position, and a value of 0 or less leaves that topic as it is but
    // still uses up its place. Given 5, 0, 7, the first and third topics load a picture. Surplus
    // values or topics are ignored.
    for (LExplorerBarTopic* topic = topics.GetFirst(); topic && index < count;
         topic = topic->pNext, ++index)
        if (resources[index] > 0)
            topic->picture.LoadFromResource(resources[index]);
    if (hWindow)
        hWindow->update();
}

void LExplorerBar::AddItem(const LExplorerBarItemBase& row) {
    LExplorerBarTopic* topic = GetTopic(row.topic);
    // A row that names a topic position that does not exist is skipped.
    if (!topic)
        return;
    auto* item = new LExplorerBarItem;
    LCharsetsCopyCut(item->caption, sizeof item->caption, row.caption, strlen(row.caption));
    // The command is also the control id of the link, which is why FindItem, LinkOf and the layout
    // can all use one number. It has to differ from the ids of topics, since Command looks for
    // those first.
    item->command = row.command;
    item->pTheme = &theme;
    item->pWindow = this;
    AddHyperLink(item->command, item->caption);
    if (LCocoaHyperLinkImpl* link = LinkOf(*this, item->command)) {
        LGuiFont font;
        // A scale below 1 is raised to 1, so the font is never made smaller than the theme's size.
        float scale = float(std::max(GetBackingScaleFactor(), 1.0));
        font.CocoaFontCreate(nullptr, theme.font2.GetPointSize() * scale, false, false, 0);
        link->setUnderLine(false);
        link->setWordWrap(true);
        LSetControlFont(link, font);
        link->setColor(kItemColour);
    }
    topic->items.AddTail(item);
}

void LExplorerBar::RestoreTopicStates() {
    char section[kLFixedBufferSize], key[kLFixedBufferSize], value[kLFixedBufferSize];
    SettingsSection(section, controlId);
    int index = 0;
    for (LExplorerBarTopic* topic = topics.GetFirst(); topic; topic = topic->pNext, ++index) {
        TopicKey(key, index);
        LUserSettingGetString(section, key, "", value);
        // A setting that was never stored reads as empty and leaves the topic open. "0" also means
        // open, and other text means closed.
        bool collapsed = value[0] && strcmp(value, "0") != 0;
        DisclosureTriangleSetOpen(topic->triangleId, !collapsed);
    }
}

// Writes what RestoreTopicStates reads: "0" for open and "1" for closed. Hidden topics are counted
// too, so the positions match on the next run.
void LExplorerBar::StoreTopicStates() {
    char section[kLFixedBufferSize], key[kLFixedBufferSize];
    SettingsSection(section, controlId);
    int index = 0;
    for (LExplorerBarTopic* topic = topics.GetFirst(); topic; topic = topic->pNext, ++index) {
        TopicKey(key, index);
        LUserSettingSetString(section, key, IsTopicOpen(*topic) ? "0" : "1");
    }
}

void LExplorerBar::InitDialog() {
    MouseHandlerInit(*this);
}

// A set hWindow with an empty m_pContent means the widgets went with the owner, and the bar just
// forgets them. A second call finds hWindow null and does nothing.
void LExplorerBar::DestroyExplorerBar() {
    if (hWindow && !m_pContent) {
        // Gone with the owner's widgets: nothing left to store or to destroy.
        hWindow = nullptr;
        return;
    }
    if (!hWindow)
        return;
    // The open state is read from the triangle controls, so it is stored before they are
    // destroyed.
    StoreTopicStates();
    m_pResizeWatch.reset();
    if (m_pOwner && m_pOwner->pWindowManager)
        m_pOwner->pWindowManager->RemoveEmbeddedWindow(this);
    MouseHandlerDestroy();
    PaintBackgroundInit(nullptr);
    DestroyCommon();
}

// --- Finding and changing ---

LExplorerBarTopic* LExplorerBar::GetTopic(int index) const {
    if (index < 0)
        return nullptr;
    LExplorerBarTopic* topic = topics.GetFirst();
    for (; topic && index > 0; --index)
        topic = topic->pNext;
    return topic;
}

// Searches closed and hidden topics too, and the first item with the command wins.
LExplorerBarItem* LExplorerBar::FindItem(int command) const {
    for (LExplorerBarTopic* topic = topics.GetFirst(); topic; topic = topic->pNext)
        for (LExplorerBarItem* item = topic->items.GetFirst(); item; item = item->pNext)
            if (item->command == command)
                return item;
    return nullptr;
}

// The triangle control holds the open state, and layout, painting, hover and storing all ask here.
bool LExplorerBar::IsTopicOpen(const LExplorerBarTopic& topic) {
    return DisclosureTriangleIsOpen(topic.triangleId);
}

void LExplorerBar::HideTopic(int index, bool hide) {
    LExplorerBarTopic* topic = GetTopic(index);
    // bVisible and hide are opposites, so equality with !hide means the topic is already as asked
    // and no layout is needed.
    if (!topic || topic->bVisible == !hide)
        return;
    topic->bVisible = !hide;
    Update();
}

void LExplorerBar::CollapseTopic(int index, bool collapse) {
    LExplorerBarTopic* topic = GetTopic(index);
    if (!topic)
        return;
    DisclosureTriangleSetOpen(topic->triangleId, !collapse);
    Update();
}

// Showing an item of a closed topic sets just its flag for now, because the layout keeps items of
// closed topics hidden until the topic opens.
void LExplorerBar::HideTopicItem(int command, bool hide) {
    LExplorerBarItem* item = FindItem(command);
    if (!item || item->bVisible == !hide)
        return;
    item->bVisible = !hide;
    Update();
}

void LExplorerBar::Command(int id, int) {
    for (LExplorerBarTopic* topic = topics.GetFirst(); topic; topic = topic->pNext) {
        // The triangle has changed its own state already.
        if (id == topic->triangleId) {
            Update();
            return;
        }
        if (id == topic->linkId) {
            // A click on the title does not move the triangle, so it is turned over here before
            // the layout reads it.
            DisclosureTriangleSetOpen(topic->triangleId, !IsTopicOpen(*topic));
            Update();
            return;
        }
    }
    // The bar's own ready notice stops here instead of reaching the owner as if it were an item.
    if (id == kCmWindowReady)
        return;
    // Any other id except 0 is taken as an item's command and handed to the owner.
    if (id != 0) {
        if (m_pOwner)
            m_pOwner->SendCommand(id);
        return;
    }
    if (IsWindowVisible())
        EnableControls();
}

// --- Layout ---

void LExplorerBar::Update() {
    // Setting the content size can bring a scroller and resize the viewport, and the resize watch
    // then calls Update again. The flag ends that inner call.
    if (!hWindow || m_bLayingOut)
        return;
    m_bLayingOut = true;
    LayoutControls(0, 0, m_scroll.GetPageWidthPixels(), m_scroll.GetPageHeightPixels());
    UpdateContentSize();
    m_bLayingOut = false;
    // The topic boxes are painted from the new positions, so the content needs a repaint even
    // where no control moved.
    hWindow->update();
}

void LExplorerBar::UpdateContentSize() {
    // Nothing is set until a layout has produced both a width and a height.
    if (contentWidth && contentHeight)
        m_scroll.SetContentSize(contentWidth, contentHeight);
}

void LExplorerBar::ShowItems(const LExplorerBarTopic& topic, bool show) {
    // An item is visible only when its topic lets it show and its own flag agrees, so opening a
    // topic does not reveal items hidden by HideTopicItem.
    for (LExplorerBarItem* item = topic.items.GetFirst(); item; item = item->pNext)
        ShowControl(item->command, show && item->bVisible);
}

// Only the width is used: the bar fills it and reports in contentHeight how tall it became. With a
// character height of 16 and lines of 16, an open topic with one item starts at 16, puts the item
// at 40, ends at 81 and gives a content height of 90.
void LExplorerBar::LayoutControls(int, int, int width, int) {
    // 1.-2. Text width, margins and the running position.
    int minimum = CharsX(3.75);
    // Taking the larger value first keeps the result from going negative. With a minimum of 30, a
    // width of 200 leaves 170 and a width of 20 leaves 0.
    int textWidth = std::max(width, minimum) - minimum;
    int y = CharsY(1);
    int left = CharsX(1);
    int gap = CharsY(0.59);
    // Topic by topic.
    for (LExplorerBarTopic* topic = topics.GetFirst(); topic; topic = topic->pNext) {
        if (!topic->bVisible) {
            ShowControl(topic->triangleId, false);
            ShowControl(topic->linkId, false);
            ShowItems(*topic, false);
            continue;
        }
        ShowControl(topic->triangleId, true);
        ShowControl(topic->linkId, true);
        int side = CharsY(0.9);
        MoveControlPixels(topic->triangleId, left, y, side, side);
        // The height comes from a fixed measuring text and not from the caption.
        // PaintSubBackground measures the same text at the same width, which keeps boxes and
        // titles aligned.
        int lineHeight = MeasureTextHeight(kExplorerBarMeasuringText, textWidth - side);
        int linkWidth = std::max(0, width - left - side);
        MoveControlPixels(topic->linkId, left + side, y, linkWidth, lineHeight);
        y += lineHeight + CharsY(0.5);
        if (!IsTopicOpen(*topic)) {
            ShowItems(*topic, false);
            continue;
        }
        for (LExplorerBarItem* item = topic->items.GetFirst(); item; item = item->pNext) {
            ShowControl(item->command, item->bVisible);
            // A hidden item takes no room, so the following ones move up.
            if (!item->bVisible)
                continue;
            int itemHeight = MeasureTextHeight(item->command, textWidth - side);
            MoveControlPixels(item->command, left + side, y, linkWidth, itemHeight);
            y += itemHeight + gap;
        }
        y += CharsY(1);
    }
    // What the content and the painting span.
    paintedWidth = contentWidth = width;
    contentHeight = y + gap;
}

// --- Painting ---

void LExplorerBar::SetItemColours() {
    for (LExplorerBarTopic* topic = topics.GetFirst(); topic; topic = topic->pNext)
        for (LExplorerBarItem* item = topic->items.GetFirst(); item; item = item->pNext) {
            LCocoaHyperLinkImpl* link = LinkOf(*this, item->command);
            QColor colour = item->command == hoverId ? kHoverColour : kItemColour;
            // This runs during painting, so a link that has the right colour already is left
            // untouched.
            if (link && link->color() != colour)
                link->setColor(colour);
        }
}

void LExplorerBar::PaintSubBackground(LPaintContext& context) {
    if (!hWindow)
        return;
    // The context counts device pixels; the bar draws in framework pixels.
    double ratio = hWindow->devicePixelRatioF();
    SaveGraphicsState(context);
    ScaleTransform(context, ratio, ratio);
    // The gradient across the whole content.
    _FillRectGradient(context, LGuiColorAlpha(theme.gradientColor1, 255),
                      LGuiColorAlpha(theme.gradientColor2, 255), false, 0, 0, hWindow->width(),
                      hWindow->height());
    // Boxes of the visible topics.
    int y = CharsY(1);
    int boxLeft = CharsX(1);
    // Uses the width of the last layout and leaves one character free on both sides.
    int boxWidth = paintedWidth - CharsX(2);
    int minimum = CharsX(3.75);
    // The same value as textWidth - side in LayoutControls. A different wrap width here could give
    // other line counts and boxes that no longer match their links.
    int wrapWidth = std::max(paintedWidth, minimum) - minimum - CharsY(0.9);
    int gap = CharsY(0.59);
    for (LExplorerBarTopic* topic = topics.GetFirst(); topic; topic = topic->pNext) {
        if (!topic->bVisible)
            continue;
        // The title line, and an open topic's visible items.
        int boxHeight = MeasureTextHeight(kExplorerBarMeasuringText, wrapWidth);
        bool open = IsTopicOpen(*topic);
        if (open) {
            boxHeight += CharsY(0.5);
            for (LExplorerBarItem* item = topic->items.GetFirst(); item; item = item->pNext)
                if (item->bVisible)
                    boxHeight += gap + MeasureTextHeight(item->command, wrapWidth);
        }
        FillRect(context, LGuiSolidBrush(kTopicBoxColour), float(boxLeft), float(y),
                 float(boxWidth), float(boxHeight));
        if (topic->picture.image.HasImage()) {
            // The picture is a square as high as the title line, half a character in from the
            // box's right edge, and is drawn for closed topics too.
            const int side = MeasureTextHeight(kExplorerBarMeasuringText, wrapWidth);
            LPaintSurface::DrawImage(context, topic->picture,
                                     float(boxLeft + boxWidth - side - CharsX(0.5)), float(y),
                                     float(side), float(side), 1.0f, kLImageInterpolationDefault);
        }
        // Repeats the steps of LayoutControls. A closed topic with a title of 16 starting at 16
        // moves on by 16 + 8, so the next box starts at 40, where the next title was placed.
        y += boxHeight + (open ? CharsY(1) : CharsY(0.5));
    }
    // Hovering stores just hoverId, and the links take their new colour here, in the repaint that
    // Update asks for.
    SetItemColours();
    RestoreGraphicsState(context);
}

// --- Mouse ---

void LExplorerBar::EvMouseMove(int x, int y) {
    // The search starts from nothing on each move, so leaving an item clears its highlight. The
    // outer loop ends as soon as an item has been found.
    hoverId = -1;
    QWidget* viewport = hWindow ? hWindow->parentWidget() : nullptr;
    double scale = std::max(GetBackingScaleFactor(), 1.0);
    for (LExplorerBarTopic* topic = topics.GetFirst(); topic && hoverId == -1;
         topic = topic->pNext) {
        if (!topic->bVisible || !IsTopicOpen(*topic))
            continue;
        for (LExplorerBarItem* item = topic->items.GetFirst(); item; item = item->pNext) {
            QWidget* link = item->bVisible ? GetControl(item->command) : nullptr;
            if (!link || !viewport)
                continue;
            // The pointer counts from the visible area's corner; so does this origin.
            QPoint origin = link->mapTo(viewport, QPoint(0, 0));
            // Qt's position is turned into pixels to match x and y, rounded to the nearest: 33 at
            // a scale of 1.5 is 49.5 and becomes 50.
            int left = int(origin.x() * scale + 0.5);
            int top = int(origin.y() * scale + 0.5);
            // The measured text counts and not the link widget, which spans the whole column, so
            // the empty space beside a short caption does not highlight it.
            int width = MeasureTextWidth(item->command);
            int height = MeasureTextHeight(item->command, width);
            if (x >= left && x <= left + width && y >= top && y <= top + height) {
                hoverId = item->command;
                break;
            }
        }
    }
    Update();
}

void LExplorerBar::EvMouseOut() {
    // With nothing highlighted there is nothing to undo, and the layout and repaint are saved.
    if (hoverId == -1)
        return;
    hoverId = -1;
    Update();
}

#pragma once
// The explorer bar: the collapsible side pane of a window, a vertical list of topics,
// each a title link with a disclosure triangle over a list of link items. A click on an
// item sends the item's command id to the owner window; a click on a title or its
// triangle opens or closes the topic. The bar is an embedded, vertically scrolling
// window over the owner registered under the bar's control id, with its own painted
// background (a gradient and a light box behind every visible topic); the link under the
// pointer is black, the others blue. Each topic's collapse state is kept in the user
// settings under "ExplorerBar<bar id>"/"Topic<index>" ("1" collapsed, "0" open).
//
// Control ids: topic k has title link 550 + 2k and triangle 551 + 2k; an item's link id
// is its command id, so command ids stay out of that range and are unique in one bar.
// Positions of the links are pixels of the bar's scrolling content. Main thread only.

#include "llib/gen/LList.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LGuiFont.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMouseHandler.h"
#include "llib/qt/LPaintBackground.h"
#include "llib/qt/LScrollView.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class QObject;

inline constexpr int kExplorerBarFirstTopicId = 550;
// The text whose height is a title's line height.
inline constexpr const char* kExplorerBarMeasuringText = "MYTEXT";

// A table of topics ends with a null caption; the position is the topic's index.
struct LExplorerBarTopicBase {
    const char* caption;
};

// A table of items ends with a null caption.
struct LExplorerBarItemBase {
    int32_t topic;
    int32_t command;
    const char* caption;
    const char* unused;
};

// The bar's fonts and gradient colours.
class LEBThemeManager {
public:
    LEBThemeManager();

    LGuiFont font1;
    // The items' font.
    LGuiFont font2;
    LGuiFont font3;
    LGuiColor gradientColor1 = LGuiColor(223, 228, 234);
    LGuiColor gradientColor2 = LGuiColor(156, 156, 156);
};

struct LExplorerBarItem {
    LExplorerBarItem* pNext = nullptr;
    char caption[kLFixedBufferSize] = {};
    // Also the id of the item's link.
    int command = 0;
    LEBThemeManager* pTheme = nullptr;
    LMacWindow* pWindow = nullptr;
    bool bVisible = true;
};

struct LExplorerBarTopic {
    LExplorerBarTopic* pNext = nullptr;
    int triangleId = 0;
    LMacWindow* pWindow = nullptr;
    LList<LExplorerBarItem> items;
    int linkId = 0;
    bool bVisible = true;
    LGuiFont font;
    // Painted at the right end of the title line; none until the owner sets one.
    LGuiIcon picture;
};

class LExplorerBar : public LMacWindow, public LPaintBackground, public LMouseHandler {
public:
    LExplorerBar();
    ~LExplorerBar() override;

    // Builds the bar in the owner under the control id from the tables, and opens or
    // closes each topic as the settings say. Once only.
    void SetExplorerBar(LMacWindow& owner, int id, const LExplorerBarTopicBase* topics,
                        const LExplorerBarItemBase* items);
    // Each lays out again only when the state changed; an unknown index or id does
    // nothing.
    void HideTopic(int index, bool hide);
    void CollapseTopic(int index, bool collapse);
    // The first item with the command, searching the topics in order.
    void HideTopicItem(int command, bool hide);
    // Lays out at the visible width and sets the scrolling content size.
    void Update();
    void UpdateContentSize();
    // The bar follows its own size; the owner's layout needs to do nothing more.
    void EvSize() {}
    // Pictures of the topics by resource number, one per topic in table order; 0 for none.
    void SetTopicPictures(const int* resources, size_t count);
    // Stores every topic's collapse state and destroys the bar's window.
    void DestroyExplorerBar();

    LExplorerBarTopic* GetTopic(int index) const;
    LExplorerBarItem* FindItem(int command) const;
    bool IsTopicOpen(const LExplorerBarTopic& topic);
    int GetHoverId() const { return hoverId; }

    void InitDialog() override;
    void Command(int id, int detail) override;
    // Only the width is used.
    virtual void LayoutControls(int x, int y, int width, int height);
    void PaintSubBackground(LPaintContext& context) override;
    void EvMouseMove(int x, int y) override;
    void EvMouseOut() override;

    int controlId = 0;
    // The command of the item under the pointer, -1 for none.
    int hoverId = -1;
    LList<LExplorerBarTopic> topics;
    LEBThemeManager theme;
    int nextTopicControlId = kExplorerBarFirstTopicId;
    // From the last layout; 0 before the first.
    int contentWidth = 0;
    int contentHeight = 0;
    int paintedWidth = 0;

private:
    void AddTopic(const char* caption);
    void AddItem(const LExplorerBarItemBase& row);
    void RestoreTopicStates();
    void StoreTopicStates();
    void ShowItems(const LExplorerBarTopic& topic, bool show);
    // A pixel count of so many character widths or heights, rounded.
    int CharsX(double count) const;
    int CharsY(double count) const;
    void SetItemColours();

    LMacWindow* m_pOwner = nullptr;
    // The content as long as it exists: an owner destroyed first takes it along.
    QPointer<QWidget> m_pContent;
    LScrollView m_scroll;
    std::unique_ptr<QObject> m_pResizeWatch;
    bool m_bLayingOut = false;
};

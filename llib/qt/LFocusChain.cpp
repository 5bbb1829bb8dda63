#include "llib/qt/LFocusChain.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Tops closer than this are one row: a field and the button beside it differ by a pixel
// or two, the next row starts a whole line lower.
constexpr int kRowTolerancePixels = 8;

struct ChainItem {
    QRect rect;
    QWidget* leaf = nullptr; // null for a group box
    std::vector<ChainItem*> inside;
};

// A widget that Tab stops at: it takes Tab and does not hand the focus on to another.
bool IsTabStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

// Rows from the top, each from the left; the original order where two stand alike.
void SortByReadingOrder(std::vector<ChainItem*>& items) {
    std::stable_sort(items.begin(), items.end(), [](const ChainItem* a, const ChainItem* b) {
        return a->rect.top() < b->rect.top();
    });
    auto rowStart = items.begin();
    while (rowStart != items.end()) {
        const int top = (*rowStart)->rect.top();
        auto rowEnd = std::find_if(rowStart, items.end(), [top](const ChainItem* item) {
            return item->rect.top() - top > kRowTolerancePixels;
        });
        std::stable_sort(rowStart, rowEnd, [](const ChainItem* a, const ChainItem* b) {
            return a->rect.left() < b->rect.left();
        });
        // A radio button with a text field after it on its row is that field's label ("単一
        // 税率(%)：" and the rate): Tab reaches the field the user types into first.
        for (auto it = rowStart; it != rowEnd && it + 1 != rowEnd; ++it)
            if (qobject_cast<QRadioButton*>((*it)->leaf) &&
                qobject_cast<QLineEdit*>((*(it + 1))->leaf))
                std::iter_swap(it, it + 1);
        rowStart = rowEnd;
    }
}

void Flatten(std::vector<ChainItem*>& items, std::vector<QWidget*>& chain) {
    SortByReadingOrder(items);
    for (ChainItem* item : items) {
        if (item->leaf)
            chain.push_back(item->leaf);
        Flatten(item->inside, chain);
    }
}

// The smallest group box that holds the rectangle, or null.
ChainItem* InnermostGroup(std::vector<ChainItem>& groups, const ChainItem& of) {
    ChainItem* best = nullptr;
    for (ChainItem& group : groups) {
        if (&group == &of || group.rect == of.rect || !group.rect.contains(of.rect))
            continue;
        if (!best || best->rect.contains(group.rect))
            best = &group;
    }
    return best;
}

} // namespace

void LOrderFocusChainByLayout(QWidget* content) {
    if (!content)
        return;
    // Leaves in their present chain order, so that ties keep it.
    std::vector<ChainItem> leaves;
    for (QWidget* next = content->nextInFocusChain(); next && next != content;
         next = next->nextInFocusChain()) {
        if (content->isAncestorOf(next) && IsTabStop(next))
            leaves.push_back({QRect(next->mapTo(content, QPoint(0, 0)), next->size()), next, {}});
    }
    if (leaves.size() < 2)
        return;
    std::vector<ChainItem> groups;
    for (QGroupBox* box : content->findChildren<QGroupBox*>())
        groups.push_back({QRect(box->mapTo(content, QPoint(0, 0)), box->size()), nullptr, {}});

    std::vector<ChainItem*> top;
    for (ChainItem& group : groups) {
        ChainItem* holder = InnermostGroup(groups, group);
        (holder ? holder->inside : top).push_back(&group);
    }
    for (ChainItem& leaf : leaves) {
        ChainItem* holder = InnermostGroup(groups, leaf);
        (holder ? holder->inside : top).push_back(&leaf);
    }
    std::vector<QWidget*> chain;
    Flatten(top, chain);
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// A dialog with the choice and value controls for the X server test: a pull-down list,
// a combo box with a separator, a track bar with its value bubble, a hyperlink, tabs,
// an up-down input and a date picker. While the script drags the track bar's knob the
// dialog puts an out-of-range number into the up-down and leaves it, so its range
// message shows too; after the release it shows where the combo box's arrow is, and
// the script clicks it: the list must open and stay open once the button is up. It
// prints each state it reaches so the script can take its screenshots.
#include "llib/qt/LCocoaComboBox.h"
#include "llib/qt/LCocoaDateTime.h"
#include "llib/qt/LCocoaHyperLink.h"
#include "llib/qt/LCocoaInputUpDown.h"
#include "llib/qt/LCocoaPullDownList.h"
#include "llib/qt/LCocoaTabView.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LCocoaTrackBar.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtMainLoop.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include <cstdio>

namespace {

void Say(const char* format, long a = 0, long b = 0) {
    printf(format, a, b);
    printf("\n");
    fflush(stdout);
}

class ValueControlsWindow : public LMacWindow {
public:
    void InitDialog() override {
        QWidget* content = hWindow;
        AddStatic(10, "書類の種類:", QRect(20, 22, 100, 24));
        auto* kind = new LCocoaPullDownListImpl(QRect(130, 18, 200, 28), this, content);
        Register(kind, 11);
        for (const char* text : {"請求書", "見積書", "注文書"})
            kind->addItem(text);
        kind->addItemSeparator();
        kind->addItem("納品書");
        kind->selectAtIndex(0);

        AddStatic(12, "取引先:", QRect(20, 62, 100, 24));
        m_pCustomer = new LCocoaComboBoxImpl(QRect(130, 58, 250, 28), this, content);
        Register(m_pCustomer, 13);
        m_pCustomer->setManager(std::make_unique<LCocoaComboBoxManager>(m_pCustomer, this));
        m_pCustomer->setPrompt("取引先を選択または入力");
        LCocoaComboBoxManager& customers = *m_pCustomer->manager();
        customers.addItem("株式会社サンプル");
        customers.addItem("山田商店");
        customers.addSeparator();
        customers.addItem("新しい取引先…");

        AddStatic(14, "割引率:", QRect(20, 104, 100, 24));
        m_pDiscount = new LCocoaTrackBarImpl(QRect(130, 98, 300, 36), this, content);
        Register(m_pDiscount, 15);
        m_pDiscount->setRange(0, 100);
        m_pDiscount->setPosition(20);
        m_pDiscount->setShowToolTip(true);

        auto* link = new LCocoaHyperLinkImpl(QRect(20, 146, 250, 24), this, content);
        Register(link, 16);
        link->setText("サポートページを開く");

        auto* tabs = new LCocoaTabViewImpl(QRect(20, 180, 480, 130), 17, this, content);
        RegisterControl(tabs, 17);
        tabs->show();
        const char* tabLabels[] = {"基本情報", "明細", "備考"};
        const char* pageTexts[] = {"請求先と支払条件を入力します。", "明細行を追加します。",
                                   "備考欄の文章です。"};
        for (int i = 0; i < 3; ++i) {
            auto* page = new QWidget;
            auto* text = new LCocoaTextStaticImpl(QRect(12, 12, 400, 24), this, page);
            text->setText(pageTexts[i]);
            tabs->addTab(tabLabels[i], page);
        }
        tabs->selectTab(0);

        AddStatic(18, "数量:", QRect(20, 332, 100, 24));
        m_pQuantity = new LCocoaInputUpDownImpl(QRect(130, 328, 110, 28), this, content);
        m_pQuantity->setID(19);
        RegisterControl(m_pQuantity, 19);
        MarkComposite(m_pQuantity);
        RegisterControl(m_pQuantity->textField(), 20);
        LSetCommandId(m_pQuantity->textField(), keyCmdTextChanged, 19);
        m_pQuantity->show();
        m_pQuantity->setMin(0);
        m_pQuantity->setMax(100);
        m_pQuantity->setStep(1);
        m_pQuantity->setValue(12);

        AddStatic(21, "発行日:", QRect(270, 332, 70, 24));
        auto* date = new LCocoaDateTimeImpl(QRect(340, 328, 160, 28), this, content);
        Register(date, 22);
        date->setDateTime(1768435200); // 2026-01-15
    }
    void EvWindowReady() override {
        QStyleOptionSlider option;
        option.initFrom(m_pDiscount);
        option.orientation = Qt::Horizontal;
        option.minimum = 0;
        option.maximum = 100;
        option.sliderPosition = m_pDiscount->value();
        option.sliderValue = m_pDiscount->value();
        option.tickPosition = m_pDiscount->tickPosition();
        QRect handle = m_pDiscount->style()->subControlRect(QStyle::CC_Slider, &option,
                                                            QStyle::SC_SliderHandle, m_pDiscount);
        // In the window's own coordinates: the window manager may still move it.
        QPoint knob = m_pDiscount->mapTo(m_pDiscount->window(), handle.center());
        Say("ready 0x%lx", static_cast<long>(GetCocoaWindow()->winId()));
        Say("knob %ld %ld", knob.x(), knob.y());
        auto* watch = new QTimer(GetCocoaWindow());
        QObject::connect(watch, &QTimer::timeout, watch, [this] { Watch(); });
        watch->start(50);
    }
    void DestroyDialog() override {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
    void Command(int id, int detail) override {
        if (id == kCmOk || id == kCmCancel)
            return;
        LMacWindow::Command(id, detail);
    }

private:
    void Watch() {
        LCocoaTooltipImpl* valueTip = m_pDiscount->valueTooltip();
        bool dragging = valueTip && valueTip->isShown();
        if (m_step == 0 && dragging) {
            Say("slider bubble shown");
            // The range message: a number out of range and the field left.
            m_pQuantity->textField()->setFocus();
            m_pQuantity->textField()->QLineEdit::setText("120");
            m_pCustomer->setFocus();
            m_step = 1;
        } else if (m_step == 1 && bubbleTip.pPanel && bubbleTip.pPanel->isShown()) {
            Say("range message shown");
            m_step = 2;
        } else if (m_step == 2 && !m_pDiscount->isSliderDown()) {
            QPoint arrow(m_pCustomer->width() - LCocoaComboBoxImpl::kButtonZone / 2,
                         m_pCustomer->height() / 2);
            arrow = m_pCustomer->mapTo(m_pCustomer->window(), arrow);
            Say("arrow %ld %ld", arrow.x(), arrow.y());
            m_step = 3;
        } else if (m_step == 3) {
            // Open, and still open a while after the click's release.
            const bool open = m_pCustomer->manager()->isPopupMenuOpen();
            if (open && QApplication::mouseButtons() == Qt::NoButton)
                ++m_openTicks;
            else if (!open && m_openTicks > 0)
                Say("combo list closed after the click");
            if (m_openTicks >= 6) {
                Say("combo list open");
                m_step = 4;
            }
        } else if (m_step == 4 && !m_pCustomer->manager()->isPopupMenuOpen()) {
            m_step = 5;
            QTimer::singleShot(0, qApp, [this] { Close(kCmOk); });
        }
    }
    template <class W>
    void Register(W* widget, int id) {
        widget->setID(id);
        RegisterControl(widget, id);
        widget->show();
    }
    void AddStatic(int id, const char* text, const QRect& rect) {
        auto* label = new LCocoaTextStaticImpl(rect, this, hWindow);
        label->setText(text);
        Register(label, id);
    }

    LCocoaComboBoxImpl* m_pCustomer = nullptr;
    LCocoaTrackBarImpl* m_pDiscount = nullptr;
    LCocoaInputUpDownImpl* m_pQuantity = nullptr;
    int m_step = 0;
    int m_openTicks = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    ValueControlsWindow window;
    window.CreateCocoaWindow(520, 400, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    window.SetCaption("請求書の設定");
    window.InitCommon(kLDialogCenterOnScreen, true);
    window.GetCocoaWindow()->raise();
    window.GetCocoaWindow()->activateWindow();
    return app.exec();
}

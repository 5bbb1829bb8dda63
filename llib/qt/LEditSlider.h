#pragma once
// Edit sliders: a decimal value set either in a numeric field with arrows or with a
// horizontal track bar beside it, each half following the other. The slider is a small
// embedded window that takes the place of a placeholder control of its host (see
// LMacWindow::AddEditSlider); every change it makes is told to the host as the
// placeholder's id, and the host reads the value.

#include "llib/qt/LDecimalInputControl.h"
#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LPaintBackground.h"

#include <cstdint>

// The ids inside the slider's window.
inline constexpr int kEditSliderTrackBar = 7001;
inline constexpr int kEditSliderUpDown = 7002;
inline constexpr int kEditSliderField = 7003;
inline constexpr int kEditSliderTrackBarChanged = 7004;
inline constexpr int kEditSliderValueChanged = 7007;
inline constexpr int kEditSliderFocusLost = 7009;

inline constexpr char kEditSliderNumbersOnly[] = "ここには数字のみ入力できます。";

class LEditSlider : public LEmbeddedWindow, public LPaintBackground {
public:
    LEditSlider();
    ~LEditSlider() override;

    // Replaces the host's control of that id (when there is one) and takes its place.
    void Init(LWindow& parent, int id);
    void DestroyDialog() override;
    // Help of the host.
    void CmHelp() override;
    void LayoutControls(int x, int y, int width, int height) override;

    int32_t controlId = 0;
    // Set while the slider moves one half after the other.
    bool bUpdating = false;
    double minimum = 0.1;
    double maximum = 3.0;
    // 0 means 3.
    uint8_t decimalPlaces = 1;
    // Off: whole numbers.
    bool bDecimalMode = true;
    LDecimalInputControl decimalInput;
};

class LEditSliderDouble : public LEditSlider {
public:
    ~LEditSliderDouble() override;

    void InitDialog() override;
    void Command(int id, int detail) override;

    // Both halves show value; the host hears nothing.
    void SetValueDoubleNoNotify(double value);
    // Both halves show value, then the host hears the slider's id.
    void SetValueDouble(double value);
    // The field's value kept within the range.
    double GetValueDouble();
    // A new range for both halves (a unit changed); the value is set afterwards.
    void SetRange(double lowest, double highest);

private:
    void UpdateFromTrackbar();
    void UpdateFromUpDown();
    void EvEditFocusLost();
    // The track bar shows value, without a command.
    void MoveTrackBar(double value);
};

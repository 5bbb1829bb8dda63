#pragma once
// The desktop window as the layout engine's window: the engine places controls only
// through these window operations.

#include "llib/gui/LLayoutWindow.h"

class LMacWindow;

class LLayoutWindowQt : public LLayoutWindow {
public:
    explicit LLayoutWindowQt(LMacWindow& window) : window(window) {}
    float CharWidthPixels() const override;
    float CharHeightPixels() const override;
    void MoveControlPixels(int id, int x, int y, int w, int h) override;
    void ShowControl(int id, bool show) override;
    bool IsControlVisible(int id) const override;
    void LVShowColumn(int id, int column, bool show) override;
    void LVMovePixels(int id, const LVColDynamicGlobal* columns, int x, int y, int w, int h,
                      const char* settingsName) override;

private:
    LMacWindow& window;
};

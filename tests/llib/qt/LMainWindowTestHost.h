#pragma once
// A main window for the tests: a text field as its content, the application's virtuals
// recorded, and quitting that leaves the test's event loop alone.
#include "llib/qt/LMainWindow.h"

#include <string>
#include <vector>

inline constexpr int kIdTestField = 300;

// How often the not-yet-available message was asked for while counting is on; counting
// answers every question of the seam with its first choice.
extern int gNotYetAvailableCalls;
void CountNotYetAvailableMessages(bool on);

class LMainWindowTestHost : public LMainWindow {
public:
    void InitDialog() override {
        AddInput(kIdTestField, LInputFlags());
        MoveControlPixels(kIdTestField, 20, 60, 200, 24);
    }
    void Command(int id, int detail) override {
        commands.push_back(id);
        LMainWindow::Command(id, detail);
    }
    void CmSettings() override { ++settings; }
    void EvRunArguments(char**, int) override {}
    void EvNotifyIconContextMenu() override {}
    void EvNotifyBubbleLeftClicked() override { ++clicks; }
    void EvNotifyBubbleClosed() override { ++dismissals; }
    void TerminateApplication() override { ++terminations; }

    std::vector<int> commands;
    int settings = 0;
    int clicks = 0;
    int dismissals = 0;
    int terminations = 0;
    char text[kLFixedBufferSize] = {};
};

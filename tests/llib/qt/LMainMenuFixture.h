#pragma once
// A shown window whose menu bar is the application's main menu, for the tests of modal
// runs, which hold that menu disabled while they last.
#include "LControlTestWindow.h"

#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LMacWindowManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

class LMainMenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        owner.Open();
        bar = new QMenuBar();
        bar->addMenu(QStringLiteral("ファイル"));
        owner.pCocoaWindow->SetMenuBarWidget(bar);
        LMainMenu::SetMainMenu(bar, &owner);
    }
    void TearDown() override { LMainMenu::SetMainMenu(nullptr, nullptr); }
    bool MenuEnabled() const {
        for (QAction* action : bar->actions())
            if (!action->isEnabled())
                return false;
        return true;
    }

    LControlTestWindow owner;
    QMenuBar* bar = nullptr;
};

#pragma once
// The main loop of the Qt application object (a QCoreApplication is enough: the
// background service runs it without a display). Created on the main thread after the
// application object and destroyed before it; installs itself as the process's main
// loop for its lifetime.

#include <memory>

class LQtMainLoopService;

class LQtMainLoop {
public:
    LQtMainLoop();
    ~LQtMainLoop();
    LQtMainLoop(const LQtMainLoop&) = delete;
    LQtMainLoop& operator=(const LQtMainLoop&) = delete;

private:
    std::shared_ptr<LQtMainLoopService> m_pService;
};

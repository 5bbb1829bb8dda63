#pragma once
// Receivers of the service engine's notifications: the service broadcasts them to the
// connected desktops, and a desktop's main window acts on them.

class LEngineNotifyHandler {
public:
    virtual ~LEngineNotifyHandler() = default;
    virtual void EvEngineNotify(unsigned command, const void* data, unsigned long length) = 0;
};

// Drops every notification.
class LEngineNotifyHandlerStub : public LEngineNotifyHandler {
public:
    void EvEngineNotify(unsigned, const void*, unsigned long) override {}
};

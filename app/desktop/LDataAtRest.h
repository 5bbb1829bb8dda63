#pragma once
// Keeps the background service from writing into the data while it is copied: a service
// that runs is stopped (and waited for) when this is made and started again when it goes,
// whatever the copy's end.

class QWidget;

class LDataAtRest {
public:
    explicit LDataAtRest(QWidget* parentView);
    ~LDataAtRest();
    LDataAtRest(const LDataAtRest&) = delete;
    LDataAtRest& operator=(const LDataAtRest&) = delete;

private:
    QWidget* m_pParentView;
    bool m_bServiceWasRunning = false;
};

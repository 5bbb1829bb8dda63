#pragma once
// The report commands: the report's prompt, then the report constructed on the business
// with the answers and shown in the report window.

struct MainReportCommand;
class LProfile;
class QWidget;

void LReportRun(QWidget* parentView, LProfile& business, const MainReportCommand& entry);

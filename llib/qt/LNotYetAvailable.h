#pragma once
// The message "この機能はまだ使用できません。" with "OK" over the view's window, for the
// commands whose feature is not built yet.

class QWidget;

void LShowNotYetAvailable(QWidget* parentView);

#pragma once
// Images of the program's resources for Qt widgets.

#include <QImage>

// The resource image of that name (see LGuiCocoaImage::LoadFromResource); a null image
// when there is none.
QImage LQtLoadResourceImage(const char* name);

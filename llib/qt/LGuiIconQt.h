#pragma once
// Resource images for Qt widgets (menu items, tool buttons).

#include <QIcon>

// The icon of the resource image named by the number: the theme's (LResourceIcons), else
// the resource images folder's file; a null icon when there is none.
QIcon LGuiIconFromResource(int resource);

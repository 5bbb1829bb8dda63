// The engine is compiled once for the layout window interface, so every part of every
// template is checked here rather than at its first user.
#include "llib/gui/LGUILayout.h"

// An explicit instantiation compiles the members of its own class, used or not, but not all those
// of its base class, so a new engine template needs a line of its own here.
template class LGUILayoutCellTemplate<LLayoutWindow>;
template class LGUILayoutSpacerTemplate<LLayoutWindow>;
template class LGUILayoutControlTemplate<LLayoutWindow>;
template class LGUILayoutControlPDLTemplate<LLayoutWindow>;
template class LGUILayoutControlLVTemplate<LLayoutWindow>;
template class LGUILayoutHorizontalTemplate<LLayoutWindow>;
// This also compiles the table's builders of composite cells, so their bodies and the box and cell
// classes they create must be complete by this point.
template class LGUILayoutTableTemplate<LLayoutWindow>;
template class LGUILayoutRootTableTemplate<LLayoutWindow>;
template class LGUILayoutHBoxTemplate<LLayoutWindow>;
template class LGUILayoutVerticalTemplate<LLayoutWindow>;
template class LGUILayoutVBoxTemplate<LLayoutWindow>;
template class LGUILayoutAutoHVBoxTemplate<LLayoutWindow>;
template class LGUILayoutRadioButtonGroupTemplate<LLayoutWindow>;
template class LGUILayoutGroupTemplate<LLayoutWindow>;
template class LGUILayoutWrapperCellTemplate<LLayoutWindow>;
template class LGUILayoutAutoShowHideCellTemplate<LLayoutWindow>;
template class LGUILayoutResponsiveSwapCellTemplate<LLayoutWindow>;
template class LGUILayoutMasterDetailCellTemplate<LLayoutWindow>;
template class LGUILayoutOverlapCellTemplate<LLayoutWindow>;
template class LGUILayoutTabAreaCellTemplate<LLayoutWindow>;
template class LGUILayoutWrappingBoxTemplate<LLayoutWindow>;
// Takes the embedded page's type besides the window's; the alias in the header names the same
// pair.
template class LGUILayoutEmbeddedWindowTemplate<LLayoutWindow, LLayoutEmbeddedPage>;

#pragma once
// The hover text of a control: its tip, followed by the keyboard shortcut of the
// control's command when a key map names one.

#include "llib/gen/LKey.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kLToolTipTextSize = 260;

// "text (key)" for the first entry of keyMap whose command is id, else text; cut at a
// whole character to fit out.
void LToolTipText(char (&out)[kLToolTipTextSize], int id, const char* text,
                  const LKeyToCommandMap* keyMap, uint64_t keyCount);

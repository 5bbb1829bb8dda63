#include "llib/gen/LKey.h"

LKey LQVMapCommandToKey(int command, const LKeyToCommandMap* rows, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (rows[i].iCommand == command)
            return rows[i].key;
    return LKey();
}

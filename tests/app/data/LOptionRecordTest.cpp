#include "app/data/LOptionRecord.h"

/*
 * Defines the process-wide lock; constinit rejects any initialisation at run time.
 */
#include "llib/gen/LLockObject.h"

constinit LLockObject gmtxLogErrorRateLimited;

/*
 * Logs a failed condition and returns false for the caller's test.
 */
#include "softassert.h"

#include <QtGlobal>

namespace plat {

bool softAssertFailed(const char *expr, const char *file, int line)
{
    qWarning("soft assert failed: %s at %s:%d", expr, file, line);
    return false;
}

} // namespace plat

#pragma once
// Programmer errors: logged with their place, then the caller recovers. Never aborts a
// console that an administrator is working in.

namespace plat {
bool softAssertFailed(const char *expr, const char *file, int line);
}

#define KORV_SOFT_ASSERT(cond) ((cond) ? true : ::plat::softAssertFailed(#cond, __FILE__, __LINE__))

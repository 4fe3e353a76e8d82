#pragma once
// Telling the user why the quoting rule refused a value.

#include "platform/uiport.h"
#include "wire/quoting.h"

namespace korv {

// Shows why q was refused, in an error box; true when it was.
inline bool refused(const Quoted &q)
{
    if (!q)
        plat::showMessage(QStringLiteral("Error"), q.error);
    return !q;
}

} // namespace korv

/*
 * Builds the support run record and wipes its password, bytes 73 to 113.
 */
#include "wire/supportrec.h"

tsupportrec::tsupportrec()
    : tsettingsrec(kSize, QStringLiteral("Z"), QStringLiteral("B"), 'H')
{}

void tsupportrec::clearPass()
{
    for (int i = 0; i <= kStrLen; ++i)
        m_rec.setU8(oPass + i, 0);
}

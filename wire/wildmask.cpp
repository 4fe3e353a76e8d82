/*
 * Parses a mask once into a mode, a bare pattern and a negation flag, which test() then only
 * reads, so one prepared mask can serve many texts.
 */
#include "wire/wildmask.h"

namespace korv {

WildMask::WildMask(QStringView mask)
{
    if (mask.startsWith(u'-')) {
        m_not = true;
        // Only one "-" is taken: "--a" negates the pattern "-a".
        mask = mask.mid(1);
    }
    if (mask.startsWith(u'*')) {
        QStringView rest = mask.mid(1);
        // A lone "*" both starts and ends the mask.
        const bool trail = mask.endsWith(u'*');
        if (trail && !rest.isEmpty())
            rest.chop(1);
        // The mode is fixed before the cut to 50, so an overlong "*x*" still means contains.
        m_mode = trail ? Contains : EndsWith;
        m_pat = rest.left(kMaxAfterStar).toString();
    } else if (mask.endsWith(u'*')) {
        m_mode = BeginsWith;
        m_pat = mask.chopped(1).toString();
    } else {
        m_mode = Equal;
        m_pat = mask.toString();
    }
    if (m_mode == Contains && !m_pat.isEmpty())
        m_matcher = QStringMatcher(m_pat, Qt::CaseInsensitive);
}

bool WildMask::test(QStringView text) const
{
    switch (m_mode) {
    case Equal:
        // An empty mask ends up here and equals only empty text.
        return text.size() == m_pat.size() && text.compare(m_pat, Qt::CaseInsensitive) == 0;
    case EndsWith:
        return text.endsWith(m_pat, Qt::CaseInsensitive);
    case BeginsWith:
        return text.startsWith(m_pat, Qt::CaseInsensitive);
    case Contains:
        // An empty pattern occurs nowhere.
        return !m_pat.isEmpty() && text.size() >= m_pat.size() && m_matcher.indexIn(text) >= 0;
    }
    return false;
}

} // namespace korv

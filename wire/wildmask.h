#pragma once
// The mask language of list filters and of wildmatch: compared without regard to case, a
// leading "-" negates, "*x*" means contains x (a bare "*" matches nothing), "*x" ends with x,
// "x*" begins with x, and a mask without stars means the same text. After a leading "*" at most
// 50 characters of the mask count; a "*" elsewhere is an ordinary character.
//
// A mask is prepared once and then tested against many cells, from several threads at once.

#include <QString>
#include <QStringMatcher>
#include <QStringView>

namespace korv {

class WildMask
{
public:
    enum Mode { Equal = 1, EndsWith = 2, BeginsWith = 3, Contains = 4 };
    static constexpr int kMaxAfterStar = 50;

    WildMask() = default;
    explicit WildMask(QStringView mask);

    Mode mode() const { return m_mode; }
    bool negated() const { return m_not; }
    // The pattern without its "-" and stars.
    const QString &pattern() const { return m_pat; }

    // The pattern test alone, without the negation.
    bool test(QStringView text) const;
    // The test with the negation applied.
    bool matches(QStringView text) const { return test(text) != m_not; }

private:
    QString m_pat;
    QStringMatcher m_matcher;
    Mode m_mode = Equal;
    bool m_not = false;
};

} // namespace korv

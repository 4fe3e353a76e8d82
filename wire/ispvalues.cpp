#include "wire/ispvalues.h"

#include <QDate>
#include <QRegularExpression>

namespace korv {

namespace {

// hh:mm or hh:mm:ss of a time that exists.
bool isclock(QStringView v)
{
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = clock.match(v);
    return m.hasMatch() && m.capturedView(1).toInt() <= 23 && m.capturedView(2).toInt() <= 59 &&
           (!m.hasCaptured(3) || m.capturedView(3).toInt() <= 59);
}

// What follows a leading word ("NOW", "TODAY"), or all of v when it does not start with it;
// wordonly tells that v is the word alone.
QStringView afterword(QStringView v, QStringView word, bool &wordonly)
{
    wordonly = v.compare(word, Qt::CaseInsensitive) == 0;
    return v.startsWith(word, Qt::CaseInsensitive) ? v.mid(word.size()) : v;
}

} // namespace

bool iswholenumber(QStringView v, qint64 lo, qint64 hi)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d{1,18}$"));
    if (!number.match(v).hasMatch())
        return false;
    const qint64 n = v.toLongLong();
    return n >= lo && n <= hi;
}

bool isisptime(QStringView v)
{
    static const QRegularExpression offset(QStringLiteral("^[+-]\\d{1,2}:[0-5]\\d$"));
    if (isclock(v))
        return true;
    bool now = false;
    const QStringView rest = afterword(v, u"NOW", now);
    return now || offset.match(rest).hasMatch();
}

bool isispdate(QStringView v)
{
    static const QRegularExpression slashed(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression days(QStringLiteral("^[+-]\\d{1,4}$"));
    if (const QRegularExpressionMatch m = slashed.match(v); m.hasMatch())
        return QDate(m.capturedView(3).toInt(), m.capturedView(1).toInt(), m.capturedView(2).toInt())
            .isValid();
    bool today = false;
    const QStringView rest = afterword(v, u"TODAY", today);
    return today || days.match(rest).hasMatch();
}

} // namespace korv

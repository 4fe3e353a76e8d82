#pragma once
// The two console locales the formatter tests run under: "." and "," as decimal separator.

#include "wire/datepattern.h"

namespace testsupport {

inline korv::FormatLocale englishlocale()
{
    korv::FormatLocale loc; // English names, "." decimal, "," thousands
    loc.collation = QLocale(QLocale::English, QLocale::UnitedStates);
    return loc;
}

inline korv::FormatLocale germanlocale()
{
    korv::FormatLocale loc;
    loc.decimalseparator = u',';
    loc.thousandseparator = u'.';
    loc.dateseparator = u'.';
    loc.shortdateformat = QStringLiteral("dd.mm.yyyy");
    loc.longtimeformat = QStringLiteral("hh:nn:ss");
    const char16_t *months[] = {u"Jan", u"Feb", u"M\u00e4r", u"Apr", u"Mai", u"Jun",
                                u"Jul", u"Aug", u"Sep",       u"Okt", u"Nov", u"Dez"};
    for (int i = 0; i < 12; ++i)
        loc.shortmonthnames[size_t(i)] = QString::fromUtf16(months[i]);
    loc.collation = QLocale(QLocale::German, QLocale::Germany);
    return loc;
}

} // namespace testsupport

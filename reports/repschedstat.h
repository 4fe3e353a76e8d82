#pragma once
// Window 58, "Reports scheduled to be generated": the saved report definitions the collector
// will build next, and when.

#include "display/jtform.h"

namespace korv {
class FormatLocale;
class ListBlock;

// The rows of the collector's line pairs (definition file, next build as a day number with
// "." or "," decimals): the name without its extension and "<weekday> <date and time>". A
// pair with a line of one character or less, and an unpaired last line, give no row.
QList<QStringList> schedreportrows(const QString &text, const QLocale &locale);

} // namespace korv

class Trepschedstat_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 58;
    Trepschedstat_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
};

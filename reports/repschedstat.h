#pragma once
// Window 58, "Reports scheduled to be generated": the saved report definitions the collector
// will build next, and when.

#include "display/jtform.h"

#include <QDateTime>

namespace korv {
class FormatLocale;
class ListBlock;

// One definition the collector will build: its file ("weekly.re1") and the next build.
struct RepSchedPair
{
    QString file;
    QDateTime next;
    bool operator==(const RepSchedPair &) const = default;
};
// The collector's list of scheduled reports: lines read two at a time, a definition file
// "<name>.<ext>" and its next build as a day number (whole days since 30 Dec 1899, "." or ","
// before the fraction). A pair with a line of one character or none, or whose time is no such
// number or no date, is skipped; so is an unpaired last line.
QList<RepSchedPair> repschedpairs(const QString &text);
// The report's name: the definition file without its four-character extension; a file of four
// characters or fewer whole.
QString schedreportname(const QString &file);
// The rows of the pairs: the report's name and "<weekday> <date and time>".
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

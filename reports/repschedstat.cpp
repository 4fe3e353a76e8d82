#include "reports/repschedstat.h"

#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "reports/reptext.h"

#include <QLocale>
#include <QRegularExpression>

namespace korv {

QList<RepSchedPair> repschedpairs(const QString &text)
{
    // A day number of two characters or more: whole days, then "." or "," and the fraction.
    // Nothing else: no exponent, no "inf", nothing a date cannot be made of.
    static const QRegularExpression kDay(QStringLiteral("^-?\\d{1,7}(?:[.,]\\d+)?$"));
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    const QStringList lines = t.split(u'\n');
    QList<RepSchedPair> out;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const QString file = lines[i].trimmed();
        QString when = lines[i + 1].trimmed();
        if (file.size() <= 1 || when.size() <= 1 || !kDay.match(when).hasMatch())
            continue;
        when.replace(u',', u'.');
        const QDateTime next = plat::fromTDateTime(when.toDouble());
        if (next.isValid())
            out.append({file, next});
    }
    return out;
}

QString schedreportname(const QString &file)
{
    // The extension is four characters (".re1"); a shorter file keeps its whole name, so that
    // its row still names it.
    return file.size() > 4 ? file.chopped(4) : file;
}

QList<QStringList> schedreportrows(const QString &text, const QLocale &locale)
{
    QList<QStringList> rows;
    for (const RepSchedPair &p : repschedpairs(text))
        rows << QStringList{schedreportname(p.file),
                            QLatin1String(kWeekdayNames[size_t(p.next.date().dayOfWeek() - 1)]) + u' ' +
                                locale.toString(p.next, QLocale::ShortFormat)};
    return rows;
}

} // namespace korv

using namespace korv;

Trepschedstat_f::Trepschedstat_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("repschedstat_f"));
    setWindowTitle(QStringLiteral("Reports scheduled to be generated"));
    capsave = windowTitle();
    list = new ListBlock(
        this, {ListColumn(QStringLiteral("Report"), 200), ListColumn(QStringLiteral("Next build"), 250)});
    Loaded();
}

void Trepschedstat_f::buildcontent()
{
    BuildScope scope(*this);
    plat::StringGrid reply;
    plat::StringGrid &g = list->newrows();
    const RequestResult r =
        list->report(scope, mydocmd(u'O', QStringLiteral("G"), {}, {}, {}, Receiver::of(reply)));
    // A collector that did not answer keeps the rows it gave before, and the status line says
    // so; one that answered with nothing due lists nothing.
    const QList<QStringList> rows =
        r.rc == 0 && r.count > 0 ? schedreportrows(reply.cell(0, 0), QLocale()) : QList<QStringList>();
    g.setRowCount(std::max<qsizetype>(1, rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        g.setRowCells(i, rows[i]);
    g.setTag(int(rows.size()));
    list->show();
}

#include "reports/repschedstat.h"

#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "reports/reptext.h"

#include <QLocale>

namespace korv {

QList<QStringList> schedreportrows(const QString &text, const QLocale &locale)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    const QStringList lines = t.split(u'\n');
    QList<QStringList> rows;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const QString name = lines[i].trimmed();
        QString when = lines[i + 1].trimmed();
        if (name.size() <= 1 || when.size() <= 1)
            continue;
        when.replace(u',', u'.');
        bool ok = false;
        const double day = when.toDouble(&ok);
        if (!ok)
            continue;
        const QDateTime next = plat::fromTDateTime(day);
        rows << QStringList{name.left(std::max<qsizetype>(0, name.size() - 4)),
                            QLatin1String(kWeekdayNames[size_t(next.date().dayOfWeek() - 1)]) + u' ' +
                                locale.toString(next, QLocale::ShortFormat)};
    }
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
    const RequestResult r =
        list->report(scope, mydocmd(u'O', QStringLiteral("G"), {}, {}, {}, Receiver::of(reply)));
    // Without rows the list stays as it was.
    if (r.rc != 0 || r.count == 0)
        return;
    const QList<QStringList> rows = schedreportrows(reply.cell(0, 0), QLocale());
    plat::StringGrid &g = list->rows();
    g.setRowCount(std::max<qsizetype>(1, rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        g.setRowCells(i, rows[i]);
    g.setTag(int(rows.size()));
    list->show();
}

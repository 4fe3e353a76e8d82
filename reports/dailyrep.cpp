/*
 * Shows two lists of daily reports and opens the report that is clicked. buildcontent requests
 * each list as one text, dailyreportlist splits it into file and caption, and each list item keeps
 * its file name as user data, from which showreport downloads the report. Whether a list is hidden
 * is shared state: buildcontent hides one that could not be read, and listsource then prints or
 * saves the status text instead of rows.
 */
#include "reports/dailyrep.h"

#include "core/fileopen.h"
#include "core/itemchoice.h"
#include "core/noticeline.h"
#include "core/topbar.h"
#include "display/export.h"
#include "display/gridsource.h"
#include "display/jtform.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "reports/replist.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace korv {

// "a.htm\xA4Monday" gives ("a.htm", "Monday"); a line without the separator serves as both file
// and text. Windows, Unix and old Mac line ends are all accepted, and empty lines are dropped.
std::vector<std::pair<QString, QString>> dailyreportlist(const QString &text)
{
    std::vector<std::pair<QString, QString>> out;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    for (const QString &line : t.split(u'\n', Qt::SkipEmptyParts)) {
        // Only the first separator splits the line; a later one stays in the text.
        const qsizetype at = line.indexOf(QChar(0xA4));
        if (at < 0)
            out.emplace_back(line, line);
        else
            out.emplace_back(line.left(at), line.mid(at + 1));
    }
    return out;
}

} // namespace korv

using namespace korv;

namespace {

// A list as a table of one column, its caption the list's; a list that could not be read gives
// what its status line tells in place of its rows.
TableSource listsource(const QListWidget *list, const QLabel *status, const QString &caption)
{
    // isHidden tells whether the list itself was hidden, and stays false when merely its window is
    // not on screen. buildcontent empties a list before hiding it, so the status text is then the
    // only row.
    std::vector<QStringList> rows;
    if (list->isHidden())
        rows.push_back({status->text()});
    for (int i = 0; i < list->count(); ++i)
        rows.push_back({list->item(i)->text()});
    // The width has a floor of 100, so a list that is still very narrow gives a usable column.
    return TableSource({{caption, std::max(list->width(), 100)}}, std::move(rows));
}

const QString kSingleCaption = QStringLiteral("Report for a single server");
const QString kConsCaption = QStringLiteral("Consolidated reports");

} // namespace

Tdailyrep_f::Tdailyrep_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("dailyrep_f"));
    setWindowTitle(QStringLiteral("Last 35 daily reports"));
    capsave = windowTitle();
    auto *main = new QVBoxLayout(this);
    tb = new Ttopbar_f(this);
    main->addWidget(tb);
    main->addWidget(new QLabel(QStringLiteral("Click a report to display it"), this));
    single = new QListWidget(this);
    single->setObjectName(QStringLiteral("single"));
    consolidated = new QListWidget(this);
    consolidated->setObjectName(QStringLiteral("consolidated"));
    for (QListWidget *l : {single, consolidated})
        l->setStyleSheet(QStringLiteral("QListWidget { background: #FFFFCC; }"));
    // The lines start hidden and take no room in the layout until buildcontent has a failure to
    // tell.
    const auto statusline = [this](const QString &name) {
        auto *line = new NoticeLine(this);
        line->setObjectName(name);
        line->setFrameShape(QFrame::StyledPanel);
        line->setVisible(false);
        return line;
    };
    singlestatus = statusline(QStringLiteral("singlestatus"));
    consstatus = statusline(QStringLiteral("consstatus"));
    main->addWidget(new QLabel(kSingleCaption, this));
    main->addWidget(single, 2);
    main->addWidget(singlestatus);
    main->addWidget(new QLabel(kConsCaption, this));
    main->addWidget(consolidated, 1);
    main->addWidget(consstatus);
    onopen(single, [this](const QModelIndex &at) { showreport(false, at.row()); });
    onopen(consolidated, [this](const QModelIndex &at) { showreport(true, at.row()); });
}

void Tdailyrep_f::buildcontent()
{
    BuildScope scope(*this);
    // A list that could not be read says so in its status line, as the lists of the list
    // windows do.
    auto fill = [&](QListWidget *list, QLabel *status, const QString &sub, const QString &file) {
        plat::StringGrid grid;
        const RequestResult r = scope.take(mydocmd(u'O', sub, file, {}, {}, Receiver::of(grid)), true);
        // Emptied before the outcome is looked at, so a failed update does not leave the rows of
        // an earlier one behind.
        list->clear();
        const bool failed = !r.complete();
        // Three cases: no failure clears the line, a failure without details gets the general
        // reason, and one with details names what did not answer.
        setnotice(status, !failed              ? QString()
                          : r.failed.isEmpty() ? failurewhy({}, true)
                                               : notanswered(r.failed, r.cancelled));
        status->setVisible(failed);
        list->setHidden(failed);
        // A complete reply with a nonzero return code is no failure here: the list stays visible
        // and empty.
        if (failed || r.rc != 0)
            return;
        // The whole list arrives as one text in the first cell.
        for (const auto &[name, text] : dailyreportlist(grid.cell(0, 0))) {
            auto *item = new QListWidgetItem(text, list);
            // The file name travels with the item, so showreport can fetch by row without a table
            // of its own.
            item->setData(Qt::UserRole, name);
        }
    };
    fill(single, singlestatus, QStringLiteral("Y"), QStringLiteral("daily_report_list.txt"));
    fill(consolidated, consstatus, QStringLiteral("X"), QStringLiteral("daily_cons_report_list.txt"));
}

void Tdailyrep_f::print()
{
    printgrid(listsource(single, singlestatus, kSingleCaption));
    printgrid(listsource(consolidated, consstatus, kConsCaption));
}

void Tdailyrep_f::savetofile()
{
    savegrid(this, listsource(single, singlestatus, kSingleCaption));
    savegrid(this, listsource(consolidated, consstatus, kConsCaption));
}

QString Tdailyrep_f::showreport(bool cons, int row)
{
    QListWidget *list = cons ? consolidated : single;
    // Guards against a row that no longer exists, for instance after the list was filled anew; the
    // result is then an empty path.
    if (row < 0 || row >= list->count())
        return QString();
    QString folder = savefolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    // One fixed name for both kinds, so each download replaces the report shown before.
    const QString path = folder + QStringLiteral("last_daily_rep.htm");
    if (const std::optional<QString> problem =
            downloadreport(cons ? QStringLiteral("A") : QStringLiteral("J"),
                           list->item(row)->data(Qt::UserRole).toString(), mytcol(), path, this)) {
        // An empty problem still means that the download failed, but there is nothing to tell. No
        // dialog appears, and the path returned is empty all the same.
        if (!problem->isEmpty())
            plat::showMessage(QStringLiteral("Error"), *problem);
        return QString();
    }
    // Reached only after a download without a problem, so a failed one does not open what an
    // earlier click left under this name.
    openfile(path);
    return path;
}

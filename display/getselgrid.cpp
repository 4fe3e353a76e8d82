/*
 * Lets the user tick client schedules and returns their names. selectgriditems makes the window,
 * has display fill it, and waits in a local event loop until a button is pressed or the window is
 * destroyed. display runs two queries: the schedules go straight into the frame's grid, the client
 * counts into localgrid, and mergecounts joins them by schedule name. Column 0 holds the check
 * state and column 1 the name, which both the join and the final answer rely on.
 */
#include "display/getselgrid.h"

#include "display/gridview.h"
#include "display/headgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korv {

// Joins through a hash, so each grid is walked once and neither needs to be sorted. With counts
// (A, 3) and rows A and B, A gets "3" and B an empty cell.
void mergecounts(plat::StringGrid &rows, int namecol, int tocol, const plat::StringGrid &counts)
{
    QHash<QString, QString> byname;
    // Rows without a name are left out. If a name comes twice, the later count replaces the
    // earlier one.
    for (int r = 0; r < counts.rowCount(); ++r)
        if (!counts.cellIsEmpty(0, r))
            byname.insert(counts.cell(0, r), counts.cell(1, r));
    // The schedule query returns eight columns, 0 to 7, so the grid may have to grow before column
    // 8 can be written.
    if (rows.colCount() <= tocol)
        rows.setColCount(tocol + 1);
    for (int r = 0; r < rows.rowCount(); ++r)
        rows.setCell(tocol, r, byname.value(rows.cell(namecol, r)));
}

} // namespace korv

Tgetselgrid_f::Tgetselgrid_f(QWidget *owner)
    : Tjtform(owner, false, 0)
{
    setObjectName(QStringLiteral("getselgrid_f"));
    auto *layout = new QVBoxLayout(this);
    hg = new Theadgrid_f(this, this);
    hg->setObjectName(QStringLiteral("hg"));
    layout->addWidget(hg, 1);
    // This bar has no layout: display moves the two buttons itself once the width of the columns
    // is known.
    auto *buttons = new QWidget(this);
    buttons->setFixedHeight(35);
    okbut = new QPushButton(QStringLiteral("OK"), buttons);
    okbut->setObjectName(QStringLiteral("okbut"));
    okbut->setDefault(true);
    cancelbut = new QPushButton(QStringLiteral("Cancel"), buttons);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    layout->addWidget(buttons);
    Loaded();
}

void Tgetselgrid_f::display(int disp, const QString &head, const QString &serv, int col)
{
    if (disp != 1)
        return;
    capsave = QStringLiteral("Select client schedule");
    setWindowTitle(capsave);
    pmytserv = serv;
    pmytcol = col;
    // The quoted domain goes into both statements. If it cannot be quoted, the user sees the
    // reason and no query is run.
    const korv::Quoted domain = korv::sqlstring(u"Policy domain", head);
    if (!domain) {
        plat::showMessage(QStringLiteral("Error"), domain.error);
        return;
    }
    std::vector<korv::HeadgridColumn> cols;
    auto add = [&cols](const char *txt, int wid, int code) {
        korv::HeadgridColumn c;
        c.text = QString::fromLatin1(txt);
        c.width = wid;
        c.code = code;
        c.centred = true;
        cols.push_back(c);
    };
    // The order of the columns follows the select list below, with the client count added as the
    // last one.
    add("", 30, -18);
    add("Schedule name", 180, -1);
    add("Action", 100, -1);
    add("Objects", 120, -1);
    add("Start time", 80, -1);
    add("Period", 60, -1);
    add("Period unit", 80, -1);
    add("Day of week", 80, -1);
    add("# of clients", 70, -1);
    hg->setcolumns(cols);

    plat::StringGrid &rows = hg->buildgrid();
    cleargrid(rows);
    rows.setColCount(int(cols.size()));
    const korv::RequestResult res =
        mydocmd(u'S',
                QStringLiteral("select schedule_name,schedule_name,action,objects,starttime,period,perunits,"
                               "dayofweek from client_schedules where domain_name=") +
                    domain.text,
                {}, {}, {}, korv::Receiver::of(rows));
    // No schedule read or none found (the server's "no match" message), no row: a check box in
    // the grid's blank row would make it one.
    const bool found = res.rc == 0 && res.count > 0 && !res.nomatch;
    if (!found) {
        cleargrid(rows);
        rows.setColCount(int(cols.size()));
    }
    // Starts as a copy of the first result and later takes the failures of the second, so that
    // both queries are reported in one message.
    korv::RequestResult unread = res;
    if (found) {
        // The query selects the name twice to make room for the check column. The first copy is
        // overwritten with "0", unchecked, and the second stays in column 1.
        for (int r = 0; r < rows.rowCount(); ++r)
            rows.setCell(0, r, QStringLiteral("0"));
        // localgrid is a member, so rows of an earlier display are dropped first.
        localgrid.reset();
        const korv::RequestResult counts =
            mydocmd(u'S',
                    QStringLiteral("select schedule_name,count(*) from associations where domain_name=") +
                        domain.text + QStringLiteral("group by schedule_name"),
                    {}, {}, {}, korv::Receiver::of(localgrid));
        // Without usable counts the merge runs on an empty grid and blanks the count column; the
        // schedules can still be picked.
        if (counts.rc != 0 || counts.count <= 0 || counts.nomatch)
            localgrid.reset();
        korv::mergecounts(rows, 1, 8, localgrid);
        unread.failed.append(counts.failed);
    }
    // Schedules that could not be read are said, so that an empty list is not taken for none.
    if (!unread.failed.isEmpty()) {
        setWindowTitle(capsave + QStringLiteral("  (not read)"));
        tellbuildfailure(korv::notanswered(unread.failed, false));
    }
    hg->adjustgrid();
    // Depends on the schedule query alone. Missing counts are told in the title and the message
    // above, but the rows shown are valid.
    if (!res.complete())
        hg->setnotread(true);

    // The columns as they show, widened to their first rows.
    const int width = hg->header->length();
    const QMargins m = layout()->contentsMargins();
    resize(width + m.left() + m.right() + hg->frameWidth() * 2 + 20, 300);
    // Places the pair around the middle of the columns: with a header 800 wide, OK starts at 315
    // and Cancel at 410.
    okbut->move(width / 2 - 85, 5);
    cancelbut->move(width / 2 - 85 + 95, 5);
}

// With nothing checked the result is an empty string, the same answer that Cancel gives.
QString Tgetselgrid_f::checkeditems() const
{
    QStringList names;
    for (int r = 0; r < hg->rowcount(); ++r)
        if (hg->cellchecked(0, r))
            names.append(hg->cellat(1, r));
    return names.join(u',');
}

QString selectgriditems(QWidget *owner, int disp, const QString &head, const QString &serv, int col)
{
    // The owner may destroy the window while the loop runs. The guarded pointer is then null, and
    // the delete at the end does nothing.
    QPointer<Tgetselgrid_f> w = new Tgetselgrid_f(owner);
    w->setWindowModality(Qt::ApplicationModal);
    w->display(disp, head, serv, col);
    QString result;
    QEventLoop loop;
    // The names are read before the loop ends, while the window still exists. Capturing by
    // reference works because result and loop outlive exec.
    QObject::connect(w->okbut, &QPushButton::clicked, &loop, [&] {
        result = w->checkeditems();
        loop.quit();
    });
    QObject::connect(w->cancelbut, &QPushButton::clicked, &loop, &QEventLoop::quit);
    // Without this the loop would go on waiting after the window had gone together with its
    // buttons.
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    loop.exec();
    delete w.data();
    return result;
}

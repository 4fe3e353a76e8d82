/*
 * Lists the server's tables and columns and shows selected data in one grid, hg. A rebuild fills
 * the table combo, choosing a table lists its columns with check boxes, and either the ticked
 * columns or a typed select becomes a request through mydocmd. Each reply lands in a local
 * StringGrid first, so it can be checked for failure or "no match" before showrows copies it into
 * hg. The two kinds of select share hg but report errors differently: ticked columns through
 * tellreadfailure, a typed select through rclist.
 */
#include "shell/dbexpl.h"

#include "core/startup.h"
#include "core/topbar.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "shell/cmdline.h"
#include "shell/conslogic.h"
#include "wire/preparedrequest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdbexpl_f::Tdbexpl_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("dbexpl_f"));
    capsave = QStringLiteral("Database Explorer");
    setWindowTitle(capsave);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(new Ttopbar_f(this));

    auto *pre = new QGroupBox(QStringLiteral("Pre formatted select"), this);
    auto *pl = new QHBoxLayout(pre);
    auto *tabcol = new QVBoxLayout;
    tabcol->addWidget(new QLabel(QStringLiteral("Table :"), pre));
    tabselect = new QComboBox(pre);
    tabselect->setObjectName(QStringLiteral("tabselect"));
    tabcol->addWidget(tabselect);
    getalldatabut = new QPushButton(QStringLiteral("Get all data"), pre);
    getalldatabut->setObjectName(QStringLiteral("getalldatabut"));
    tabcol->addWidget(getalldatabut);
    auto *note = new QLabel(
        QStringLiteral(
            "Note : The display will only show 1 Mbyte of data. Larger data amounts are truncated."),
        pre);
    note->setWordWrap(true);
    tabcol->addWidget(note);
    tabcol->addStretch(1);
    pl->addLayout(tabcol, 1);
    auto *colcol = new QVBoxLayout;
    colcol->addWidget(new QLabel(QStringLiteral("Columns :"), pre));
    collist1 = new QListWidget(pre);
    collist1->setObjectName(QStringLiteral("collist1"));
    colcol->addWidget(collist1, 1);
    auto *selrow = new QHBoxLayout;
    selallbut = new QPushButton(QStringLiteral("Select all"), pre);
    selallbut->setObjectName(QStringLiteral("selallbut"));
    deselallbut = new QPushButton(QStringLiteral("Deselect all"), pre);
    deselallbut->setObjectName(QStringLiteral("deselallbut"));
    selrow->addWidget(selallbut);
    selrow->addWidget(deselallbut);
    colcol->addLayout(selrow);
    pl->addLayout(colcol, 1);
    outer->addWidget(pre);

    auto *own = new QGroupBox(QStringLiteral("Write your own select"), this);
    auto *ol = new QVBoxLayout(own);
    auto *hint = new QLabel(QStringLiteral("Select :  (Enter runs it, Shift+Enter starts a new line)"), own);
    ol->addWidget(hint);
    cmd = new korv::CmdLineBlock(own, this, korv::CommandHistoryKind::Select, true);
    // The context is looked up at each call instead of being held, so a missing one yields no
    // history here and a keep count of 0 below, which addtohistory reads as no limit.
    cmd->history = [] {
        korv::AppContext *ctx = korv::AppContext::current();
        return ctx ? &ctx->selhistory : nullptr;
    };
    cmd->keep = [] {
        korv::AppContext *ctx = korv::AppContext::current();
        return ctx ? int(ctx->viewopts.intv(2)) : 0;
    };
    cmd->run = [this](const QString &select) { issueselect(select); };
    auto *line = new QHBoxLayout;
    line->addWidget(cmd->cmdedit, 1);
    line->addWidget(cmd->showlistbut, 0, Qt::AlignTop);
    ol->addLayout(line);
    // The server's error output, below the select it is about; shown only when there is some.
    rclist = new QListWidget(own);
    rclist->setObjectName(QStringLiteral("rclist"));
    rclist->setMaximumHeight(60);
    rclist->hide();
    ol->addWidget(rclist);
    outer->addWidget(own);

    hg = new Theadgrid_f(this, this);
    hg->setObjectName(QStringLiteral("hg"));
    hg->tag = 1;
    outer->addWidget(hg, 1);

    // The activated signal comes from a user's choice only; the clear, addItem and setCurrentIndex
    // calls of buildcontent therefore start no column read.
    connect(tabselect, &QComboBox::activated, this, &Tdbexpl_f::tabselectClick);
    connect(getalldatabut, &QPushButton::clicked, this, &Tdbexpl_f::getalldatabutClick);
    // Each connection captures its own copy of state, so the value is still there when the button
    // is clicked long after the loop has ended.
    for (auto [button, state] : {std::pair{selallbut, Qt::Checked}, std::pair{deselallbut, Qt::Unchecked}})
        connect(button, &QPushButton::clicked, this, [this, state] {
            for (int i = 0; i < collist1->count(); ++i)
                collist1->item(i)->setCheckState(state);
        });
    resize(900, 650);
    Loaded();
}

void Tdbexpl_f::buildcontent()
{
    korv::BuildScope scope(*this);
    cmd->lastcmd = -1;
    cmd->hidelist();
    plat::StringGrid rows;
    scope.take(mydocmd(u'S', korv::tablelistselect(), {}, {}, {}, korv::Receiver::of(rows)));
    tabselect->clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (!rows.cell(0, r).isEmpty())
            tabselect->addItem(rows.cell(0, r).trimmed());
    // Adding the first item to an empty combo makes it current. Going back to -1 leaves no table
    // chosen, in step with the column list emptied next.
    tabselect->setCurrentIndex(-1);
    collist1->clear();
    hg->setcolumns({});
    hg->clear();
}

void Tdbexpl_f::tabselectClick(int index)
{
    collist1->clear();
    // The read waits with events running: a table chosen meanwhile lists its columns first, and
    // this reply, of a table no longer chosen, is dropped.
    const int load = ++m_columnload;
    if (index < 0)
        return;
    const QString select = korv::columnlistselect(tabselect->itemText(index));
    if (select.isEmpty())
        return;
    plat::StringGrid rows;
    const korv::RequestResult r = mydocmd(u'S', select, {}, {}, {}, korv::Receiver::of(rows));
    if (load != m_columnload)
        return;
    // Columns that could not be read are told; what came instead (the server's message) is no
    // column.
    if (r.rc != 0) {
        tellreadfailure(r);
        return;
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString name = rows.cell(0, r).trimmed();
        if (name.isEmpty())
            continue;
        auto *item = new QListWidgetItem(name, collist1);
        // The flag lets the user toggle the box, but a box is drawn only once a check state has
        // been set, so both calls are needed.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The type travels with the item for getalldatabutClick. Trimming and upper-casing it here
        // lets that method compare it by plain equality.
        item->setData(Qt::UserRole, rows.cell(1, r).trimmed().toUpper());
    }
}

void Tdbexpl_f::getalldatabutClick()
{
    // Both lists are filled in the same pass, so caption i belongs to reply column i. Ticking A
    // and C of table T gives the captions A and C and the request "select A,C from T".
    std::vector<korv::HeadgridColumn> columns;
    QStringList names;
    for (int i = 0; i < collist1->count(); ++i) {
        const QListWidgetItem *item = collist1->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString type = item->data(Qt::UserRole).toString();
        korv::HeadgridColumn c;
        c.text = item->text();
        c.width = 80;
        c.centred = true;
        // Only an exact match with one of these three types clears astext; CHAR, TIMESTAMP or an
        // empty type leaves it true.
        c.astext = type != QLatin1String("INTEGER") && type != QLatin1String("SMALLINT") &&
                   type != QLatin1String("DECIMAL");
        columns.push_back(c);
        names.append(item->text());
    }
    // Tested before the request is built, since without names the select would have nothing
    // between "select" and "from".
    if (columns.empty()) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("You must select at least one column"));
        return;
    }
    plat::StringGrid rows;
    const korv::RequestResult r = mydocmd(u'S',
                                          QStringLiteral("select ") + names.join(u',') +
                                              QStringLiteral(" from ") + tabselect->currentText(),
                                          {}, {}, {}, korv::Receiver::of(rows));
    // Rows that could not be read are told, not shown: the reply holds the server's message.
    if (r.rc != 0 && r.rc != korv::kRcNoMatch) {
        hg->clear();
        hg->setnotread(true);
        tellreadfailure(r);
        return;
    }
    // The reply to a select without matches may hold message text. Resetting rows keeps that text
    // out of the grid, which then shows the chosen captions with no rows.
    if (r.rc != 0 || r.nomatch)
        rows.reset();
    showrows(rows, columns);
}

void Tdbexpl_f::issueselect(const QString &select)
{
    // The old result goes before the request is sent, so that it cannot be taken for the answer to
    // the new select while that one is waited for or after it fails.
    hg->setcolumns({});
    hg->clear();
    rclist->clear();
    // The captions come from the text of the select, so they are known even when no row comes
    // back.
    const QStringList captions = korv::selectcaptions(select);
    plat::StringGrid rows;
    // The server's error text is shown in the error list rather than in a message box.
    const korv::RequestResult r =
        mydocmd(u'S', select, {}, {}, QString::fromUtf16(korv::kBypassRc), korv::Receiver::of(rows));
    rclist->hide();
    if (r.rc != 0) {
        // No rows to show: unless the select found none, the grid says they could not be
        // read, and the error list says why.
        hg->setnotread(r.rc != korv::kRcNoMatch);
        for (int i = 0; i < rows.rowCount(); ++i)
            rclist->addItem(rows.cell(0, i));
        // A failure without any text still gets a line, for example "Return code 8", so the error
        // list is never shown empty.
        if (rows.rowCount() == 0)
            rclist->addItem(QStringLiteral("Return code %1").arg(r.rc));
        rclist->show();
        return;
    }
    // A select that found nothing is answered with the server's "no match" message: no row, under
    // the columns the select named.
    if (r.nomatch)
        rows.reset();
    std::vector<korv::HeadgridColumn> columns;
    // With rows, the reply decides the number of columns, because the captions may be fewer:
    // "select * from T" names only "*", yet may return ten columns. value(c) then gives an empty
    // caption for columns 1 to 9 where plain indexing would run past the list. Without a match
    // rows has been reset, so the captions are counted instead.
    for (int c = 0; c < (r.nomatch ? int(captions.size()) : rows.colCount()); ++c) {
        korv::HeadgridColumn col;
        col.text = captions.value(c);
        col.width = 100;
        col.centred = true;
        columns.push_back(col);
    }
    showrows(rows, columns);
}

// Replaces the whole content of hg for both kinds of select. The grid gets its width from columns
// and its height from rows, so an empty reply leaves captions over no rows.
void Tdbexpl_f::showrows(const plat::StringGrid &rows, const std::vector<korv::HeadgridColumn> &columns)
{
    hg->setcolumns(columns);
    plat::StringGrid &grid = hg->buildgrid();
    cleargrid(grid);
    grid.setColCount(int(columns.size()));
    grid.setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        grid.setRowCells(r, rows.rowCells(r));
    // The sort goes back to the first column, as the column sorted before may not exist in the new
    // result. It is set before adjustgrid, which comes last, once all rows are in.
    hg->sortcol = 0;
    hg->adjustgrid();
}

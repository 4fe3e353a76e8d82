/*
 * Keeps the one support table that is loaded at a time, lets it be read by column heading, and
 * provides the window that chooses a data set. A change of the current row runs loadsupporttable,
 * which fills the grid, notes an incomplete read and rebuilds the heading index used by supportcol
 * and supportcell. The analysis windows are opened without a set name, so what counts is the table
 * loaded last. Code that fills the grid by another way must call supportheadings before it looks
 * up columns.
 */
#include "operations/tsmsupportshow.h"

#include "core/fileopen.h"
#include "operations/tsmsupport.h"
#include "platform/stringgrid.h"
#include "shell/mainform.h"
#include "wire/globmod.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <map>

namespace korv {

namespace {

// The three members describe the same load: cols holds column numbers of grid, and unread tells
// whether its content can be relied on as complete.
struct SupportTable
{
    plat::StringGrid grid;
    std::map<QString, int> cols; // upper-cased heading to column
    // A default value means that the last load was complete; otherwise it is the result of the
    // listing or load that failed.
    RequestResult unread;
};

// Created on first use and kept until the program ends, so references to it stay valid while its
// content is replaced.
SupportTable &table()
{
    static SupportTable t;
    return t;
}

} // namespace

// Hands out the grid itself, not a copy. Writing to it does not update the heading index.
plat::StringGrid &supportgrid()
{
    return table().grid;
}

void supportheadings()
{
    SupportTable &t = table();
    t.cols.clear();
    if (t.grid.rowCount() < 1)
        return;
    // Row 0 holds the headings. emplace keeps an existing entry, so with "Node" in column 2 and
    // "NODE " in column 5 the key NODE leads to column 2. Blank headings get no entry and cannot
    // be looked up.
    for (int c = 0; c < t.grid.colCount(); ++c) {
        const QString h = t.grid.cell(c, 0).trimmed().toUpper();
        if (!h.isEmpty())
            t.cols.emplace(h, c);
    }
}

// Case does not matter, but blanks do: the index is trimmed and the argument is not. The result is
// -1 for an unknown heading.
int supportcol(const QString &heading)
{
    const auto it = table().cols.find(heading.toUpper());
    return it == table().cols.end() ? -1 : it->second;
}

// Empties grid, index and read result together, so that none of them describes a former table.
void resetsupporttable()
{
    table() = SupportTable{};
}

// A missing column reads as empty text, which the caller cannot tell from an empty cell. Row 0 is
// the heading row, so data starts at row 1.
QString supportcell(int row, const QString &heading)
{
    const int c = supportcol(heading);
    return c < 0 ? QString() : table().grid.cell(c, row);
}

void loadsupporttable(Tjform &window, const QString &set)
{
    plat::StringGrid &grid = supportgrid();
    // Emptied before the request, so that the former set's rows cannot pass for the new one while
    // it waits or after it fails.
    grid = plat::StringGrid();
    const RequestResult r = window.mydocmd(u'Q', QStringLiteral("B"),
                                           QStringLiteral("tsmsupport\\") + set + QStringLiteral(".tx1"), {},
                                           {}, Receiver::of(grid));
    // A failed read may have left some cells behind, so the grid is emptied once more; a good one
    // is set to the number of rows reported.
    if (r.rc != 0 || r.count == 0)
        grid = plat::StringGrid();
    else
        grid.setRowCount(r.count);
    // A complete load also clears a failure that getsupportlist noted earlier.
    table().unread = r.complete() ? RequestResult{} : r;
    window.tellreadfailure(r);
    // Runs after a failed read too, since the old index would still point to columns of the former
    // set.
    supportheadings();
}

RequestResult &supportunread()
{
    return table().unread;
}

} // namespace korv

Ttsmsupportshow_f::Ttsmsupportshow_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("tsmsupportshow_f"));
    setWindowTitle(QStringLiteral("Support data display"));
    capsave = windowTitle();
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto *data = new QGroupBox(QStringLiteral("Data stored in the tsmsupport directory"), this);
    datalist = named(new QListWidget(data), "datalist");
    deletebut = named(new QPushButton(QStringLiteral("Delete"), data), "deletebut");
    auto *dl = new QVBoxLayout(data);
    dl->addWidget(datalist, 1);
    dl->addWidget(deletebut);

    auto *disp = new QGroupBox(QStringLiteral("Display select"), this);
    butdisp1 = named(new QPushButton(QStringLiteral("Instrumentation data"), disp), "butdisp1");
    butdisp2 = named(new QPushButton(QStringLiteral("Environment data"), disp), "butdisp2");
    butdisp4 = named(new QPushButton(QStringLiteral("Client schedule analysis"), disp), "butdisp4");
    butdisp5 = named(new QPushButton(QStringLiteral("Process analysis"), disp), "butdisp5");
    butdisp6 = named(new QPushButton(QStringLiteral("Mount timing"), disp), "butdisp6");
    auto *bl = new QVBoxLayout(disp);
    for (QPushButton *b : {butdisp1, butdisp2, butdisp4, butdisp5, butdisp6})
        bl->addWidget(b);
    bl->addStretch(1);

    auto *note = new QPlainTextEdit(this);
    note->setReadOnly(true);
    note->setPlainText(QStringLiteral(
        "To view support data received from elsewhere, place its three files in the \"tsmsupport\" folder "
        "below the collector's installation folder."));
    note->setMaximumHeight(60);

    auto *top = new QHBoxLayout;
    top->addWidget(data, 1);
    top->addWidget(disp);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top, 1);
    l->addWidget(note);

    // The chosen data set follows the current row, by mouse or by keyboard, so that the
    // analyses always work on the set shown as chosen.
    connect(datalist, &QListWidget::currentRowChanged, this, [this] { datalistClick(); });
    connect(deletebut, &QPushButton::clicked, this, &Ttsmsupportshow_f::deletebutClick);
    connect(butdisp1, &QPushButton::clicked, this, &Ttsmsupportshow_f::butdisp1Click);
    connect(butdisp2, &QPushButton::clicked, this, &Ttsmsupportshow_f::butdisp2Click);
    connect(butdisp4, &QPushButton::clicked, this, &Ttsmsupportshow_f::butdisp4Click);
    connect(butdisp5, &QPushButton::clicked, this, &Ttsmsupportshow_f::butdisp5Click);
    connect(butdisp6, &QPushButton::clicked, this, &Ttsmsupportshow_f::butdisp6Click);
    resize(560, 360);
}

void Ttsmsupportshow_f::localformshow()
{
    {
        // Filling the list changes the current row and would load a table by itself. With the
        // signals held back, the call after the block makes the one load.
        const QSignalBlocker quiet(datalist);
        korv::getsupportlist(*this, datalist);
    }
    datalistClick();
}

void Ttsmsupportshow_f::datalistClick()
{
    if (datalist->currentItem())
        korv::loadsupporttable(*this, datalist->currentItem()->text());
    else
        korv::supportheadings();
}

// After the deletion the first remaining set is current, and its table replaces the deleted one's.
void Ttsmsupportshow_f::deletebutClick()
{
    {
        const QSignalBlocker quiet(datalist);
        korv::deletesupportset(*this, datalist);
    }
    datalistClick();
}

// Fetches one of the set's text files from the collector into temp.txt and opens that copy. Both
// texts use the same local name.
void Ttsmsupportshow_f::showtext(const QString &ending)
{
    if (!datalist->currentItem())
        return;
    const QString path = korv::savecollectortext(
        korv::datafolder() + QStringLiteral("temp.txt"), QStringLiteral("Z"), QStringLiteral("A"),
        QStringLiteral("tsmsupport\\") + datalist->currentItem()->text() + ending, mytserv(), mytcol());
    if (!path.isEmpty())
        korv::openfileineditor(path);
}

void Ttsmsupportshow_f::butdisp1Click()
{
    showtext(QStringLiteral("_inst.txt"));
}

void Ttsmsupportshow_f::butdisp2Click()
{
    showtext(QStringLiteral("_info.txt"));
}

// Passes no set name: the window opened works on the table that datalistClick has loaded. Without
// a chosen set nothing opens.
void Ttsmsupportshow_f::openanalysis(int win)
{
    if (datalist->currentItem())
        services().startwindow(win, QString(), QString(), currentcol);
}

void Ttsmsupportshow_f::butdisp4Click()
{
    openanalysis(169);
}

void Ttsmsupportshow_f::butdisp5Click()
{
    openanalysis(170);
}

void Ttsmsupportshow_f::butdisp6Click()
{
    openanalysis(171);
}

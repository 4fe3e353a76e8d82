#include "display/gengrid.h"

#include "core/topbar.h"
#include "core/winframe.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "wire/formatters.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace korv {

int headwidth(const QString &txt, int wid, const QFontMetrics &fm)
{
    return wid < 1 ? fm.horizontalAdvance(txt + QStringLiteral("MMM")) : wid;
}

} // namespace korv

Tgengrid_f::Tgengrid_f(QWidget *owner)
    : Tjtform(owner, false, 0)
{
    setObjectName(QStringLiteral("gengrid_f"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tb = new Ttopbar_f(this);
    // A window without a number has no copy to open.
    tb->newwinbut->setEnabled(false);
    layout->addWidget(tb);
    hg = new Theadgrid_f(this, this);
    hg->setObjectName(QStringLiteral("hg"));
    hg->tag = 4;
    layout->addWidget(hg, 1);
    Loaded();
}

void Tgengrid_f::init()
{
    m_cols.clear();
    setcols();
}

void Tgengrid_f::addhead(const QString &txt, int wid, int dispmode, bool nonint)
{
    korv::HeadgridColumn c;
    c.text = txt;
    c.width = korv::headwidth(txt, wid, hg->localgrid->fontMetrics());
    c.code = dispmode;
    c.astext = nonint;
    c.centred = true;
    m_cols.push_back(c);
    setcols();
}

void Tgengrid_f::setcols()
{
    hg->setcolumns(m_cols);
}

void Tgengrid_f::display(int disp, const QString &cmd, const QString &serv, int col)
{
    if (disp < 1 || disp > 5)
        return;
    // Empty and -1 stand for the current server. It is kept by name, so that an update reads
    // the server the rows came from, and a server chosen on the top bar is read in its place.
    pmytserv = serv.isEmpty() && col == -1 && servernum >= 0
                   ? servarr.row(-1)[servernum].con(tservrec::conName)
                   : serv;
    pmytcol = col;
    mycontent = pmytserv;
    m_disp = disp;
    m_cmd = cmd;
    setreread(true);
    const korv::RequestResult res = query();
    setWindowTitle(capsave);
    tellreadfailure(res);
}

void Tgengrid_f::buildcontent()
{
    // Rows handed to the window cannot be read again (their buttons are off).
    if (m_disp < 1)
        return;
    korv::BuildScope scope(*this);
    scope.take(query());
}

void Tgengrid_f::setreread(bool on)
{
    tb->updatebut->setEnabled(on);
    tb->serverbut->setEnabled(on);
    tb->timerbut->setEnabled(on);
}

korv::RequestResult Tgengrid_f::query()
{
    const int disp = m_disp;
    const QString &cmd = m_cmd;
    m_cols.clear();
    QString command;
    auto add = [this](const char *txt, int wid, int code, bool text) {
        addhead(QString::fromLatin1(txt), wid, code, text);
    };
    switch (disp) {
    case 1:
        capsave = QStringLiteral("Directory space");
        command = QStringLiteral("q dirspace ") + cmd + QStringLiteral(" f=d");
        add("Device class", 100, -1, true);
        add("Directory", 180, -1, true);
        add("Est. Capacity", 100, -1, true);
        add("Est. available", 100, -1, true);
        add("File space name", 100, -1, true);
        break;
    case 2:
        capsave = QStringLiteral("Shredding status");
        command = QStringLiteral("q shredstatus f=d");
        add("Shredding active", 0, -1, true);
        add("Objects awaiting shred", 0, -1, true);
        add("Occupied space", 0, -3, false);
        add("Data left to shred", 0, -3, false);
        break;
    case 3:
        capsave = QStringLiteral("NAS backup image, table of contents");
        command = cmd;
        add("Name", 100, -1, true);
        add("Hexadecimal", 100, -1, true);
        add("Type", 60, -1, true);
        add("Size", 0, -3, false);
        add("Last changed", 120, -1, true);
        break;
    case 4:
        capsave = QStringLiteral("Volumes used");
        command = cmd;
        add("Node", 100, -1, true);
        add("Volume", 150, -1, true);
        add("Storage pool", 100, -1, true);
        add("Space occupied", 0, -3, false);
        break;
    case 5:
        capsave = QStringLiteral("Replication info for ") + cmd;
        command = QStringLiteral("q repln ") + cmd;
        add("Node", 100, -1, true);
        add("Type", 80, -1, true);
        add("Filespace", 100, -1, true);
        add("FSID", 50, -1, true);
        add("Files on source", 0, -1, false);
        add("Target server", 100, -1, true);
        add("Files on target", 0, -1, false);
        break;
    default:
        return {};
    }
    plat::StringGrid &rows = hg->buildgrid();
    cleargrid(rows);
    rows.setColCount(int(m_cols.size()));
    const korv::RequestResult res = mydocmd(u'C', command, {}, {}, {}, korv::Receiver::of(rows));
    // A query the server did not answer is no empty result: the top bar says why.
    if (res.complete())
        tellbuildfailure({});
    // A query that found nothing answers with the server's message alone: no rows.
    if (res.rc != 0 || res.count <= 0 || res.nomatch) {
        cleargrid(rows);
        rows.setColCount(int(m_cols.size()));
    } else if (disp == 4 && rows.colCount() > 3) {
        for (int r = 0; r < rows.rowCount(); ++r)
            rows.setCell(3, r, trunc2dec(rows.cell(3, r)));
    }
    showsized();
    // Nothing shown because nothing was read: the status line says so rather than "Lines : 0".
    if (!res.complete() && hg->rowcount() == 0)
        hg->setnotread(true);
    return res;
}

void Tgengrid_f::displaygrid(int disp, const plat::StringGrid &grid)
{
    m_disp = 0;
    setreread(false);
    m_cols.clear();
    hg->clear();
    if (disp == 1) {
        capsave = QStringLiteral("Volumes eligible for checkout");
        addhead(QStringLiteral("Volume"), 80, -1, true);
        addhead(QStringLiteral("Source"), 120, -1, true);
        addhead(QStringLiteral("Last change"), 120, -8, true);
        addhead(QStringLiteral("Status/Backup series"), 120, -1, true);
        addhead(QStringLiteral("% Utilized/Sequence"), 120, -1, false);
        setWindowTitle(capsave);
    }
    setcols();
    plat::StringGrid &rows = hg->buildgrid();
    cleargrid(rows);
    rows.setColCount(grid.colCount());
    rows.setRowCount(grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r)
        rows.setRowCells(r, grid.rowCells(r));
    showsized();
}

void Tgengrid_f::showsized()
{
    hg->sortcol = 1;
    hg->adjustgrid();
    // The columns as they show, widened to their first rows; never narrower than the frame's
    // bar under the grid needs, so that the filter field is of use with few narrow columns.
    const int width = std::max(hg->header->length() + 20, hg->barwidth());
    const QMargins m = contentsMargins();
    resize(width + m.left() + m.right() + hg->frameWidth() * 2, height());
    // Shown again with other content, the window stays on the screen.
    if (isVisible())
        korv::keepon(this);
    show();
    raise();
    activateWindow();
}

void Tgengrid_f::FormCloseQuery(QObject *, bool &canclose)
{
    savecols();
    canclose = true;
}

Tgengrid_f *gengrid_f()
{
    static QPointer<Tgengrid_f> shared;
    if (!shared)
        shared = new Tgengrid_f(nullptr);
    return shared;
}

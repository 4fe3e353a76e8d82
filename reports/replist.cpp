/*
 * Lists reports from two places, files in a local folder and reports on the online collectors, and
 * carries out the user's actions on the selected rows. buildcontent fills both lists and stores
 * the collector's index with each row of the second; the handlers for that list read the name and
 * the index back from the row. Names pass through barefilename before they become part of a local
 * path, while requests carry the name as the collector listed it. Copying and displaying a
 * collector's report share downloadreport, which writes a file only from a complete reply.
 */
#include "reports/replist.h"

#include "core/fileopen.h"
#include "core/rawannounced.h"
#include "core/request.h"
#include "display/export.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/colrec.h"
#include "wire/exchange.h"
#include "wire/fanout.h"
#include "wire/globmod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace korv {

// Backslashes become slashes first, so that both kinds of separator are cut at: "C:\out\a.pdf" and
// "out/a.pdf" both give "a.pdf". A name ending in a separator, such as "out/", has an empty last
// part and gives an empty result, which callers take as nothing to act on.
QString barefilename(const QString &name)
{
    QString n = name.trimmed();
    n.replace(u'\\', u'/');
    n = n.section(u'/', -1);
    if (n.isEmpty() || n == u"." || n == u"..")
        return QString();
    return n;
}

// The result tells three outcomes apart: no value is success, an empty string is a failure to pass
// over silently, and other text is a message for the user. Callers therefore have to test for a
// value before they look at the text.
std::optional<QString> downloadreport(const QString &sub, const QString &name, int col, const QString &path,
                                      RequestWindow *window)
{
    QByteArray bytes;
    int rc = 0;
    // Room for one byte more than the limit lets a report that is too large be told from one that
    // just fits: 40000000 bytes pass the size check below, 40000001 do not.
    testcmd(u'X', QStringLiteral("Z"), sub, name, {}, QString(), Receiver::of(bytes, kReportBuffer + 1), col,
            rc, window, 0);
    // Tested ahead of the general rc check, which would otherwise turn this case into a message.
    if (rc == proto::kRcNoReply)
        return QString();
    if (rc != 0)
        return QStringLiteral("%1 could not be fetched (return code %2)").arg(name).arg(rc);
    if (bytes.isEmpty())
        return QStringLiteral("%1 is empty on the collector").arg(name);
    // The wire reads a reply only so far: all of the report arrived, or nothing of it is kept.
    if (lastrawannounced() > bytes.size() || bytes.size() > kReportBuffer)
        return QStringLiteral("%1 is larger than %2 bytes and was not fetched").arg(name).arg(kReportBuffer);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!writeatomically(
            path, [&bytes](QIODevice &d) { return d.write(bytes) == bytes.size(); }, &error))
        return error;
    return std::nullopt;
}

} // namespace korv

using namespace korv;

namespace {

QString folder()
{
    QString f = savefolder();
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

// Rows to delete, and the user agrees.
bool confirmdelete(const Theadgrid_f *hg)
{
    return hg->rowcount() > 0 &&
           plat::ui().messageBox(QStringLiteral("Attention"),
                                 QStringLiteral("Are you sure you want to delete the selected report(s) ?"),
                                 plat::Buttons::YesNo) == plat::Answer::Yes;
}

// One message naming every report a delete left in place, with its reason.
void tellnotdeleted(const QStringList &problems)
{
    if (!problems.isEmpty())
        plat::showMessage(QStringLiteral("Error"), problems.join(u'\n'));
}

} // namespace

Treplist_f::Treplist_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("replist_f"));
    setWindowTitle(QStringLiteral("List of generated reports"));
    capsave = windowTitle();
    auto *main = new QVBoxLayout(this);
    main->addWidget(
        new QLabel(QStringLiteral("Reports stored locally on this workstation in ") + folder(), this));
    auto *top = new QWidget(this);
    main->addWidget(top, 1);
    main->addWidget(new QLabel(QStringLiteral("Reports stored globally on collector(s)"), this));
    auto *bottom = new QWidget(this);
    main->addWidget(bottom, 1);
    const QString n;
    hg1 = new ListBlock(this, top, QStringLiteral("hg1"), 1, {ListColumn(QStringLiteral("Report"), 400)},
                        {ListAction(QStringLiteral("Delete"), QStringLiteral("deletelocal"), 0, 1, n,
                                    [this] { deletelocalClick(); }),
                         ListAction(QStringLiteral("Display"), QStringLiteral("displaylocal"), 0, 0, n,
                                    [this] { displaylocalClick(); })});
    // The handlers read these columns by position: 0 is the collector, 1 the report. Moving them
    // means changing the cellat and objectat calls on hg2 as well.
    hg2 = new ListBlock(
        this, bottom, QStringLiteral("hg2"), 2,
        {ListColumn(QStringLiteral("Collector"), 120), ListColumn(QStringLiteral("Report"), 400)},
        {ListAction(QStringLiteral("Copy to local"), QStringLiteral("copytolocal"), 0, 1, n,
                    [this] { copytolocalClick(); }),
         ListAction(QStringLiteral("Delete"), QStringLiteral("deleteglobal"), 0, 1, n,
                    [this] { deleteglobalClick(); }),
         ListAction(QStringLiteral("Display"), QStringLiteral("displayglobal"), 0, 0, n,
                    [this] { displayglobalClick(); })});
    hg1->hg->rowselection = true;
    hg2->hg->rowselection = true;
    Loaded();
}

void Treplist_f::buildcontent()
{
    BuildScope scope(*this);
    {
        plat::StringGrid &g = hg1->newrows();
        const QStringList files = QDir(folder()).entryList({QStringLiteral("*.*")}, QDir::Files, QDir::Name);
        // The grid keeps at least one row, blank when there are no files; the tag holds the real
        // number, then 0.
        g.setRowCount(std::max<qsizetype>(1, files.size()));
        for (int i = 0; i < files.size(); ++i)
            g.setRowCells(i, {files[i]});
        g.setTag(int(files.size()));
        hg1->show();
    }
    plat::StringGrid &g = hg2->newrows();
    int n = 0;
    // A collector whose list could not be read is named in the list's status line: its reports
    // are unknown, not none.
    RequestResult lists;
    for (int col = 0; col < 20 && col < tcolarr::count; ++col) {
        if (!colarr[col].inuse() || !colarr[col].online())
            continue;
        plat::StringGrid reply;
        int rc = 0;
        testcmd(u'O', QStringLiteral("P"), {}, {}, {}, QString(), Receiver::of(reply), col, rc, this, 0);
        ++lists.asked;
        lists.record(colarr[col].name(), col, rc);
        if (rc != 0)
            continue;
        // The whole list arrives in one cell, one name per line. Turning CR into LF makes CR LF
        // two line ends, and SkipEmptyParts drops the empty part between them.
        QString text = reply.cell(0, 0);
        text.replace(u'\r', u'\n');
        for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.trimmed() == u"OK")
                continue;
            g.setRowCount(n + 1);
            g.setRowCells(n, {colarr[col].name(), line.trimmed()});
            // The collector's index travels with the row; the handlers send their requests to it
            // rather than look the collector up by name.
            g.setObject(0, n, col);
            ++n;
        }
    }
    g.setRowCount(std::max(1, n));
    g.setTag(n);
    hg2->report(scope, lists);
    hg2->show();
}

void Treplist_f::deletelocalClick()
{
    Theadgrid_f *hg = hg1->hg;
    if (!confirmdelete(hg))
        return;
    QStringList problems;
    for (int r = hg->sel1; r <= hg->sel2 && r < hg->rowcount(); ++r) {
        const QString name = barefilename(hg->cellat(0, r));
        QFile file(folder() + name);
        // A remove that fails because the file is already gone is no problem; only a file still
        // there is reported. The empty name is tested first, so that remove is not called on the
        // folder path itself.
        if (!name.isEmpty() && !file.remove() && file.exists())
            problems << QStringLiteral("%1 was not deleted: %2").arg(name, file.errorString());
    }
    tellnotdeleted(problems);
    updatecontent();
}

void Treplist_f::displaylocalClick()
{
    const QString name = barefilename(hg1->hg->cellat(0, hg1->hg->sel1));
    if (!name.isEmpty())
        openfile(folder() + name);
}

void Treplist_f::copytolocalClick()
{
    Theadgrid_f *hg = hg2->hg;
    QStringList problems;
    for (int r = hg->sel1; r <= hg->sel2 && r < hg->rowcount(); ++r) {
        const QString file = hg->cellat(1, r);
        const QString name = barefilename(file);
        if (name.isEmpty())
            continue;
        // The request carries the name as listed, and the local file gets the bare one. A problem
        // with empty text is left out of the message, and the loop goes on with the next row.
        const std::optional<QString> problem =
            downloadreport(QStringLiteral("F"), file, hg->objectat(0, r), folder() + name, this);
        if (problem && !problem->isEmpty())
            problems << *problem;
    }
    if (!problems.isEmpty())
        plat::showMessage(QStringLiteral("Error"), problems.join(u'\n'));
    updatecontent();
}

void Treplist_f::deleteglobalClick()
{
    Theadgrid_f *hg = hg2->hg;
    if (!confirmdelete(hg))
        return;
    // A refusal leaves that report and goes on with the others; a wait the user gave up ends the
    // deletes there.
    QStringList problems;
    for (int r = hg->sel1; r <= hg->sel2 && r < hg->rowcount(); ++r) {
        const int col = hg->objectat(0, r);
        int rc = 0;
        testcmd(u'Y', QStringLiteral("I"), {}, hg->cellat(1, r), {}, QString(), Receiver{}, col, rc, this, 0);
        if (rc == 0)
            continue;
        if (lastrequestcancelled())
            break;
        // A negative col stands for the current collector here, so it is replaced before it
        // indexes colarr.
        problems << hg->cellat(1, r) + QStringLiteral(" was not deleted: ") +
                        failurereason(rc, colarr[col < 0 ? currentcol : col].name());
    }
    tellnotdeleted(problems);
    updatecontent();
}

void Treplist_f::displayglobalClick()
{
    Theadgrid_f *hg = hg2->hg;
    const int r = hg->sel1;
    const QString file = hg->cellat(1, r);
    const QString name = barefilename(file);
    const QString collector = barefilename(hg->cellat(0, r));
    if (name.isEmpty() || collector.isEmpty())
        return;
    // The collector's name in front keeps reports of the same name from two collectors in separate
    // files: "COL1" and "weekly.pdf" give "COL1weekly.pdf".
    const QString path = datafolder() + QStringLiteral("tempdir/") + collector + name;
    if (const std::optional<QString> problem =
            downloadreport(QStringLiteral("F"), file, hg->objectat(0, r), path, this)) {
        if (!problem->isEmpty())
            plat::showMessage(QStringLiteral("Error"), *problem);
        return;
    }
    openfile(path);
}

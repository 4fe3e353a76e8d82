/*
 * Runs a fixed table of health checks against one server and shows each as a panel that can be
 * opened to list its findings. buildcontent is the centre: it reads the stored on/off flags, the
 * collector's limits and the excluded nodes, puts the limits into titles and commands, and picks
 * the way each check is run. Plain commands go through select; the others go through func01 to
 * func03, which work out or filter their rows. Results travel in the panel's res and notrun, which
 * must be set before its FormShow. Failures gather in m_failed and are told once, at the end of
 * the build.
 */
#include "operations/warnings.h"

#include "wire/formatters.h"
#include "wire/globmod.h"
#include "wire/quoting.h"
#include "wire/setrecs.h"
#include "wire/utils.h"
#include "core/request.h"
#include "core/topbar.h"
#include "core/typedrequests.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "operations/ownersfile.h"
#include "wire/commatext.h"
#include "platform/stringgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace korv {
namespace {

// clang-format off
const WarnCheck kChecks[kWarnChecks] = {
    {0, 0, 55, "Last database backup older than 24 hours", "select last_backup_date from db where last_backup_date<(current_timestamp-1 day)", "\"Last backup date\"", "-8", "150"},
    {0, 0, 55, "Database usage higher than \u00a3 percent", "select (used_pages*10)/(usable_pages/10) from db where (used_pages*10)/(usable_pages/10)>\u00a303", "\"Usage in percent\"", "-1", "120"},
    {0, 0, 55, "Cache hit is lower than \u00a3 percent", "select cache_hit_pct from db where abs(cache_hit_pct)<\u00a313", "\"Cache hit percent\"", "-1", "120"},
    {0, 0, 55, "Log usage is higher than \u00a3 percent", "select pct_utilized from log where abs(pct_utilized)>\u00a304", "\"Usage in percent\"", "-1", "120"},
    {2, 0, 99, "Nodes without contact to the server in \u00a3 hours", "3select node_name,lastacc_time from nodes where lastacc_time<(current_timestamp-\u00a305 hour) and nodetype='CLIENT'", "Nodename,\"Last access time\"", "-1,-8", "120,150"},
    {2, 0, 99, "Filespaces that have not completed their backup within the last \u00a3 days", "3select node_name,filespace_name,backup_end from filespaces where backup_end<(current_timestamp-\u00a306 day)", "Nodename,Filespace,\"Last backup\"", "-1,-1,-8", "120,150,150"},
    {0, 0, 99, "Failed processes within the last 3 hours", "select number,start_time,end_time,activity,entity from summary where start_time>(current_timestamp-3 hour) and activity is not NULL and activity<>'TAPE MOUNT' and commmeth is NULL and successful='NO'", "\"Proc. #\",\"Start time\",\"End time\",Activity,Detail", "-1,-8,-8,-1,-1", "80,150,150,200,200"},
    {0, 0, 99, "DISK pools with usage higher than \u00a3 percent", "select stgpool_name,pct_utilized from stgpools where devclass='DISK' and pct_utilized>\u00a315", "\"Storage pool name\",\"Usage in percent\"", "-1,-1", "150,150"},
    {0, 0, 99, "Unavailable volumes", "select volume_name,stgpool_name from volumes where access='UNAVAILABLE'", "\"Volume name\",\"Storage pool name\"", "-1,-1", "150,150"},
    {0, 0, 99, "Volumes with more than \u00a3 read errors", "select volume_name,stgpool_name,read_errors from volumes where read_errors>\u00a311", "\"Volume name\",\"Storage pool name\",Errors", "-1,-1,-1", "150,150,120"},
    {0, 0, 99, "Volumes with more than \u00a3 write errors", "select volume_name,stgpool_name,write_errors from volumes where write_errors>\u00a312", "\"Volume name\",\"Storage pool name\",Errors", "-1,-1,-1", "150,150,120"},
    {0, 0, 99, "Volumes less than \u00a3 percent utilized", "select volume_name,stgpool_name,pct_reclaim from volumes where status='FULL' and (100-pct_reclaim)<\u00a307", "\"Volume name\",\"Storage pool name\",\"Percent reclaimable\"", "-1,-1,-1", "150,150,150"},
    {1, 0, 99, "Drives not online", "select library_name,drive_name from drives where online<>'YES'", "Library,Drive", "-1,-1", "150,150"},
    {1, 0, 99, "Pathes not online", "select source_type,source_name,destination_type,destination_name,library_name,device from paths where online<>'YES'", "\"Src. type\",\"Src. name\",\"Dest. type\",\"Dest. name\",Library,Drive", "-1,-1,-1,-1,-1,-1", "100,120,100,120,120,120"},
    {0, 0, 99, "Servers/Storage agents that have not been in contact for 2 hours", "select server_name,description,hl_address,lastacc_time from servers where lastacc_time<(current_timestamp-2 hour) and server_name not in (select server_name from status)", "Name,Description,Address,\"Last access\"", "-1,-1,-1,-8", "120,150,120,120"},
    {2, 0, 99, "Storagepools that have used more than \u00a3 percent of their maxscratch allocation", "1\u00a308", "\"Storage pool name\",\"Max. scratch allowed\",\"Scratch used\",\"Percent used\"", "-1,-1,-1,-1", "150,120,120,120"},
    {3, 0, 99, "Libraries with less than \u00a3 percent scratch volumes left", "2\u00a309", "Library,\"Scratch volumes left\",\"Percent left\"", "-1,-1,-1", "150,120,120"},
    // The schedule name keeps its dots: it is shown as it came.
    {0, 0, 99, "Administrative schedules that have not completed within the last 6 hours", "q ev * t=a exc=y begint=-6:00 endd=today", "\"Scheduled start\",\"Actual start\",\"Schedule name\",Status", "-1,-8,-1,-1", "150,120,120,120"},
    {0, 0, 99, "Client schedules that have not completed within the last 6 hours", "q ev * * exc=y begint=-6:00 endd=today", "\"Scheduled start\",\"Actual start\",\"Schedule name\",\"Node name\",Status", "-1,-8,-1,-1,-1", "150,120,120,120,120"},
    {0, 0, 99, "", "", "", "", ""},
    {0, 0, 99, "", "", "", "", ""},
    {0, 0, 99, "", "", "", "", ""},
    {0, 0, 99, "", "", "", "", ""},
};
// clang-format on

const QChar kPound(0x00A3);

// Table limits come as two digits, versions as three, so a short limit is scaled before comparing:
// 55 becomes 550 and 99 becomes 990, while 633 would stay as it is.
int bound(int v)
{
    return v <= 99 ? v * 10 : v;
}

} // namespace

std::span<const WarnCheck> warnchecks()
{
    return kChecks;
}

// Fills in a check's limit. The command marks it with a pound sign and a two-digit settings
// number, the title with the sign alone. With setting 11 at 5, "read_errors>£11" turns into
// "read_errors>5" and "more than £ read errors" into "more than 5 read errors". Just the first
// mark is replaced, so a command can hold one limit.
ResolvedCheck resolvecheck(const WarnCheck &check, const tsetrec &settings)
{
    ResolvedCheck out{QString::fromUtf8(check.title), QString::fromUtf8(check.command)};
    const qsizetype at = out.command.indexOf(kPound);
    if (at < 0)
        return out;
    bool ok = false;
    const int nn = out.command.mid(at + 1, 2).toInt(&ok);
    // Two characters that are no positive number leave the text untouched and needssettings unset,
    // so the check does not wait for the settings.
    if (!ok || nn <= 0)
        return out;
    out.needssettings = true;
    const QString value = QString::number(settings.intv(nn));
    // Three characters go: the sign and both digits. The value may be shorter or longer than that.
    out.command.replace(at, 3, value);
    const qsizetype t = out.title.indexOf(kPound);
    if (t >= 0)
        out.title.replace(t, 1, value);
    return out;
}

// Kinds 1 and 3 are left out on os390. Both version limits are inclusive: a high limit of 55 lets
// 550 through and stops 551.
bool checkapplies(const WarnCheck &check, int tsmvers, bool os390)
{
    if ((check.kind == 1 || check.kind == 3) && os390)
        return false;
    return tsmvers >= bound(check.low) && tsmvers <= bound(check.high);
}

// Brings the stored flags to exactly kWarnChecks characters, which lets callers index by check
// number without a range test. Missing flags count as active, so an empty store turns every check
// on, and a store of "01" turns off the first one only.
QString activeflags(const QString &stored)
{
    QString out = stored.left(kWarnChecks);
    while (out.size() < kWarnChecks)
        out.append(u'1');
    return out;
}

// Height of the opened list. It grows with the rows up to eight, three rows giving scaledpi(57) +
// 48, and is fixed from nine on, where the list scrolls. columnswidth uses the same limit of eight
// to allow for the vertical scroll bar, so the two must change together.
int expandedheight(int res)
{
    return res <= 8 ? scaledpi(res * 19) + 48 : scaledpi(198);
}

// Strict in both directions: with a threshold of 80, exactly 80.0 percent is past it neither above
// nor below.
bool pastthreshold(double percent, int threshold, bool above)
{
    return above ? percent > threshold : percent < threshold;
}

} // namespace korv

namespace {

// The index is the panel's state as FormShow works it out: 0 not checked, 1 nothing found, 2
// findings. It is not range-checked.
QPixmap picture(int index)
{
    const QStyle::StandardPixmap which[] = {QStyle::SP_MediaStop, QStyle::SP_DialogApplyButton,
                                             QStyle::SP_MessageBoxWarning};
    return QApplication::style()->standardIcon(which[index]).pixmap(16, 16);
}

} // namespace

// Builds the closed panel's widgets and its menu; texts, results and height come later from
// buildcontent and FormShow.
Twarnchild_f::Twarnchild_f(Twarnings_f *owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("warnchild_f"));
    setFrameShape(QFrame::StyledPanel);
    toppanel = new QWidget(this);
    toppanel->setObjectName(QStringLiteral("toppanel"));
    status = new QLabel(toppanel);
    status->setObjectName(QStringLiteral("status"));
    toplabel = new QLabel(toppanel);
    toplabel->setObjectName(QStringLiteral("toplabel"));
    meactive = new QCheckBox(QStringLiteral("active"), toppanel);
    meactive->setObjectName(QStringLiteral("meactive"));
    updownbut = new QToolButton(toppanel);
    updownbut->setObjectName(QStringLiteral("updownbut"));
    updownbut->setArrowType(Qt::DownArrow);
    auto *top = new QHBoxLayout(toppanel);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(status);
    top->addWidget(toplabel, 1);
    top->addWidget(meactive);
    top->addWidget(updownbut);
    hg = new Theadgrid_f(this, owner);
    hg->setObjectName(QStringLiteral("hg"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(toppanel);
    v->addWidget(hg, 1);
    auto *pop1 = new QMenu(this);
    QAction *update = pop1->addAction(QStringLiteral("Update now"));
    update->setObjectName(QStringLiteral("updatenow"));
    connect(update, &QAction::triggered, owner, [owner] {
        if (!owner->busy())
            owner->updatecontent();
    });
    // The panel, its title and its list share one menu. Each reports the click in its own
    // coordinates, so the widget is captured to map the point to the screen.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(toplabel), static_cast<QWidget *>(hg)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, pop1, [pop1, w](const QPoint &p) { pop1->popup(w->mapToGlobal(p)); });
    }
    connect(updownbut, &QToolButton::clicked, this, &Twarnchild_f::updownbutClick);
}

// Puts the results on the panel and folds it up. It reads res, notrun and keepactive, so these
// must be final before the call.
void Twarnchild_f::FormShow()
{
    setFixedHeight(toppanel->sizeHint().height());
    hg->setVisible(false);
    extended = false;
    status->setPixmap(picture(notrun || res < 0 ? 0 : res == 0 ? 1 : 2));
    // keepflags later stores this box as the check's flag. A check that could not run therefore
    // shows keepactive instead of its negative res, which would untick it and switch it off for
    // the next build.
    meactive->setChecked(notrun ? keepactive : res >= 0);
    // Without findings there is nothing to unfold.
    updownbut->setEnabled(!notrun && res > 0);
}

void Twarnchild_f::updownbutClick()
{
    extended = !extended;
    hg->setVisible(extended);
    setFixedHeight(extended ? extendedheight() : toppanel->sizeHint().height());
    updownbut->setArrowType(extended ? Qt::UpArrow : Qt::DownArrow);
}

// Width at which the columns show without a horizontal scroll bar, counting both frames.
// extendedheight and the window's firstsizedeficit both rely on it.
int Twarnchild_f::columnswidth() const
{
    // More rows than the panel shows put a vertical scroll bar beside them.
    const int bar = res > 8 ? hg->localgrid->verticalScrollBar()->sizeHint().width() : 0;
    return hg->header->length() + 2 * hg->localgrid->frameWidth() + bar + 2 * frameWidth();
}

// Header plus list, and the height of a horizontal scroll bar when the columns are wider than the
// panel; otherwise that bar would cover part of the last row.
int Twarnchild_f::extendedheight() const
{
    const int height = toppanel->sizeHint().height() + korv::expandedheight(res);
    if (columnswidth() <= width())
        return height;
    return height + hg->localgrid->horizontalScrollBar()->sizeHint().height();
}

// Setting the height here causes another resize event. That ends by itself, because the wanted
// height depends on the width and not on the height, so the second pass finds them equal.
void Twarnchild_f::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A narrower or wider window takes the scroll bar in or out.
    if (extended && height() != extendedheight())
        setFixedHeight(extendedheight());
}

Twarnings_f::Twarnings_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("warnings_f"));
    setWindowTitle(QStringLiteral("Warnings"));
    capsave = windowTitle();
    auto *v = new QVBoxLayout(this);
    tb = new Ttopbar_f(this);
    v->addWidget(tb);
    dockhome = new QScrollArea(this);
    dockhome->setObjectName(QStringLiteral("dockhome"));
    dockhome->setWidgetResizable(true);
    auto *inner = new QWidget;
    m_stack = new QVBoxLayout(inner);
    m_stack->setSpacing(2);
    // The stretch stays last: buildcontent inserts its panels by index before it, which keeps them
    // together at the top.
    m_stack->addStretch();
    dockhome->setWidget(inner);
    v->addWidget(dockhome, 1);
    // The flags need their full length before anything indexes them, so they are read before
    // Loaded.
    winact = korv::activeflags(QString::fromLatin1(korv::readregbin(QStringLiteral("warnings"))));
    Loaded();
}

// Runs one command into a grid and returns the number of rows that can be read from it, 0 when
// nothing matched, or -1 when the answer is not complete. Callers must keep 0 and -1 apart: the
// first is a good result, the second means not checked. In both cases the grid is cleared, so no
// partial rows or message text remain.
int Twarnings_f::select(const QString &command, plat::StringGrid &into)
{
    const korv::RequestResult r = mydocmd(u's', command, {}, {}, {}, korv::Receiver::of(into));
    if (!r.complete()) {
        cleargrid(into);
        for (const korv::ServerFailure &f : r.failed)
            m_failed.record(f.serv, f.col, f.rc);
        // Once set, the cancelled mark survives later commands that succeed, until the next build
        // resets m_failed.
        m_failed.cancelled = m_failed.cancelled || r.cancelled;
        return -1;
    }
    // None found: the server's "no match" message is no row.
    if (r.count <= 0 || r.nomatch) {
        cleargrid(into);
        return 0;
    }
    // The reported count may exceed the rows the grid holds; the smaller one keeps the callers'
    // loops inside the grid.
    return std::min(r.count, into.rowCount());
}

// Saves the tick boxes into winact and deletes the panels. A check without a panel, such as one
// that does not apply to this server, keeps its stored flag. The pointers are cleared, so a second
// call finds nothing left to do.
void Twarnings_f::keepflags()
{
    for (int r = 0; r < korv::kWarnChecks; ++r) {
        if (!wins[size_t(r)])
            continue;
        winact[r] = wins[size_t(r)]->meactive->isChecked() ? u'1' : u'0';
        delete wins[size_t(r)];
        wins[size_t(r)] = nullptr;
    }
}

// Rebuilds all panels. The inputs are read first, then the old panels go, then each applicable
// check is run and shown, and last the failures are told together.
void Twarnings_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Read before keepflags, so that the boxes of panels still open override the stored flags.
    winact = korv::activeflags(QString::fromLatin1(korv::readregbin(QStringLiteral("warnings"))));
    m_failed = {};
    // What could not be read is told by the build in words of its own (below), every time.
    tsetrec setrec;
    {
        korv::RequestResult settings;
        settings.record(mytserv(), mytcol() < 0 ? currentcol : mytcol(),
                        korv::downloadrecord(setrec, mytcol(), mytserv(), this));
        scope.take(settings, true);
    }
    // Without the excluded-node list the checks that leave those nodes out cannot run either.
    bool exclread = false;
    {
        plat::StringGrid localgrid;
        const korv::RequestResult r =
            scope.take(mydocmd(u'O', QStringLiteral("A"), {}, {}, {}, korv::Receiver::of(localgrid)), true);
        // An answered request without a list leaves nodeexcl empty and still counts as read: the
        // checks then run with no node left out. Only an unanswered or cancelled one holds them
        // back.
        exclread = korv::answered(r.rc) && !r.cancelled;
        nodeexcl = r.rc == 0 && r.count > 0 ? localgrid.cell(0, 0).split(QRegularExpression(QStringLiteral("[\r\n]+")),
                                                                         Qt::SkipEmptyParts)
                                            : QStringList();
    }
    // This has to come before the loop, which overwrites the pointers in wins; the old panels and
    // their ticks would otherwise be lost.
    keepflags();

    int notrun = 0, unexcluded = 0, failed = 0;
    const int slot = mytservnum();
    const tservrec *serv = slot >= 0 ? &servarr.row(mytcol())[slot] : nullptr;
    // Without a server slot the version is 0, which every entry still passes, as all low limits in
    // the table are 0.
    const int vers = serv ? serv->tsmvers() : 0;
    const bool os390 = serv && serv->os390();
    int at = 0;
    for (int r = 0; r < korv::kWarnChecks; ++r) {
        const korv::WarnCheck &check = korv::warnchecks()[size_t(r)];
        if (!korv::checkapplies(check, vers, os390))
            continue;
        const korv::ResolvedCheck rc = korv::resolvecheck(check, setrec);
        // The blank entries at the end of the table get no panel.
        if (rc.command.isEmpty())
            continue;
        auto *w = new Twarnchild_f(this);
        wins[size_t(r)] = w;
        // A leading 3 is no part of the query; it marks the checks whose rows func03 filters
        // against nodeexcl.
        const bool excludes = rc.command.startsWith(u'3');
        QString title = rc.title;
        if (winact[r] == u'1' && rc.needssettings && !setrec.loaded()) {
            // A threshold of 0 would list every object: the check is not run at all.
            w->notrun = true;
            // The limit is unknown here, so the title is taken from the table again and shows a
            // question mark in its place.
            title = QString::fromUtf8(check.title).replace(QChar(0x00A3), u'?');
            ++notrun;
        } else if (winact[r] == u'1' && excludes && !exclread) {
            // The excluded nodes would be listed as findings.
            w->notrun = true;
            ++unexcluded;
        } else if (winact[r] == u'1') {
            // Kinds 0 and 1 hold a command the server takes as it stands. In kinds 2 and 3 the
            // first character chooses the function that does the work.
            if (check.kind <= 1) {
                w->res = select(rc.command, w->hg->buildgrid());
                w->notrun = w->res < 0;
            } else {
                // The setting's number must come from the table's own text, because resolvecheck
                // has already replaced it: with a limit of 80, "1£08" has become "180". From
                // "1£08" the two characters are "08", hence setting 8. In the commands starting
                // with 3 they are letters, which read as 0, and func03 takes no threshold.
                const int threshold = setrec.intv(QString::fromUtf8(check.command).mid(2, 2).toInt());
                switch (rc.command.at(0).unicode()) {
                case u'1':
                    func01(r, rc.command, threshold);
                    break;
                case u'2':
                    func02(r, rc.command, threshold);
                    break;
                default:
                    func03(r, rc.command);
                    break;
                }
            }
            // Counts just the checks that were tried and failed; those held back for missing
            // settings or nodes have counters and messages of their own.
            failed += w->notrun ? 1 : 0;
            const QStringList heads = korv::fromcommatext(QString::fromUtf8(check.headings));
            const QStringList codes = QString::fromLatin1(check.formats).split(u',');
            const QStringList widths = QString::fromLatin1(check.widths).split(u',');
            std::vector<korv::HeadgridColumn> cols;
            for (qsizetype i = 0; i < heads.size(); ++i) {
                bool okc = false, okw = false;
                const int code = codes.value(i).trimmed().toInt(&okc);
                const int width = widths.value(i).trimmed().toInt(&okw);
                // A missing or unreadable width falls back to 120 and a format code to -1, so the
                // headings alone decide how many columns there are.
                cols.push_back({heads[i], okw ? width : 120, true, okc ? code : -1, true});
            }
            w->hg->setcolumns(cols);
            w->hg->buildgrid().setColCount(int(heads.size()));
            // func01 and func02 may have written rows before a later query failed. A partial list
            // would look like a full result, so it is dropped.
            if (w->notrun)
                cleargrid(w->hg->buildgrid());
            w->hg->adjustgrid();
        }
        // Any count the function left in res is overridden, and keepactive holds the tick, so the
        // check is tried again at the next build.
        if (w->notrun) {
            w->res = -1;
            w->keepactive = true;
            title += QStringLiteral(" (not checked)");
        } else if (winact[r] != u'1') {
            // A negative res makes FormShow untick the box and show the check as not run.
            w->res = -1;
        }
        w->toplabel->setText(title);
        // The position counts panels and not table entries, so skipped checks leave no gap and the
        // table's order is kept.
        m_stack->insertWidget(at++, w);
        w->show();
        w->FormShow();
    }
    QStringList told;
    if (notrun > 0)
        told << QStringLiteral(
                    "The global settings could not be read from the collector: the %1 checks whose "
                    "limits they hold were not run.")
                    .arg(notrun);
    if (unexcluded > 0)
        told << QStringLiteral(
                    "The excluded nodes could not be read from the collector: the %1 checks that leave "
                    "them out were not run.")
                    .arg(unexcluded);
    if (failed > 0)
        told << QStringLiteral("%1 %2 could not be read from %3: %4.")
                    .arg(failed)
                    .arg(failed == 1 ? QStringLiteral("check") : QStringLiteral("checks"))
                    .arg(m_failed.failed.isEmpty() ? mytserv() : m_failed.failed.front().serv)
                    .arg(korv::failurewhy(m_failed.failed, m_failed.cancelled));
    scope.take(m_failed, true);
    if (!told.isEmpty()) {
        scope.fail();
        tellbuildfailure(told.join(QStringLiteral("  ")));
    }
}

// Adds the width the widest findings list still lacks, so that an opened panel needs no sideways
// scrolling. Columns of 600 in a panel of 500, with a hidden scroll bar of 17, ask for 117 more.
QSize Twarnings_f::firstsizedeficit(QSize room) const
{
    QSize more = Tjtform::firstsizedeficit(room);
    // Expanded panels make the list of checks scroll: its scroll bar takes room beside them.
    const QScrollBar *bar = dockhome->verticalScrollBar();
    // A bar already visible has taken its room from the panels' width and must not be counted
    // twice.
    const int beside = bar->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    for (const Twarnchild_f *w : wins)
        if (w && w->res > 0)
            more.setWidth(std::max(more.width(), w->columnswidth() + beside - w->width()));
    return more;
}

// Lists the storage pools whose scratch volumes exceed the threshold as a share of maxscratch,
// with one count query for each pool. 45 used of 50 allowed is 90.0 percent: listed at a threshold
// of 80, not at 90. The panel must already be in wins.
void Twarnings_f::func01(int row, const QString &, int threshold)
{
    Twarnchild_f *w = wins[size_t(row)];
    plat::StringGrid localgrid;
    const int pools = select(QStringLiteral("select stgpool_name,maxscratch from stgpools where maxscratch>0"), localgrid);
    plat::StringGrid &g = w->hg->buildgrid();
    cleargrid(g);
    g.setColCount(4);
    int out = 0;
    w->notrun = pools < 0;
    for (int p = 0; p < pools && !w->notrun; ++p) {
        // A pool name that cannot be quoted is passed over, and the check goes on with the next
        // one.
        const korv::Quoted pool = korv::sqlstring(u"Storage pool", localgrid.cell(0, p));
        if (!pool)
            continue;
        plat::StringGrid localgrid1;
        const int got = select(
            QStringLiteral("select count(*) from volumes where scratch='YES' and stgpool_name=") + pool.text,
            localgrid1);
        // A failed count ends the loop through its condition and marks the whole check as not run,
        // since the remaining pools would be missing from the list.
        w->notrun = got < 0;
        if (got <= 0)
            continue;
        const qint64 used = getint64(localgrid1.cell(0, 0));
        const qint64 max = getint64(localgrid.cell(1, p));
        if (max <= 0)
            continue;
        const double percent = double(used) * 100.0 / double(max);
        if (!korv::pastthreshold(percent, threshold, true))
            continue;
        g.setRowCount(out + 1);
        g.setRowCells(out++, {localgrid.cell(0, p), localgrid.cell(1, p), localgrid1.cell(0, 0),
                              QString::asprintf("%.1f", percent)});
    }
    w->res = out;
}

// Lists the libraries whose share of scratch volumes lies below the threshold. 4 scratch volumes
// of 50 make 8.0 percent, which is listed at a threshold of 10. As in func01, one failed count
// makes the whole check not run.
void Twarnings_f::func02(int row, const QString &, int threshold)
{
    Twarnchild_f *w = wins[size_t(row)];
    plat::StringGrid localgrid;
    const int libs = select(QStringLiteral("select library_name,count(*) from libvolumes group by library_name"), localgrid);
    plat::StringGrid &g = w->hg->buildgrid();
    cleargrid(g);
    g.setColCount(3);
    int out = 0;
    w->notrun = libs < 0;
    for (int l = 0; l < libs && !w->notrun; ++l) {
        const korv::Quoted lib = korv::sqlstring(u"Library", localgrid.cell(0, l));
        if (!lib)
            continue;
        plat::StringGrid localgrid1;
        const int got = select(QStringLiteral("select count(*) from libvolumes where library_name=") + lib.text +
                                   QStringLiteral("  and status like 'Scratch%'"),
                               localgrid1);
        // No scratch volume is a count of 0; a failed count is no count at all.
        w->notrun = got < 0;
        if (w->notrun)
            continue;
        const qint64 scratch = got > 0 ? getint64(localgrid1.cell(0, 0)) : 0;
        const qint64 total = getint64(localgrid.cell(1, l));
        if (total <= 0)
            continue;
        const double percent = double(scratch) * 100.0 / double(total);
        if (!korv::pastthreshold(percent, threshold, false))
            continue;
        g.setRowCount(out + 1);
        g.setRowCells(out++, {localgrid.cell(0, l), QString::number(scratch), QString::asprintf("%.1f", percent)});
    }
    w->res = out;
}

// Runs the query behind the leading 3 and copies the rows whose first column, the node name, is
// not in nodeexcl. The comparison is exact, including letter case. If every row is left out, res
// is 0 and the panel reports nothing found.
void Twarnings_f::func03(int row, const QString &command)
{
    Twarnchild_f *w = wins[size_t(row)];
    plat::StringGrid localgrid;
    const int rows = select(command.mid(1), localgrid);
    w->notrun = rows < 0;
    plat::StringGrid &g = w->hg->buildgrid();
    cleargrid(g);
    // The columns follow the query's answer here; buildcontent sets them to the number of headings
    // afterwards.
    g.setColCount(localgrid.colCount());
    int out = 0;
    for (int r = 0; r < rows; ++r) {
        if (nodeexcl.contains(localgrid.cell(0, r)))
            continue;
        QStringList cells;
        for (int c = 0; c < localgrid.colCount(); ++c)
            cells.append(localgrid.cell(c, r));
        g.setRowCount(out + 1);
        g.setRowCells(out++, cells);
    }
    w->res = out;
}

// Stores the flags when the window closes, one character for each check. keepflags must run first,
// as the ticks live in the panels until then; it also deletes them. Closing is not refused.
bool Twarnings_f::localclosequery()
{
    keepflags();
    korv::writeregbin(QStringLiteral("warnings"), winact.toLatin1());
    return true;
}

/*
 * Lists the drives of the servers and sends commands for the selected ones. Each window builds a
 * list block with its columns and actions in the constructor, keeps the block's grid in hg, and
 * fills it in buildcontent(). Actions read library and drive name back from grid cells, so the
 * column order and the cell numbers in the methods must change together. Commands started through
 * docommand end later and rebuild the list from a callback; those sent with myperformcmd are
 * followed up at once. The mounts window merges several server replies in joindrivemounts() before
 * it shows them.
 */
#include "storage/drives.h"

#include "core/editform.h"
#include "core/palette.h"
#include "core/registry.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/drivemounts.h"
#include "wire/messageline.h"
#include "wire/quoting.h"

#include <QAction>
#include <QPointer>

#include <algorithm>
#include <map>

namespace korv {

namespace {

using allstat::Drive;
using allstat::Mount;
using allstat::VolumeSession;

constexpr uint32_t kWhite = 0xFFFFFF;

// The rows of a reply grid as lists of cells; the collector of each row in cols.
QList<QStringList> replyrows(const plat::StringGrid &g, int count, QList<int> *cols = nullptr)
{
    QList<QStringList> out;
    // Both limits are needed: count is the number of rows in the reply, while the grid may have
    // more or fewer. A count of zero or below gives an empty list.
    for (int r = 0; r < count && r < g.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g.colCount(); ++c)
            row << g.cell(c, r);
        out << row;
        if (cols)
            cols->append(g.object(0, r));
    }
    return out;
}

} // namespace

// Returns one row for each drive, in the order of sets.drives; buildcontent() relies on that. The
// cells are 0 server, 1 library, 2 drive, 3 device, 4 drive online, 5 path online, 6 allocation, 7
// status, 8 volume, 9 access and 10 process or node. It works only on the sets passed in and sends
// no request.
QList<QStringList> joindrivemounts(const DriveMountSets &sets)
{
    QList<QStringList> rows;
    for (QStringList row : sets.drives) {
        // The cells are indexed directly further down, so a row must have exactly 11: a reply row
        // of 7 gets four empty ones, and a longer one is cut.
        while (row.size() < 11)
            row << QString();
        row = row.mid(0, 11);
        // The device of the server's own path to the drive and that path's state.
        for (const QStringList &p : sets.paths)
            if (p.value(0) == row[0] && p.value(1) == row[1] && p.value(2) == row[2]) {
                // Without a matching path both cells keep what the drive request put there. If
                // several paths match, the last one wins.
                row[3] = p.value(3);
                row[5] = p.value(4);
            }
        rows << row;
    }
    // The mounts of each server, read from its own lines of "q mo".
    std::map<QString, QStringList> lines;
    // Grouping by server first keeps equal library, drive or volume names on two servers apart.
    // The lines of one server stay in the order they arrived.
    for (const QStringList &m : sets.mountlines)
        lines[m.value(0)] << m.value(1);
    std::map<QString, std::vector<Mount>> mounts;
    for (const auto &[server, l] : lines)
        mounts[server] = allstat::parsemounts(l);
    for (QStringList &row : rows) {
        // Cleared first, so a drive without a mount shows blanks in these cells whatever the reply
        // held there.
        row[7].clear();
        row[8].clear();
        row[9].clear();
        // Cell 3 goes in as the device, so the paths must have been merged before this point.
        const Drive d{row[1], row[2], row[4], row[3], QString()};
        // For a server without mount lines the index operator adds an empty list, so the lookup
        // simply finds nothing. The returned pointer is used before the map changes again.
        if (const Mount *m = allstat::drivemount(d, mounts[row[0]])) {
            row[7] = m->status;
            row[8] = m->volume;
            row[9] = m->access;
        }
        const QString &volume = row[8];
        if (volume.isEmpty())
            continue;
        // A process belongs to the volume when its status text mentions it. Cell 1 is the process
        // number, cell 2 the status; with several matches the last one is kept.
        QString process;
        for (const QStringList &p : sets.processes)
            if (p.value(0) == row[0] && p.value(2).contains(volume))
                process = p.value(1);
        // The sessions of this server are passed on unfiltered as client name, input volumes and
        // output volumes; volumeuser picks from them and from the process found above.
        std::vector<VolumeSession> sessions;
        for (const QStringList &s : sets.sessions)
            if (s.value(0) == row[0])
                sessions.push_back({s.value(1), s.value(2), s.value(3)});
        row[10] = allstat::volumeuser(volume, process, sessions);
    }
    return rows;
}

// Selection comes before state, so a selected offline drive is yellow and not red. The comparison
// is exact: an empty or unknown state counts as not online and turns red.
uint32_t drivecellcolour(bool selected, const QString &online)
{
    if (selected)
        return palette::kYellow;
    return online == u"YES" ? kWhite : palette::kRed;
}

} // namespace korv

// --- windows 93 and 102 ------------------------------------------------------------------------

namespace {

// The single-server form leaves out Server, State and Serial. Without Server the later cells move
// down by one: the library is cell 1 in the full list and cell 0 in the single one. That is why
// the methods of Thwdrive_f go through col() instead of fixed numbers.
std::vector<korv::ListColumn> drivecolumns(bool single)
{
    using korv::ListColumn;
    const auto c = [](const char *caption, int width, int code, const char *select, int vers = 0,
                      bool astext = true) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select), vers, astext, true);
    };
    std::vector<ListColumn> cols;
    if (!single)
        cols.push_back(c("Server", 80, -1, ""));
    cols.push_back(c("Library", 80, single ? -1 : -1001, "library_name"));
    cols.push_back(c("Drive name", 80, single ? -1 : -1001, "drive_name"));
    cols.push_back(c("Drive online", 70, -106, "online"));
    cols.push_back(c("Dev. type", 80, -1, "device_type"));
    cols.push_back(c("Element", 80, -201, "element", 0, false));
    if (!single)
        cols.push_back(c("State", 80, -1, "drive_state"));
    cols.push_back(c("Allocation", 80, -1, "allocated_to"));
    if (!single)
        cols.push_back(c("Serial", 100, -1, "drive_serial", 530));
    return cols;
}

} // namespace

Thwdrive_f::Thwdrive_f(QWidget *owner, bool crosscap, int winnum)
    : Thwdrive_f(owner, crosscap, winnum, false)
{}

Thwdrive_f::Thwdrive_f(QWidget *owner, bool crosscap, int winnum, bool single)
    : Tjtform(owner, crosscap, winnum)
    , m_single(single)
{
    setObjectName(single ? QStringLiteral("hwdrive42_f") : QStringLiteral("hwdrive_f"));
    setWindowTitle(QStringLiteral("Drives"));
    capsave = windowTitle();
    using korv::ListAction;
    const QString n;
    // The list of many servers acts on every selected row; that of one server on the current one.
    const int many = single ? 0 : 1;
    // Deleting works on the selected rows in both forms, as deletedrives() does not look at
    // m_single. Updating takes the current row in both, because its dialog edits one drive.
    list = new korv::ListBlock(
        this, drivecolumns(single),
        {ListAction(QStringLiteral("Clean drive"), QStringLiteral("clean"), 0, many, n, [this] { clean(); }),
         ListAction(QStringLiteral("Define new drive"), QStringLiteral("defdrive"), 0, -1, n,
                    [this] { define(); }),
         ListAction(QStringLiteral("Delete drive"), QStringLiteral("deldrive"), 0, 1, n,
                    [this] { deletedrives(); }),
         ListAction(QStringLiteral("Set drive offline"), QStringLiteral("offline"), 0, many, n,
                    [this] { setonline(false); }),
         ListAction(QStringLiteral("Set drive online"), QStringLiteral("online"), 0, many, n,
                    [this] { setonline(true); }),
         ListAction(QStringLiteral("Update drive"), QStringLiteral("upddrive"), 0, 0, n,
                    [this] { update(); })});
    hg = list->hg;
    Loaded();
}

Thwdrive42_f::Thwdrive42_f(QWidget *owner, bool crosscap, int winnum)
    : Thwdrive_f(owner, crosscap, winnum, true)
{}

void Thwdrive_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Only the tail of the statement is given here; the columns to select come from the select
    // texts in drivecolumns().
    list->select(scope, QStringLiteral(" from drives"));
    list->show();
}

// An empty result means either an empty list, which is passed over silently, or a refused name,
// which the user has been told about. Callers just have to test for empty.
QString Thwdrive_f::currentdrive() const
{
    if (hg->rowcount() == 0)
        return {};
    const korv::Quoted lib = korv::ispname(u"Library", hg->cell(col(1)));
    const korv::Quoted drive = korv::ispname(u"Drive", hg->cell(col(2)));
    if (!lib || !drive) {
        plat::showMessage(QStringLiteral("Error"), lib ? drive.error : lib.error);
        return {};
    }
    return lib.text + u' ' + drive.text;
}

// With many servers the grid fills the two %s from the library and drive cells of the rows. The
// single form sends one command itself and confirms only when it succeeded.
void Thwdrive_f::clean()
{
    if (!m_single) {
        hg->docommand(QStringLiteral("clean drive %s %s"), col(1), col(2));
        return;
    }
    const QString drive = currentdrive();
    if (!drive.isEmpty() && myperformcmd(QStringLiteral("clean drive ") + drive, QString()))
        list->message(QStringLiteral("Drive cleaning was started"));
}

void Thwdrive_f::define()
{
    // An unregistered dialog gives an empty creator; nothing opens then, but the list is still
    // rebuilt.
    if (const auto create = korv::dialogcreator(QStringLiteral("Tdefdrive_f")))
        rundialog(create(this));
    updatecontent();
}

void Thwdrive_f::deletedrives()
{
    if (hg->rowcount() == 0)
        return;
    // Any answer other than Yes sends no command and only refreshes the list.
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to delete this drive ?"),
                              plat::Buttons::YesNo) != plat::Answer::Yes) {
        updatecontent();
        return;
    }
    // The commands run in the background: each failure is reported when it comes; once the
    // last has ended the deletion is told when every drive went, and the list is built again.
    QPointer<Thwdrive_f> self(this);
    // The window may be closed before the last command ends. The QPointer turns null then, where a
    // captured this would dangle. The list is rebuilt after failures too, since some of the drives
    // may be gone.
    hg->docommand(QStringLiteral("del drive %s %s"), col(1), col(2), [self](int failed) {
        if (!self)
            return;
        if (failed == 0)
            self->list->message(QStringLiteral("Drive(s) has been deleted"));
        self->updatecontent();
    });
}

void Thwdrive_f::setonline(bool online)
{
    const QString onl = online ? QStringLiteral(" onl=y") : QStringLiteral(" onl=n");
    if (!m_single) {
        QPointer<Thwdrive_f> self(this);
        // The rebuild waits for the callback: done right after docommand, it could still show the
        // old online state.
        hg->docommand(QStringLiteral("upd drive %s %s") + onl, col(1), col(2), [self] {
            if (self)
                self->updatecontent();
        });
        return;
    }
    // The single form rebuilds the list even when the command failed or a name was refused.
    const QString drive = currentdrive();
    if (!drive.isEmpty() && myperformcmd(QStringLiteral("upd drive ") + drive + onl, QString()))
        list->message(online ? QStringLiteral("Drive has been set online")
                             : QStringLiteral("Drive has been set offline"));
    updatecontent();
}

void Thwdrive_f::update()
{
    const auto create = korv::dialogcreator(QStringLiteral("Tupddrive_f"));
    if (!create || hg->rowcount() == 0)
        return;
    // The names are passed as they stand in the grid, because the dialog quotes them itself, once
    // as command words and once as SQL strings. Quoting them here would do it twice.
    rundialog(create(this), hg->cell(col(1)), hg->cell(col(2)));
    updatecontent();
}

// --- window 33 ---------------------------------------------------------------------------------

Tdrives_f::Tdrives_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("drives_f"));
    setWindowTitle(QStringLiteral("Drives"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const auto c = [](const char *caption, const char *select) {
        return ListColumn(QLatin1String(caption), 80, -1, QLatin1String(select), 0, true, true);
    };
    const QString n;
    // This column order is fixed: setonline() reads cells 0 and 1, and gethgrowcolor() reads the
    // online state from cell 3.
    list = new korv::ListBlock(this,
                               {c("Library", "library_name"), c("Drive name", "drive_name"),
                                c("Device type", "device_type"), c("Online", "online")},
                               {ListAction(QStringLiteral("Set drive offline"), QStringLiteral("offline"), 0,
                                           0, n, [this] { setonline(false); }),
                                ListAction(QStringLiteral("Set drive online"), QStringLiteral("online"), 0, 0,
                                           n, [this] { setonline(true); })});
    hg = list->hg;
    Loaded();
}

void Tdrives_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from drives"));
    list->show();
}

int32_t Tdrives_f::gethgrowcolor(int row, int32_t org)
{
    (void)org;
    // sel1 may be greater than sel2, so the range is ordered first: sel1 = 5 and sel2 = 3 mark
    // rows 3 to 5.
    const bool selected = row >= std::min(hg->sel1, hg->sel2) && row <= std::max(hg->sel1, hg->sel2);
    return int32_t(korv::drivecellcolour(selected, hg->cellat(3, row)));
}

void Tdrives_f::setonline(bool online)
{
    if (hg->rowcount() == 0)
        return;
    const korv::Quoted lib = korv::ispname(u"Library", hg->cell(0));
    const korv::Quoted drive = korv::ispname(u"Drive", hg->cell(1));
    if (lib && drive) {
        // The command runner tells a failure in the log window.
        (void)myperformcmd(QStringLiteral("upd drive ") + lib.text + u' ' + drive.text +
                               (online ? QStringLiteral(" onl=y") : QStringLiteral(" onl=n")),
                           QString());
    }
    updatecontent();
}

// --- window 82 ---------------------------------------------------------------------------------

Tdrvmount_f::Tdrvmount_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("drvmount_f"));
    setWindowTitle(QStringLiteral("Drives and mounts"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const auto c = [](const char *caption, int width, int code) {
        return ListColumn(QLatin1String(caption), width, code, {}, 0, true, true);
    };
    const QString n;
    // These columns have no select text, because buildcontent() fills the grid itself. Their order
    // must match the cells laid out in joindrivemounts(), with the volume in cell 8.
    list = new korv::ListBlock(this,
                               {c("Server", 80, -1), c("Library", 80, -1001), c("Drive name", 80, -1001),
                                c("Device", 80, -1), c("Drive online", 70, -6), c("Path online", 70, -6),
                                c("Allocation", 80, -1), c("Status", 80, -1), c("Volume", 80, -1001),
                                c("Access", 50, -1), c("Process / Node", 150, -1)},
                               {ListAction(QStringLiteral("Dismount volume"), QStringLiteral("dismount"), 0,
                                           1, n, [this] { dismount(); }),
                                ListAction(QStringLiteral("Set drive offline"), QStringLiteral("offline"), 0,
                                           1, n, [this] { setonline(false); }),
                                ListAction(QStringLiteral("Set drive online"), QStringLiteral("online"), 0, 1,
                                           n, [this] { setonline(true); })});
    hg = list->hg;
    // A row without a volume has nothing to dismount: with such a row selected, the entry is off.
    connect(list, &korv::ListBlock::adjusted, this, [this] {
        QAction *a = list->action(QStringLiteral("dismount"));
        if (!a)
            return;
        bool volumes = hg->rowcount() > 0;
        // The range is ordered and kept inside the existing rows, and the loop stops at the first
        // row without a volume.
        for (int r = std::max(0, std::min(hg->sel1, hg->sel2));
             volumes && r <= std::max(hg->sel1, hg->sel2) && r < hg->rowcount(); ++r)
            volumes = !hg->cellat(8, r).isEmpty();
        // This can only switch the entry off. If the block has already disabled it, a selection
        // full of volumes does not bring it back.
        a->setEnabled(a->isEnabled() && volumes);
    });
    // The check has to run again when the current row changes, since the next row may have no
    // volume.
    connect(hg, &Theadgrid_f::rowchanged, list, &korv::ListBlock::adjustactions);
    Loaded();
}

void Tdrvmount_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    cleargrid(g);
    plat::StringGrid raw;
    korv::DriveMountSets sets;
    QList<int> cols;
    // The drive name and the online state are selected twice to hold the places of device and path
    // state. With the server in front, the second copies land in cells 3 and 5, where the paths
    // overwrite them. If the path request fails, the copies remain visible.
    const korv::RequestResult drives = list->report(
        scope,
        mydomulticmd(u's',
                     QStringLiteral("select library_name,drive_name,drive_name,online,online,allocated_to "
                                    "from drives where device_type<>'FILE'"),
                     {}, {}, {}, raw, 0));
    sets.drives = korv::replyrows(raw, drives.count, &cols);
    // Without drives there is nothing to complete, so the other requests are not sent.
    if (!sets.drives.isEmpty()) {
        // The other requests only fill columns: a failure leaves them as they are.
        const auto fetch = [this](QChar kind, const QString &text) {
            plat::StringGrid grid;
            const korv::RequestResult r = mydomulticmd(kind, text, {}, {}, {}, grid, 0);
            return korv::replyrows(grid, r.count);
        };
        // Joining with the status table keeps only paths whose source is the server itself,
        // leaving out those of other sources.
        sets.paths =
            fetch(u's', QStringLiteral("select library_name,destination_name,device,online from paths pa, "
                                       "status st where pa.source_name=st.server_name"));
        // A mount line comes split into cells: joined again, whichever cell holds the status.
        for (const QStringList &row : fetch(u'C', QStringLiteral("q mo")))
            sets.mountlines << QStringList{row.value(0), korv::joinmessageline(row.mid(1))};
        sets.processes = fetch(u's', QStringLiteral("select process,status from processes"));
        sets.sessions = fetch(
            u's', QStringLiteral("select client_name,input_vol_access,output_vol_access from sessions where  "
                                 "(input_vol_access is not NULL) or (output_vol_access is not NULL)"));
    }
    const QList<QStringList> rows = korv::joindrivemounts(sets);
    g.setColCount(11);
    // The grid keeps one blank row when there are no drives; the true number of rows goes into the
    // tag below.
    g.setRowCount(std::max<int>(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 11; ++c)
            g.setCell(c, r, rows[r].value(c));
        // Row r takes the collector of reply row r. This holds only because joindrivemounts()
        // neither drops nor reorders drives; sorting there would tie rows to the wrong collector.
        g.setObject(0, r, cols.value(r));
    }
    g.setTag(int(rows.size()));
    list->show();
}

void Tdrvmount_f::dismount()
{
    // Checks the whole selection again before anything is sent: a single row outside the list or
    // without a volume cancels the dismount for the others too.
    for (int r = std::min(hg->sel1, hg->sel2); r <= std::max(hg->sel1, hg->sel2); ++r)
        if (r < 0 || r >= hg->rowcount() || hg->cellat(8, r).isEmpty())
            return;
    QPointer<Tdrvmount_f> self(this);
    // The command names the volume alone, from cell 8, so -1 stands where a second column would
    // go.
    hg->docommand(QStringLiteral("dism vol %s"), 8, -1, [self] {
        if (self)
            self->updatecontent();
    });
}

void Tdrvmount_f::setonline(bool online)
{
    QPointer<Tdrvmount_f> self(this);
    // Library and drive name are always cells 1 and 2 in this window, so no col() is needed. The
    // list is rebuilt from the callback, and only if the window still exists.
    hg->docommand(QStringLiteral("upd drive %s %s") +
                      (online ? QStringLiteral(" onl=y") : QStringLiteral(" onl=n")),
                  1, 2, [self] {
                      if (self)
                          self->updatecontent();
                  });
}

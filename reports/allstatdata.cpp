/*
 * Collects the status of one server in at most two waves of requests and turns the replies into
 * values ready for display. firstwave picks the queries by server version and platform, gather
 * hands them to the batch callback and reads each reply by its position in the wave. The libraries
 * and mounted volumes found there decide the second wave, whose replies are matched through index
 * lists. A server that does not answer ends the gathering at once, while a single failed query is
 * remembered in unreadrc and its part is marked as not read or left empty.
 */
#include "reports/allstatdata.h"

#include "wire/fanout.h"
#include "wire/formatters.h"
#include "wire/messageline.h"
#include "wire/quoting.h"

#include <algorithm>

namespace korv::allstat {

namespace {

// A server that did not answer: the connection or the collector failed, not the ISP command.
bool unanswered(int rc)
{
    return rc < 0 || rc >= 9000;
}

int toint(const QString &cell)
{
    // The value is limited to a million either way before it is narrowed, so a huge number in a
    // cell cannot wrap around in the int.
    return int(std::clamp<int64_t>(getint64(cell), -1000000, 1000000));
}

bool yes(const QString &cell)
{
    return cell.trimmed().compare(u"yes", Qt::CaseInsensitive) == 0;
}

Pie pie(int pct, uint32_t used)
{
    Pie p;
    p.label = QString::number(pct) + QStringLiteral(" %");
    // Only the slices are limited to 0..100; the label keeps the real figure. 120 is shown as "120
    // %" with slices of 0 and 100.
    const int v = std::clamp(pct, 0, 100);
    p.slices = {{100 - v, kGrey}, {v, used}};
    return p;
}

Pie unknownpie()
{
    Pie p;
    p.label = QStringLiteral("n/a");
    return p;
}

// The pie of a figure whose read failed: no slices, and no percentage that was never read.
Pie unreadpie()
{
    Pie p;
    p.label = QStringLiteral("(not read)");
    return p;
}

// One row as a list in column order, so that later code can use value(), which gives an empty
// string for a column that is not there.
QStringList rowof(const Reply &r, int row)
{
    QStringList cells;
    for (int c = 0; c < r.rows.colCount(); ++c)
        cells.append(r.rows.cell(c, row));
    return cells;
}

} // namespace

// Up to 80 is green, 81 to 90 yellow, from 91 red.
Pie dbpie(int pct)
{
    return pie(pct, pct <= 80 ? kGreen : pct > 90 ? kRed : kYellow);
}

// The log turns yellow earlier than the database: 75 is still green, 76 to 90 yellow, from 91 red.
Pie logpie(int pct)
{
    return pie(pct, pct <= 75 ? kGreen : pct > 90 ? kRed : kYellow);
}

// Returns false and leaves pct untouched when the total is zero, negative or not a number that
// gives a positive value, which also rules out a division by zero. The division drops the
// fraction: 1 of 3 gives 33. The result may pass 100 but is held at 1000.
bool percentof(const QString &used, const QString &total, int &pct)
{
    const int64_t t = getint64(total);
    if (t <= 0)
        return false;
    pct = int(std::clamp<int64_t>(getint64(used) * 100 / t, 0, 1000));
    return true;
}

namespace {

// The indexes follow the column order of the stgpools query in firstwave; a column moved there has
// to be moved here. In the row, 8 is the utilized and 0 the migratable percentage.
PoolView pool(const QStringList &row, bool sequential)
{
    PoolView v;
    v.sequential = sequential;
    v.name = row.value(5);
    const int a = std::clamp(toint(row.value(8)), 0, 100);
    int c = std::clamp(toint(row.value(0)), 0, 100);
    // In a sequential pool the migratable part is dropped when it exceeds what is used, as it
    // could not be a share of it.
    if (sequential && a < c)
        c = 0;
    uint32_t used = kGreen;
    if (sequential) {
        if (a > 90)
            used = kRed;
        else if (a >= 76)
            used = kYellow;
    } else if (!row.value(9).startsWith(u'Y', Qt::CaseInsensitive)) {
        if (a > 90)
            used = kRed;
        else if (a > 75)
            used = kYellow;
    }
    v.pie.label = row.value(8) + QStringLiteral(" %");
    // The three slices add up to 100 when the migratable part lies within the used one: 80 used
    // and 30 migratable give 20 grey, 50 yellow and 30 blue.
    v.pie.slices.push_back({100 - a, kGrey});
    if (a - c > 0)
        v.pie.slices.push_back({a - c, used});
    if (c > 0)
        v.pie.slices.push_back({c, kBlue});
    if (sequential) {
        v.hilo = QStringLiteral("Hi=%1 lo=%2 recl=%3").arg(row.value(1), row.value(2), row.value(6));
        if (yes(row.value(4)))
            v.status = QStringLiteral("Reclaiming");
    } else {
        v.hilo = QStringLiteral("High=%1 low=%2").arg(row.value(1), row.value(2));
        if (yes(row.value(3)))
            v.status = QStringLiteral("Migrating");
    }
    return v;
}

} // namespace

PoolView diskpool(const QStringList &row)
{
    return pool(row, false);
}

PoolView seqpool(const QStringList &row)
{
    return pool(row, true);
}

// The order is a contract with gather, which reads the replies by index: 0 pools, 1 database, 2
// log, 3 processes, 4 sessions, 5 libraries, 6 mounts, 7 drives, 8 paths, 9 sessions using
// volumes. The wave has 5 requests with os390 set, otherwise 10 from version 510 on and 8 before.
std::vector<Request> firstwave(const Target &t)
{
    std::vector<Request> w;
    w.push_back(
        {u'S', QStringLiteral("select pct_migr,highmig,lowmig,migr_running,recl_running,stgpool_name,reclaim,"
                              "devclass,pct_utilized,cache from stgpools")});
    if (t.vers <= 559) {
        w.push_back({u'S', QStringLiteral("select pct_utilized from db")});
        w.push_back({u'S', QStringLiteral("select pct_utilized from log")});
    } else {
        // The totals themselves, not divided by 100: a total below 100 MB must not give a
        // divisor of 0.
        w.push_back(
            {u'S', QStringLiteral("select tot_file_system_mb,used_db_space_mb,free_space_mb from db")});
        w.push_back({u'S', QStringLiteral("select total_Space_mb,used_space_mb from log")});
    }
    w.push_back({u'S', QStringLiteral("select process_num,process from processes")});
    w.push_back({u'S', QStringLiteral("select session_type,count(*) from sessions group by session_type")});
    if (t.os390)
        return w;
    w.push_back({u'S', QStringLiteral("select library_name from libraries where library_type<>'SHARED'")});
    w.push_back({u'C', QStringLiteral("q mo")});
    if (t.vers >= 510) {
        // The column online is asked for twice, which puts drive_state at index 4, where gather
        // reads it.
        w.push_back({u'S', QStringLiteral(
                               "select library_name,drive_name,online,online,drive_state from drives where "
                               "device_type<>'FILE'")});
        w.push_back({u'S', QStringLiteral(
                               "select library_name,destination_name,device from paths pa, status st where "
                               "pa.source_name=st.server_name")});
        w.push_back({u'S', QStringLiteral(
                               "select client_name,input_vol_access,output_vol_access from sessions where  "
                               "(input_vol_access is not NULL) or (output_vol_access is not NULL)")});
    } else {
        w.push_back({u'S', QStringLiteral("select library_name,drive_name,online from drives")});
    }
    return w;
}

// The reason comes from unreadrc, which holds the first failed query's code, even when several
// failed.
QString partlyread(const OpStatus &st)
{
    return QStringLiteral("Part of the status of %1 could not be read: %2")
        .arg(st.server, failurereason(st.unreadrc, QString()));
}

OpStatus gather(const Target &t, const Batch &batch)
{
    OpStatus st;
    st.server = t.server;
    st.os390 = t.os390;
    // A query that found nothing answers with the server's "no match" message: it brings no rows.
    const auto read = [&batch](const std::vector<Request> &requests) {
        std::vector<Reply> replies = batch(requests);
        for (Reply &rep : replies)
            if (rep.rc == korv::kRcNoMatch) {
                rep.rows.reset();
                rep.count = 0;
            }
        return replies;
    };
    const std::vector<Request> wave = firstwave(t);
    const std::vector<Reply> r = read(wave);
    st.requests = int(wave.size());
    for (const Reply &rep : r) {
        // A server that is not reached makes the whole status void, so the first such reply ends
        // the build. Any other failure costs only its own part and lets the rest go on.
        if (unanswered(rep.rc)) {
            st.answered = false;
            st.rc = rep.rc;
            return st;
        }
        if (!korv::answered(rep.rc) && st.unreadrc == 0)
            st.unreadrc = rep.rc;
    }
    // The code below indexes the replies without further checks, so a batch that brought back
    // another number of them is treated as no answer, with code -1.
    if (r.size() != wave.size()) {
        st.answered = false;
        st.rc = -1;
        return st;
    }

    // Pools in row order, disk pools and the others.
    for (int i = 0; i < r[0].count; ++i) {
        const QStringList row = rowof(r[0], i);
        if (row.value(7) == u"DISK")
            st.diskpools.push_back(diskpool(row));
        else
            st.seqpools.push_back(seqpool(row));
    }
    // Database and log.
    if (!korv::answered(r[1].rc))
        st.db = unreadpie();
    if (!korv::answered(r[2].rc))
        st.log = unreadpie();
    if (t.vers <= 559) {
        // The server gives the percentage: the label shows it as given, the pie its whole part.
        const auto given = [](const Reply &rep, Pie (*make)(int)) {
            const QString cell = rep.rows.cell(0, 0).trimmed();
            Pie p = make(toint(cell));
            p.label = cell + QStringLiteral(" %");
            return p;
        };
        if (r[1].count > 0)
            st.db = given(r[1], dbpie);
        if (r[2].count > 0)
            st.log = given(r[2], logpie);
    } else {
        int p = 0;
        // Cells are addressed by column, then row: column 1 is the used space and column 0 the
        // total. A total of 0 gives "n/a" instead of a percentage.
        if (r[1].count > 0)
            st.db = percentof(r[1].rows.cell(1, 0), r[1].rows.cell(0, 0), p) ? dbpie(p) : unknownpie();
        if (r[2].count > 0)
            st.log = percentof(r[2].rows.cell(1, 0), r[2].rows.cell(0, 0), p) ? logpie(p) : unknownpie();
    }
    for (int i = 0; i < r[3].count; ++i) {
        const QString num = r[3].rows.cell(0, i);
        // Only rows whose number starts with a digit are kept; the number later becomes part of
        // the "can proc" command.
        if (!num.isEmpty() && num.at(0).isDigit())
            st.processes.push_back({num, QStringLiteral("        ") + r[3].rows.cell(1, i)});
    }
    for (int i = 0; i < r[4].count; ++i)
        st.sessions.emplace_back(r[4].rows.cell(0, i), r[4].rows.cell(1, i));
    // In this case the first wave ended after five requests, so r[5] and the following do not
    // exist.
    if (t.os390)
        return st;

    // Second wave: scratch volumes per library, the process of every mounted volume.
    QStringList libraries;
    for (int i = 0; i < r[5].count; ++i)
        libraries.append(r[5].rows.cell(0, i));
    QStringList mountlines;
    // A mount line comes split into cells: read from its cells joined.
    for (int i = 0; i < r[6].count; ++i) {
        QStringList cells;
        for (int c = 0; c < r[6].rows.colCount(); ++c)
            cells.append(r[6].rows.cell(c, i));
        mountlines.append(korv::joinmessageline(cells));
    }
    const std::vector<Mount> mounts = parsemounts(mountlines);
    const bool v51 = t.vers >= 510;
    // What is mounted where is known only when the mounts and, from 5.1, the drives' devices
    // were read: otherwise no drive is shown empty or loaded.
    const bool mountsread = korv::answered(r[6].rc) && (!v51 || korv::answered(r[8].rc));
    std::vector<Drive> drives;
    for (int i = 0; i < r[7].count; ++i)
        drives.push_back({r[7].rows.cell(0, i), r[7].rows.cell(1, i), r[7].rows.cell(2, i), QString(),
                          v51 ? r[7].rows.cell(4, i) : QString()});
    std::vector<VolumeSession> sessions;
    if (v51) {
        // The paths bring the device of each drive, matched by library and drive name together,
        // since a drive name alone may occur in several libraries. A drive without a path keeps an
        // empty device.
        for (int p = 0; p < r[8].count; ++p)
            for (Drive &d : drives)
                if (d.library == r[8].rows.cell(0, p) && d.name == r[8].rows.cell(1, p))
                    d.device = r[8].rows.cell(2, p);
        for (int i = 0; i < r[9].count; ++i)
            sessions.push_back({r[9].rows.cell(0, i), r[9].rows.cell(1, i), r[9].rows.cell(2, i)});
    }

    std::vector<Request> second;
    // For each library the position of its request in the second wave, or -1 if its name could not
    // be quoted and no request was made. Without this, one skipped library would shift the replies
    // of all that follow.
    std::vector<int> libindex(size_t(libraries.size()), -1);
    for (int i = 0; i < libraries.size(); ++i) {
        const Quoted lib = sqlstring(u"Library", libraries[i]);
        if (!lib)
            continue;
        libindex[size_t(i)] = int(second.size());
        second.push_back({u'S', QStringLiteral("select library_name,mediatype,count(*) from libvolumes where "
                                               "library_name=%1 and upper(status)='SCRATCH' group by "
                                               "library_name,mediatype")
                                    .arg(lib.text)});
    }
    // Both lists run parallel to drives. With two libraries and three drives, of which the first
    // and third hold a volume, volindex becomes 2, -1, 3, as requests 0 and 1 belong to the
    // libraries.
    std::vector<QString> volumes;
    std::vector<int> volindex;
    for (const Drive &d : drives) {
        volumes.push_back(drivevolume(d, mounts));
        volindex.push_back(-1);
        if (volumes.back().isEmpty())
            continue;
        const Quoted like = sqllike(u"Volume", volumes.back(), Like::Contains);
        if (!like)
            continue;
        volindex.back() = int(second.size());
        second.push_back(
            {u'S', QStringLiteral("select process from processes where status like ") + like.text});
    }
    std::vector<Reply> r2;
    // With neither libraries nor mounted volumes the second wave is empty and the batch is not
    // called; all indexes are then -1 and r2 is never accessed.
    if (!second.empty()) {
        r2 = read(second);
        st.requests += int(second.size());
        for (const Reply &rep : r2) {
            if (unanswered(rep.rc)) {
                st.answered = false;
                st.rc = rep.rc;
                return st;
            }
            if (!korv::answered(rep.rc) && st.unreadrc == 0)
                st.unreadrc = rep.rc;
        }
        if (r2.size() != second.size()) {
            st.answered = false;
            st.rc = -1;
            return st;
        }
    }
    for (int i = 0; i < libraries.size(); ++i) {
        const int k = libindex[size_t(i)];
        const Reply *rep = k >= 0 ? &r2[size_t(k)] : nullptr;
        if (rep && !korv::answered(rep->rc)) {
            // Not "0": a library without scratch volumes is shown as an alarm.
            st.scratch.push_back({libraries[i], QString(), QStringLiteral("(not read)"), false});
            continue;
        }
        if (!rep || rep->count == 0) {
            st.scratch.push_back({libraries[i], QString(), QStringLiteral("0")});
            continue;
        }
        // The query groups by media type, so a library with two types of scratch volume gives two
        // rows.
        for (int j = 0; j < rep->count; ++j)
            st.scratch.push_back({rep->rows.cell(0, j), rep->rows.cell(1, j), rep->rows.cell(2, j)});
    }
    for (size_t i = 0; i < drives.size(); ++i) {
        const int k = volindex[i];
        // Empty when the drive holds no volume, the request was not made or no process mentions
        // the volume; otherwise the first process found.
        const QString process = k >= 0 && r2[size_t(k)].count > 0 ? r2[size_t(k)].rows.cell(0, 0) : QString();
        DriveView d{drives[i].name, volumes[i], driveuser(drives[i], volumes[i], process, sessions, v51),
                    driveimage(drives[i], volumes[i])};
        // An offline drive, image 1, keeps its picture, because that state does not depend on the
        // mounts.
        if (!mountsread && d.image != 1) {
            d.volume = QStringLiteral("(not read)");
            d.image = kMountNotRead;
        }
        st.drives.push_back(d);
    }
    return st;
}

} // namespace korv::allstat

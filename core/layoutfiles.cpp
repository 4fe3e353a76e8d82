/*
 * Stores window places and window configurations as fixed-size binary records, with each value at
 * a fixed byte offset. savewindows turns open windows into records and loadwindows turns records
 * back into calls on a WindowOpener, and both also update the position table in memory. Neither
 * writes "winpos.dat", so the caller must use savewinpos to keep those positions. Failures come
 * back as a LayoutFileResult with a message.
 */
#include "layoutfiles.h"
#include "platform/savefile.h"

#include "wire/trace.h"

#include <QDir>
#include <QFile>

namespace {

LayoutFileResult writeAtomically(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!plat::saveFileAtomically(path, bytes, &error))
        return {false, error};
    return {};
}

// Guards the offset arithmetic of the table: number 0 would give offset -20, and 301 would start
// at 6000, just past the end.
bool validWinnum(int winnum)
{
    return winnum >= 1 && winnum <= twinpos::count;
}

} // namespace

bool twinpos::has(int winnum) const
{
    // A record has its flag at byte 0 and four 32-bit integers at 4, 8, 12 and 16; window 3 starts
    // at byte 40.
    return validWinnum(winnum) && m_rec.flag((winnum - 1) * recSize);
}

// Does not look at the flag, so ask has() first: a record without a position still yields a
// rectangle from whatever numbers it holds.
QRect twinpos::bounds(int winnum) const
{
    if (!validWinnum(winnum))
        return {};
    const qsizetype o = (winnum - 1) * recSize;
    return QRect(m_rec.i32(o + 4), m_rec.i32(o + 8), m_rec.i32(o + 12), m_rec.i32(o + 16));
}

void twinpos::set(int winnum, const QRect &r)
{
    if (!validWinnum(winnum))
        return;
    const qsizetype o = (winnum - 1) * recSize;
    m_rec.setFlag(o, true);
    m_rec.setI32(o + 4, r.left());
    m_rec.setI32(o + 8, r.top());
    // Width and height are stored rather than the right and bottom edges, matching the QRect
    // constructor used when reading.
    m_rec.setI32(o + 12, r.width());
    m_rec.setI32(o + 16, r.height());
}

void twinpos::remove(int winnum)
{
    // Only the flag is cleared; the old numbers stay in the record and are still written to the
    // file.
    if (validWinnum(winnum))
        m_rec.setFlag((winnum - 1) * recSize, false);
}

LayoutFileResult loadwinpos(twinpos &table, const QString &folder)
{
    // Cleared before any early return, so a missing or unreadable file also leaves no old
    // positions behind.
    table.clear();
    // The folder is joined without a separator, so it must already end in one.
    const QString path = folder + QStringLiteral("winpos.dat");
    QFile f(path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("%1 could not be read: %2").arg(path, f.errorString())};
    const QByteArray bytes = f.readAll();
    f.close();
    if (table.assign(bytes))
        return {};
    const QString aside = path + QStringLiteral(".bad");
    // QFile::rename does not replace an existing file, so an earlier ".bad" has to go first; only
    // the latest one is kept.
    QFile::remove(aside);
    QFile::rename(path, aside);
    return {false, QStringLiteral("%1 has %2 bytes instead of %3; it was kept as %4 and the window "
                                  "positions start empty.")
                       .arg(path)
                       .arg(bytes.size())
                       .arg(twinpos::size)
                       .arg(aside)};
}

LayoutFileResult savewinpos(const twinpos &table, const QString &folder)
{
    QDir().mkpath(folder);
    return writeAtomically(folder + QStringLiteral("winpos.dat"), table.bytes());
}

QRect twndrec::bounds() const
{
    return QRect(m_rec.i32(0), m_rec.i32(4), m_rec.i32(8), m_rec.i32(12));
}

void twndrec::setBounds(const QRect &r)
{
    m_rec.setI32(0, r.left());
    m_rec.setI32(4, r.top());
    m_rec.setI32(8, r.width());
    m_rec.setI32(12, r.height());
}

tservview twndrec::view() const
{
    tservview v;
    // The name field at 28 takes a length byte and 80 characters, so the view starts at 28 + 81 =
    // 109; its 651 bytes end exactly at 760.
    v.assign(m_rec.bytes().mid(109, tservview::size));
    return v;
}

void twndrec::setView(const tservview &v)
{
    memcpy(m_rec.data() + 109, v.bytes().constData(), size_t(tservview::size));
}

// The older record uses 24 + 81 = 105 of its 108 bytes. Its name moves from offset 24 to 28, so
// bytes 24..27 of the new record are not filled from it.
twndrec twndrec::fromOld(const char *b)
{
    twndrec r;
    // Six integers at 0..23, then the string[80] at 24; the view stays all false.
    memcpy(r.m_rec.data(), b, 24);
    memcpy(r.m_rec.data() + 28, b + 24, 81);
    return r;
}

LayoutFileResult savewindows(const QString &name, const QString &folder, const QList<WindowLayout> &windows,
                             twinpos &winpos)
{
    tracelog(QStringLiteral("savewindows start"));
    QByteArray out;
    for (const WindowLayout &w : windows) {
        // A window left out here also keeps its earlier entry in winpos unchanged.
        if (w.winnum <= 0 || w.maximized || w.minimized)
            continue;
        twndrec r;
        r.setBounds(w.bounds);
        r.setWinnum(w.winnum);
        r.setCollector(w.collector);
        if (!r.setServer(w.server))
            r.setServer(w.server.left(80)); // a target text longer than the field
        r.setView(w.view);
        out += r.bytes();
        winpos.set(w.winnum, w.bounds);
    }
    QDir().mkpath(folder);
    // With no window to save this writes an empty file, which loadwindows accepts as the new form
    // with zero records.
    const LayoutFileResult res = writeAtomically(folder + name + QStringLiteral(".wnd"), out);
    tracelog(QStringLiteral("savewindows end"));
    return res;
}

LoadWindowsResult loadwindows(const QString &name, const QString &folder, twinpos &winpos, WindowOpener &opener)
{
    LoadWindowsResult res;
    const QString path = folder + name + QStringLiteral(".wnd");
    QFile f(path);
    if (!f.exists())
        return res;
    if (!f.open(QIODevice::ReadOnly)) {
        res.file = {false, QStringLiteral("%1 could not be read: %2").arg(path, f.errorString())};
        return res;
    }
    QByteArray bytes = f.readAll();
    f.close();

    const qsizetype n = bytes.size();
    // The new form wins when both sizes divide: 540 bytes are five older records, but 20,520 is
    // read as 27 new ones rather than 190 older ones.
    const bool newForm = n % twndrec::size == 0;
    const bool oldForm = n % twndrec::oldSize == 0 && !newForm;
    if (oldForm) {
        QByteArray converted;
        for (qsizetype o = 0; o < n; o += twndrec::oldSize)
            converted += twndrec::fromOld(bytes.constData() + o).bytes();
        const QString kept = path + QStringLiteral(".old");
        // QFile::copy refuses to overwrite, so an earlier copy is removed. The copy must succeed
        // before the file is rewritten, as it is then the only one left in the older form.
        QFile::remove(kept);
        if (!QFile::copy(path, kept)) {
            res.file = {false, QStringLiteral("%1 is in the older form and could not be copied to %2 before "
                                              "conversion; it was left unchanged.")
                                   .arg(path, kept)};
            return res;
        }
        res.file = writeAtomically(path, converted);
        if (!res.file.ok)
            return res;
        res.converted = true;
        // The loop below reads 760-byte records only, so it must get the converted bytes.
        bytes = converted;
    } else if (!newForm) {
        res.file = {false, QStringLiteral("%1 has %2 bytes, which is no window configuration; no windows "
                                          "were opened.")
                               .arg(path)
                               .arg(n)};
        return res;
    }

    for (qsizetype o = 0; o + twndrec::size <= bytes.size(); o += twndrec::size) {
        twndrec r;
        r.assign(bytes.mid(o, twndrec::size));
        const int winnum = r.winnum();
        const int col = r.collector();
        const bool colOk = col == twndrec::crossCollector || (col >= -1 && col < 20);
        if (!validWinnum(winnum) || !colOk) {
            ++res.skipped;
            continue;
        }
        // Stored before the opener runs, so the position is already in the table while the window
        // is being created; it stays there if opening fails.
        winpos.set(winnum, r.bounds());
        bool opened;
        // Numbers 120..150 map to server slots 0..30, so 133 opens slot 13. The server, collector
        // and view of the record are not passed on.
        if (winnum >= kFirstMonitorWin && winnum <= kLastMonitorWin)
            opened = opener.startmonitor(winnum - kFirstMonitorWin);
        else
            opened = opener.startwindow(winnum, r.server(), col, r.view());
        if (opened)
            ++res.opened;
        else
            ++res.skipped;
    }
    return res;
}

/*
 * Gives typed access to the settings records, which stay raw bytes so that they can be taken in
 * and handed out whole. Each accessor checks its index, turns it into a byte offset and leaves the
 * conversion to the byte record; a wrong index quietly reads as empty, zero or false and writes
 * nothing. Entries of tsetrec, tlocsetrec and tviewopts count from 1, items of tdreprec and
 * tattrec from 0. The viewer options also travel to and from QSettings, with defaults put in
 * before anything stored is tried.
 */
#include "setrecs.h"

#include "platform/cp1252.h"

#include <QSettings>

#include <cstring>

namespace {

constexpr int kStrLen = 80;
// A length byte in front of the 80 characters, so entry i of a text table starts (i - 1) * 81
// bytes after the table.
constexpr qsizetype kStrSize = 81;

bool inRange(int i, int first, int last)
{
    return i >= first && i <= last;
}

// A NUL-terminated receiver text of recvSize bytes.
QString readRecv(const plat::ByteRecord &rec, qsizetype off, qsizetype size)
{
    const char *p = rec.constData() + off;
    // Bounded by the field size, so a text that fills its field without a NUL is read to the end
    // of the field and not into the next one.
    const auto n = qsizetype(strnlen(p, size_t(size)));
    return plat::cp1252::decode(p, n);
}

bool writeRecv(plat::ByteRecord &rec, qsizetype off, qsizetype size, QStringView v)
{
    const auto bytes = plat::cp1252::tryEncode(v);
    // One byte is kept for the closing NUL, so a field of n bytes takes at most n - 1 characters.
    // A NUL inside the text is refused because readRecv would stop there and lose the rest. All
    // checks come before the first write, so a refused text leaves the old one whole.
    if (!bytes || bytes->size() > size - 1 || bytes->contains('\0'))
        return false;
    memcpy(rec.data() + off, bytes->constData(), size_t(bytes->size()));
    // Only the text and its NUL are written. Bytes of a longer old text stay behind the NUL, where
    // readRecv does not look.
    rec.data()[off + bytes->size()] = '\0';
    return true;
}

} // namespace

bool tsettingsrec::takedownload(const QByteArray &bytes)
{
    // Tells whether the latest download was taken, not whether one ever was: a refused download
    // after a good one sets it back to false.
    m_loaded = m_rec.assign(bytes);
    return m_loaded;
}

// tsetrec

QString tsetrec::str(int i) const
{
    // Entry 1 is at strOff itself and entry 2 at strOff + 81. Index 0 is refused, as it would
    // reach the bytes before the table.
    return inRange(i, 1, strCount) ? m_rec.shortString(strOff + (i - 1) * kStrSize, kStrLen) : QString();
}

bool tsetrec::setStr(int i, QStringView v)
{
    return inRange(i, 1, strCount) && m_rec.setShortString(strOff + (i - 1) * kStrSize, kStrLen, v);
}

int32_t tsetrec::intv(int i) const
{
    return inRange(i, 1, intCount) ? m_rec.i32(intOff + (i - 1) * 4) : 0;
}

void tsetrec::setIntv(int i, int32_t v)
{
    if (inRange(i, 1, intCount))
        m_rec.setI32(intOff + (i - 1) * 4, v);
}

bool tsetrec::bol(int i) const
{
    return inRange(i, 1, bolCount) && m_rec.flag(bolOff + i - 1);
}

void tsetrec::setBol(int i, bool v)
{
    if (inRange(i, 1, bolCount))
        m_rec.setFlag(bolOff + i - 1, v);
}

double tsetrec::dt(int i) const
{
    return inRange(i, 1, dtCount) ? m_rec.f64(dtOff + (i - 1) * 8) : 0.0;
}

void tsetrec::setDt(int i, double v)
{
    if (inRange(i, 1, dtCount))
        m_rec.setF64(dtOff + (i - 1) * 8, v);
}

int32_t tsetrec::severitycode(const tseverity &s)
{
    // The base of 10 keeps these codes apart from the plain codes 1 to 3 that severitylevels also
    // takes. Severe and error without warning give 10 + 4 + 1 = 15, and no level at all gives 10.
    return 10 + (s.severe ? 4 : 0) + (s.warning ? 2 : 0) + (s.error ? 1 : 0);
}

tseverity tsetrec::severitylevels(int32_t code)
{
    // Codes 1 to 3 each stand for a fixed set of levels, and each higher code drops one: three
    // levels, then two, then one.
    switch (code) {
    case 1:
        return {true, true, true};
    case 2:
        return {false, true, true};
    case 3:
        return {false, false, true};
    default:
        break;
    }
    // Any other code outside 10 to 17, such as 0 or a negative one, gives a default tseverity.
    if (code < 10 || code > 17)
        return {};
    const int bits = code - 10;
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

void tsetrec::endreportfolder()
{
    QString folder = str(strReportFolder);
    if (folder.endsWith(u'\\'))
        return;
    // A full field has no room for the backslash, and setStr would refuse 81 characters and leave
    // the folder without one. A folder of 80 characters therefore loses its last one: 79 plus the
    // backslash is 80 again.
    if (folder.size() >= kStrLen)
        folder.truncate(kStrLen - 1);
    setStr(strReportFolder, folder + u'\\');
}

// tlocsetrec

QString tlocsetrec::str(int i) const
{
    return inRange(i, 1, strCount) ? m_rec.shortString(strOff + (i - 1) * kStrSize, kStrLen) : QString();
}

bool tlocsetrec::setStr(int i, QStringView v)
{
    return inRange(i, 1, strCount) && m_rec.setShortString(strOff + (i - 1) * kStrSize, kStrLen, v);
}

int32_t tlocsetrec::intv(int i) const
{
    return inRange(i, 1, intCount) ? m_rec.i32(intOff + (i - 1) * 4) : 0;
}

void tlocsetrec::setIntv(int i, int32_t v)
{
    if (inRange(i, 1, intCount))
        m_rec.setI32(intOff + (i - 1) * 4, v);
}

bool tlocsetrec::bol(int i) const
{
    return inRange(i, 1, bolCount) && m_rec.flag(bolOff + i - 1);
}

void tlocsetrec::setBol(int i, bool v)
{
    if (inRange(i, 1, bolCount))
        m_rec.setFlag(bolOff + i - 1, v);
}

double tlocsetrec::dt(int i) const
{
    return inRange(i, 1, dtCount) ? m_rec.f64(dtOff + (i - 1) * 8) : 0.0;
}

void tlocsetrec::setDt(int i, double v)
{
    if (inRange(i, 1, dtCount))
        m_rec.setF64(dtOff + (i - 1) * 8, v);
}

QString tlocsetrec::recv(int g) const
{
    // Receiver texts end with a NUL and have no length byte, so they go through readRecv and
    // writeRecv instead of the short string calls.
    return inRange(g, 1, recvCount) ? readRecv(m_rec, recvOff + (g - 1) * recvSize, recvSize) : QString();
}

bool tlocsetrec::setRecv(int g, QStringView v)
{
    return inRange(g, 1, recvCount) && writeRecv(m_rec, recvOff + (g - 1) * recvSize, recvSize, v);
}

// tdreprec

QString tdreprec::comment(int item) const
{
    // The fields of one item lie together, so the item picks a block of itemSize bytes and
    // commentOff the place inside it. The other fields of tdreprec and tattrec are found the same
    // way.
    return inRange(item, 0, itemCount - 1) ? m_rec.shortString(item * itemSize + commentOff, kStrLen) : QString();
}

bool tdreprec::setComment(int item, QStringView v)
{
    return inRange(item, 0, itemCount - 1) && m_rec.setShortString(item * itemSize + commentOff, kStrLen, v);
}

QString tdreprec::recv(int item) const
{
    return inRange(item, 0, itemCount - 1) ? readRecv(m_rec, item * itemSize + recvOff, tlocsetrec::recvSize)
                                           : QString();
}

bool tdreprec::setRecv(int item, QStringView v)
{
    return inRange(item, 0, itemCount - 1)
           && writeRecv(m_rec, item * itemSize + recvOff, tlocsetrec::recvSize, v);
}

bool tdreprec::bol(int item, int i) const
{
    // Both indexes are checked: a flag number above bolLast could otherwise reach another field or
    // the next item while still inside the record. Flags count from 0 here, unlike those of
    // tsetrec and tlocsetrec.
    return inRange(item, 0, itemCount - 1) && inRange(i, 0, bolLast) && m_rec.flag(item * itemSize + bolOff + i);
}

void tdreprec::setBol(int item, int i, bool v)
{
    if (inRange(item, 0, itemCount - 1) && inRange(i, 0, bolLast))
        m_rec.setFlag(item * itemSize + bolOff + i, v);
}

// tattrec

double tattrec::last(int item) const
{
    return inRange(item, 0, itemCount - 1) ? m_rec.f64(item * itemSize + lastOff) : 0.0;
}

double tattrec::next(int item) const
{
    return inRange(item, 0, itemCount - 1) ? m_rec.f64(item * itemSize + nextOff) : 0.0;
}

int32_t tattrec::period(int item) const
{
    return inRange(item, 0, itemCount - 1) ? m_rec.i32(item * itemSize + periodOff) : 0;
}

void tattrec::setPeriod(int item, int32_t v)
{
    if (inRange(item, 0, itemCount - 1))
        m_rec.setI32(item * itemSize + periodOff, v);
}

int32_t tattrec::limit(int item) const
{
    return inRange(item, 0, itemCount - 1) ? m_rec.i32(item * itemSize + limitOff) : 0;
}

void tattrec::setLimit(int item, int32_t v)
{
    if (inRange(item, 0, itemCount - 1))
        m_rec.setI32(item * itemSize + limitOff, v);
}

bool tattrec::mail(int item) const
{
    return inRange(item, 0, itemCount - 1) && m_rec.flag(item * itemSize + mailOff);
}

void tattrec::setMail(int item, bool v)
{
    if (inRange(item, 0, itemCount - 1))
        m_rec.setFlag(item * itemSize + mailOff, v);
}

// tviewopts

tviewopts::tviewopts() : m_rec(size)
{
    // A new object thus holds usable options before anything is loaded.
    restoredefaults();
}

void tviewopts::restoredefaults()
{
    // Clears first, so that entries not named below, such as flags 1 to 25, end up zero or false
    // whatever the record held before.
    m_rec.clear();
    setIntv(2, 20);
    setIntv(3, 0x808080);
    for (int i = 26; i <= bolCount; ++i)
        setBol(i, true);
    const int32_t cols[] = {0x000080, 0x800000, 0xFF00FF, 0x006000, 0x00C0C0, 0x000080,
                            0x800000, 0x006000, 0x00C0C0, 0x000080, 0x303030};
    // The array counts from 0 and the colour entries from 1, so the first value goes to entry 1
    // and the eleventh to entry 11.
    for (int i = 0; i < int(std::size(cols)); ++i)
        setCol(i + 1, cols[i]);
}

int32_t tviewopts::intv(int i) const
{
    return inRange(i, 1, intCount) ? m_rec.i32(intOff + (i - 1) * 4) : 0;
}

void tviewopts::setIntv(int i, int32_t v)
{
    if (inRange(i, 1, intCount))
        m_rec.setI32(intOff + (i - 1) * 4, v);
}

bool tviewopts::bol(int i) const
{
    return inRange(i, 1, bolCount) && m_rec.flag(bolOff + i - 1);
}

void tviewopts::setBol(int i, bool v)
{
    if (inRange(i, 1, bolCount))
        m_rec.setFlag(bolOff + i - 1, v);
}

int32_t tviewopts::col(int i) const
{
    return inRange(i, 1, colCount) ? m_rec.i32(colOff + (i - 1) * 4) : 0;
}

void tviewopts::setCol(int i, int32_t v)
{
    if (inRange(i, 1, colCount))
        m_rec.setI32(colOff + (i - 1) * 4, v);
}

bool tviewopts::assign(const QByteArray &b)
{
    // A refused size returns before the repairs below, so the options in use stay as they were.
    if (!m_rec.assign(b))
        return false;
    // A stored zero counts as not set in entries 2 and 3 and gets the same default as in
    // restoredefaults. Zero can therefore not be kept in either across a load, and bytes() may
    // differ from what was passed in. Flags and colours are taken as they come.
    if (intv(2) == 0)
        setIntv(2, 20);
    if (intv(3) == 0)
        setIntv(3, 0x808080);
    return true;
}

void loadviewopts(tviewopts &opts, QSettings &settings, QString *note)
{
    // Done before the settings are read, so that a missing or refused value leaves the defaults
    // and not the options opts held before.
    opts.restoredefaults();
    const QVariant v = settings.value(QStringLiteral("viewopts"));
    // Nothing stored yet is a normal case and gives no note.
    if (!v.isValid())
        return;
    const QByteArray b = v.toByteArray();
    // assign stands first so that it runs even when note is null. The note is written only on a
    // refusal and otherwise left untouched, so the caller should pass in an empty string.
    if (!opts.assign(b) && note)
        *note = QStringLiteral("The viewer options hold %1 bytes instead of %2; the defaults are used.")
                    .arg(b.size())
                    .arg(tviewopts::size);
}

void saveviewopts(const tviewopts &opts, QSettings &settings)
{
    settings.setValue(QStringLiteral("viewopts"), opts.bytes());
}

// Heading rows hold true and -1, the others false and a number of their own. The numbers do not
// follow the order of the rows: "Failed VM backups" has 33 and stands between 7 and 8. A row can
// be moved as long as it takes its number along. The array size is fixed by kDrepOptRows, which
// has to change with the number of rows: an extra row does not compile, a missing one leaves an
// empty row at the end.
const std::array<tdrepopt, kDrepOptRows> drepopts = {{
    {u"DB and log checks", true, -1},
    {u"DB usage", false, 0},
    {u"Cache hit rate", false, 1},
    {u"Log usage", false, 2},
    {u"Offline DB volumes", false, 3},
    {u"Offline log volumes", false, 4},
    {u"Operational checks", true, -1},
    {u"Failed administrative schedules", false, 5},
    {u"Failed client schedules", false, 6},
    {u"Failed NAS backups", false, 7},
    {u"Failed VM backups", false, 33},
    {u"Summary of number of failed files", false, 8},
    {u"Filespaces not backed up", false, 9},
    {u"Filespaces not replicated", false, 34},
    {u"Nodes with no contact", false, 10},
    {u"Nodes with no schedule", false, 30},
    {u"Failed processes", false, 11},
    {u"Storage checks", true, -1},
    {u"File device class space usage high", false, 29},
    {u"Storage pools maxscratch usage high", false, 12},
    {u"Library scratch volume count low", false, 13},
    {u"Disk pool usage high", false, 14},
    {u"Unavailable volumes", false, 15},
    {u"Volume utilization low", false, 16},
    {u"Volume read error count high", false, 17},
    {u"Volume write error count high", false, 18},
    {u"Volumes in error state", false, 32},
    {u"Server checks", true, -1},
    {u"Drives not online", false, 19},
    {u"Paths not online", false, 20},
    {u"Servers/Storage agents not active", false, 21},
    {u"Summary data", true, -1},
    {u"Client activity", false, 22},
    {u"NAS activity", false, 23},
    {u"VM activity", false, 35},
    {u"Storage pool status", false, 25},
    {u"Messages", true, -1},
    {u"VM backup messages", false, 31},
    {u"Severe messages", false, 26},
    {u"Warning messages", false, 27},
    {u"Error messages", false, 28},
}};

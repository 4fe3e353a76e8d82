/*
 * Keeps the server tables as raw bytes and reads or writes each field at a fixed offset. A
 * collector's reply enters through setrow, tservrow::assign cuts it into 31 records, and
 * setcurrentcopy then copies one collector's row into row -1. servos390 and versbetween look only
 * at that copy in the global servarr, so they answer for the collector copied last. multiTargets
 * reads the collectors' own rows instead and filters them by collector state, view and record
 * flags.
 */
#include "servrec.h"

#include "wire/colrec.h"
#include "wire/globmod.h"
#include "platform/softassert.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"

namespace {

// Each of the four texts takes 81 bytes, a length byte and up to 80 characters. Entry 3 starts at
// 6 + 81 * 3 = 249 and ends at 329, right before the port at 330.
constexpr qsizetype kConOff = 6;
constexpr qsizetype kConWidth = 81;
constexpr int kConMax = 80;
// The 24 one-byte flags fill 616 to 639 and the 52 four-byte integers 640 to 847, the end of the
// record.
constexpr qsizetype kGenbolOff = 616;
constexpr qsizetype kGenintOff = 640;

} // namespace

QString tservrec::con(int i) const
{
    if (!KORV_SOFT_ASSERT(i >= 0 && i < conCount))
        return {};
    return m_rec.shortString(kConOff + kConWidth * i, kConMax);
}

bool tservrec::setCon(int i, QStringView v)
{
    return KORV_SOFT_ASSERT(i >= 0 && i < conCount) &&
           m_rec.setShortString(kConOff + kConWidth * i, kConMax, v);
}

bool tservrec::genbol(int i) const
{
    return KORV_SOFT_ASSERT(i >= 0 && i < genbolCount) && m_rec.flag(kGenbolOff + i);
}

void tservrec::setGenbol(int i, bool v)
{
    if (KORV_SOFT_ASSERT(i >= 0 && i < genbolCount))
        m_rec.setFlag(kGenbolOff + i, v);
}

int32_t tservrec::genint(int i) const
{
    return KORV_SOFT_ASSERT(i >= 0 && i < genintCount) ? m_rec.i32(kGenintOff + 4 * i) : 0;
}

void tservrec::setGenint(int i, int32_t v)
{
    if (KORV_SOFT_ASSERT(i >= 0 && i < genintCount))
        m_rec.setI32(kGenintOff + 4 * i, v);
}

void tservrec::initnew(const QDateTime &now)
{
    // Must come first: it leaves the SSL and IPv6 flags off and would wipe the values set below.
    m_rec.clear();
    setPort(u"1500");
    setD1(plat::toTDateTime(now));
    // SSL and IPv6 off, multi-server displays on.
    for (int i = 11; i <= 20; ++i)
        setGenbol(i, true);
    setTsmvers(550);
}

tservrec &tservrow::operator[](int slot)
{
    if (KORV_SOFT_ASSERT(slot >= 0 && slot < count))
        return m_recs[size_t(slot)];
    // Emptied at each refusal, so that what a caller wrote through an earlier refused index is not
    // read back here.
    m_refused.clear();
    return m_refused;
}

const tservrec &tservrow::operator[](int slot) const
{
    static const tservrec empty;
    if (KORV_SOFT_ASSERT(slot >= 0 && slot < count))
        return m_recs[size_t(slot)];
    return empty;
}

QByteArray tservrow::bytes() const
{
    QByteArray out;
    out.reserve(size);
    for (const tservrec &r : m_recs)
        out.append(r.bytes());
    return out;
}

bool tservrow::assign(const QByteArray &b)
{
    // Checked before the first record is replaced, so that a short reply neither leaves a mix of
    // old and new records nor is read past its end.
    if (b.size() != size)
        return false;
    for (int i = 0; i < count; ++i)
        m_recs[size_t(i)].raw().assignRaw(b.constData() + i * tservrec::size);
    return true;
}

void tservrow::clear()
{
    for (tservrec &r : m_recs)
        r.clear();
}

tservrow &tservarr::row(int c)
{
    if (KORV_SOFT_ASSERT(c >= firstRow && c <= lastRow))
        return m_rows[size_t(c - firstRow)];
    m_refused.clear();
    return m_refused;
}

const tservrow &tservarr::row(int c) const
{
    static const tservrow empty;
    if (KORV_SOFT_ASSERT(c >= firstRow && c <= lastRow))
        return m_rows[size_t(c - firstRow)];
    return empty;
}

bool tservarr::setrow(int c, const QByteArray &bytes)
{
    if (!KORV_SOFT_ASSERT(c >= firstRow && c <= lastRow))
        return false;
    return m_rows[size_t(c - firstRow)].assign(bytes);
}

void tservarr::setcurrentcopy(int c)
{
    // Row -1 sits at array index 0, so collector c is at c + 1. Row -1 is refused as a source.
    if (KORV_SOFT_ASSERT(c >= 0 && c <= lastRow))
        m_rows[0] = m_rows[size_t(c - firstRow)];
}

void tservarr::clear()
{
    for (tservrow &r : m_rows)
        r.clear();
}

tservview tservview::all()
{
    tservview v;
    for (qsizetype i = 0; i < size; ++i)
        v.m_rec.setFlag(i, true);
    return v;
}

bool tservview::at(int col, int serv) const
{
    // Collector 2, slot 5 is byte 2 * 31 + 5 = 67. Both indexes are checked, since slot 31 would
    // otherwise fall on slot 0 of the next collector.
    return KORV_SOFT_ASSERT(col >= 0 && col < collectors && serv >= 0 && serv < tservrow::count) &&
           m_rec.flag(qsizetype(col) * tservrow::count + serv);
}

void tservview::set(int col, int serv, bool v)
{
    if (KORV_SOFT_ASSERT(col >= 0 && col < collectors && serv >= 0 && serv < tservrow::count))
        m_rec.setFlag(qsizetype(col) * tservrow::count + serv, v);
}

int normvers(int vers)
{
    return vers < 100 ? vers * 10 : vers;
}

QString versionText(int tsmvers)
{
    return QString::asprintf("%d.%d.%d", tsmvers / 100, (tsmvers % 100) / 10, tsmvers % 10);
}

bool servos390(int serv)
{
    return KORV_SOFT_ASSERT(serv >= 0 && serv < tservrow::count) && servarr.row(-1)[serv].os390();
}

bool versbetween(int serv, int low, int high)
{
    if (!KORV_SOFT_ASSERT(serv >= 0 && serv < tservrow::count))
        return false;
    const int vers = servarr.row(-1)[serv].tsmvers();
    // Only the bounds are normalised, the stored version is taken as it is. A high bound of 61
    // becomes 610, so a server at 613 lies above it.
    return normvers(low) <= vers && vers <= normvers(high);
}

bool checkos390()
{
    if (curos390)
        plat::showMessage(QStringLiteral("Info"),
                          QStringLiteral("This function does not work for OS/390 servers"));
    return curos390;
}

bool isMultiTarget(const tcolarr &cols, const tservarr &servs, const tservview &view, int col, int serv,
                   int minvers)
{
    // Slot 20 is the connection test's scratch slot and never a target.
    if (col < 0 || col >= tcolarr::userCount || serv < 0 || serv >= tservrow::count)
        return false;
    const colrec &c = cols[col];
    if (!c.inuse() || !c.online() || !view.at(col, serv))
        return false;
    // Taken from the collector's own row, not from the current copy in row -1.
    const tservrec &r = servs.row(col)[serv];
    return r.inuse() && r.genbol(tservrec::bolMulti) && r.tsmvers() >= normvers(minvers) && !r.perm() &&
           !r.temp();
}

QList<ServTarget> multiTargets(const tcolarr &cols, const tservarr &servs, const tservview &view, int minvers)
{
    QList<ServTarget> out;
    for (int col = 0; col < tcolarr::userCount; ++col)
        for (int serv = 0; serv < tservrow::count; ++serv)
            if (isMultiTarget(cols, servs, view, col, serv, minvers))
                out.append({col, serv});
    return out;
}

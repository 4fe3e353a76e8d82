#pragma once
// The ISP servers of the collectors: the 848-byte server record as the collector keeps it, the
// table of 31 records per collector, the server view of multi-server windows, and the query
// helpers on the current collector's servers.
//
// A record downloaded and uploaded again keeps every byte the console did not change: the
// collector owns most fields and the console carries them as they came.

#include "platform/byterecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

class tcolarr;

class tservrec
{
public:
    static constexpr qsizetype size = 848;
    static constexpr int conCount = 4;
    static constexpr int genbolCount = 24;
    static constexpr int genintCount = 52;

    // con(i): host, display name, administrator the collector logs on with, its password.
    enum Con { conHost = 0, conName = 1, conAdmin = 2, conPassword = 3 };
    // genbol entries the console reads.
    static constexpr int bolRequest = 0;   // request pending on the server
    static constexpr int bolAttention = 2; // second attention flag
    static constexpr int bolSsl = 3;       // the collector talks SSL to this server
    static constexpr int bolIpv6 = 4;      // the collector reaches it over IPv6
    static constexpr int bolMulti = 11;    // included in multi-server displays
    // genint entries the console reads or writes.
    static constexpr int intState = 0; // display state 0..7, console's copy only

    tservrec() : m_rec(size) {}

    bool inuse() const { return m_rec.flag(0); }
    void setInuse(bool v) { m_rec.setFlag(0, v); }
    // Set offline by hand.
    bool perm() const { return m_rec.flag(1); }
    void setPerm(bool v) { m_rec.setFlag(1, v); }
    // The collector has lost contact with the server.
    bool temp() const { return m_rec.flag(2); }
    void setTemp(bool v) { m_rec.setFlag(2, v); }
    bool alert() const { return m_rec.flag(3); }
    void setAlert(bool v) { m_rec.setFlag(3, v); }
    bool os390() const { return m_rec.flag(4); }
    void setOs390(bool v) { m_rec.setFlag(4, v); }
    // The collector's logon with the stored administrator failed.
    bool badlogon() const { return m_rec.flag(5); }
    void setBadlogon(bool v) { m_rec.setFlag(5, v); }

    // i in 0..3; other indexes are refused (empty text, nothing written).
    QString con(int i) const;
    // Text setters refuse (false, nothing written) text longer than the field or with
    // characters that Windows-1252 cannot hold.
    bool setCon(int i, QStringView v);
    QString port() const { return m_rec.shortString(330, 39); }
    bool setPort(QStringView v) { return m_rec.setShortString(330, 39, v); }
    QString plat() const { return m_rec.shortString(370, 40); }
    bool setPlat(QStringView v) { return m_rec.setShortString(370, 40, v); }
    QString desc() const { return m_rec.shortString(411, 150); }
    bool setDesc(QStringView v) { return m_rec.setShortString(411, 150, v); }

    // Dates are TDateTime values (days since 1899-12-30).
    double lastacc() const { return m_rec.f64(568); }
    void setLastacc(double v) { m_rec.setF64(568, v); }
    double d1() const { return m_rec.f64(576); }
    void setD1(double v) { m_rec.setF64(576, v); }
    double d2() const { return m_rec.f64(584); }
    void setD2(double v) { m_rec.setF64(584, v); }
    double d3() const { return m_rec.f64(592); }
    void setD3(double v) { m_rec.setF64(592, v); }

    // The record's own slot 0..30 in its collector's table.
    int32_t index() const { return m_rec.i32(600); }
    void setIndex(int32_t v) { m_rec.setI32(600, v); }
    int32_t emailalert() const { return m_rec.i32(604); }
    void setEmailalert(int32_t v) { m_rec.setI32(604, v); }
    // Pending error messages.
    int32_t yellowalert() const { return m_rec.i32(608); }
    void setYellowalert(int32_t v) { m_rec.setI32(608, v); }
    // ISP version as V*100 + R*10 + M.
    int32_t tsmvers() const { return m_rec.i32(612); }
    void setTsmvers(int32_t v) { m_rec.setI32(612, v); }

    // i in 0..23 and 0..51; other indexes are refused (false / 0, nothing written).
    bool genbol(int i) const;
    void setGenbol(int i, bool v);
    int32_t genint(int i) const;
    void setGenint(int i, int32_t v);

    // A new definition: everything empty or zero except port "1500", d1 = now, genbol[11..20]
    // true and tsmvers 550.
    void initnew(const QDateTime &now);

    const plat::ByteRecord &raw() const { return m_rec; }
    plat::ByteRecord &raw() { return m_rec; }
    const QByteArray &bytes() const { return m_rec.bytes(); }
    // Takes exactly 848 bytes; anything else is refused and the record is kept.
    bool assign(const QByteArray &b) { return m_rec.assign(b); }
    void clear() { m_rec.clear(); }

private:
    plat::ByteRecord m_rec;
};

// The 31 server records of one collector, as its X 'I' reply brought them.
class tservrow
{
public:
    static constexpr int count = 31;
    static constexpr qsizetype size = count * tservrec::size; // 26,288

    // Slots 0..30. Any other index is refused: reads give an empty record, writes go nowhere.
    tservrec &operator[](int slot);
    const tservrec &operator[](int slot) const;

    QByteArray bytes() const;
    // Takes exactly 26,288 bytes; anything else is refused and the row is kept.
    bool assign(const QByteArray &b);
    void clear();

private:
    std::array<tservrec, count> m_recs;
    tservrec m_refused;
};

// The server table: a row per collector slot 0..20, and row -1, the current collector's copy
// that every status pass refreshes.
class tservarr
{
public:
    static constexpr int firstRow = -1;
    static constexpr int lastRow = 20;

    // c in -1..20. Any other index is refused: reads give an empty row, writes go nowhere.
    tservrow &row(int c);
    const tservrow &row(int c) const;

    // Puts a collector's raw reply into row c; only exactly 26,288 bytes are taken, anything
    // else keeps the old row and gives false.
    bool setrow(int c, const QByteArray &bytes);
    // Copies row c (0..20) into row -1, as the status pass does for the current collector.
    void setcurrentcopy(int c);
    void clear();

private:
    std::array<tservrow, lastRow - firstRow + 1> m_rows;
    tservrow m_refused;
};

// The servers a multi-server window covers: one byte per collector 0..20 and slot 0..30,
// index collector * 31 + slot, as kept in "*.svi" files.
class tservview
{
public:
    static constexpr int collectors = 21;
    static constexpr qsizetype size = collectors * tservrow::count; // 651

    tservview() : m_rec(size) {}
    // "All servers": every entry set.
    static tservview all();

    // Outside 0..20 x 0..30 reads false and writes nothing.
    bool at(int col, int serv) const;
    void set(int col, int serv, bool v);

    const QByteArray &bytes() const { return m_rec.bytes(); }
    bool assign(const QByteArray &b) { return m_rec.assign(b); }

private:
    plat::ByteRecord m_rec;
};

// A bound below 100 is a two-digit version (61 = 6.1) and counts as ten times that.
int normvers(int vers);

// "%d.%d.%d" of V*100 + R*10 + M: 813 gives "8.1.3".
QString versionText(int tsmvers);

// Query helpers on the current collector's copy of the table (row -1). serv is a slot 0..30;
// other slots are refused and give false.
bool servos390(int serv);
// low <= tsmvers <= high, each bound normalised by normvers.
bool versbetween(int serv, int low, int high);
// The current server's OS/390 flag; when set, first tells the user that the function does not
// work there.
bool checkos390();

// One server of one collector.
struct ServTarget
{
    int col = 0;
    int serv = 0;
    bool operator==(const ServTarget &) const = default;
};

// Whether a multi-server request goes to server serv of collector col: the collector is one of
// slots 0..19, in use and online; the view covers the server; the record is in use, allowed in
// multi-server displays (genbol[11]), at least minvers (normalised by normvers), and neither
// offline by hand nor lost by the collector.
bool isMultiTarget(const tcolarr &cols, const tservarr &servs, const tservview &view, int col, int serv,
                   int minvers);
// Every such target, collector by collector, slot by slot.
QList<ServTarget> multiTargets(const tcolarr &cols, const tservarr &servs, const tservview &view,
                               int minvers);

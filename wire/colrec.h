#pragma once
// The console's collectors: one 236-byte record per collector and the 21-slot table kept in
// "colarr.dat" in the user data folder. Slots 0..19 hold the user's collectors; slot 20 is the
// scratch slot of the connection test and is never listed.

#include "platform/byterecord.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

class colrec
{
public:
    static constexpr qsizetype size = 236;
    static constexpr int bolCount = 11;
    static constexpr int ivalCount = 11;
    static constexpr int textMax = 80; // host and name are string[80]
    static constexpr int32_t defaultPort = 1955;

    // Connected over IPv6 instead of IPv4 (bol[0]); bol[1..10] are reserved.
    static constexpr int bolIpv6 = 0;

    colrec() : m_rec(size) {}

    bool inuse() const { return m_rec.flag(0); }
    void setInuse(bool v) { m_rec.setFlag(0, v); }
    // The user can set a collector offline; an offline collector is never asked anything.
    bool online() const { return m_rec.flag(1); }
    void setOnline(bool v) { m_rec.setFlag(1, v); }
    // i in 0..10; other indexes are refused and read as false / 0.
    bool bol(int i) const;
    void setBol(int i, bool v);
    int32_t ival(int i) const;
    void setIval(int i, int32_t v);
    // Overall state 0..7 as the status pass last computed it (7 = collector lost).
    int32_t colstate() const { return m_rec.i32(60); }
    void setColstate(int32_t v) { m_rec.setI32(60, v); }
    // Slot 0..30 of the server last selected on this collector.
    int32_t lastserv() const { return m_rec.i32(64); }
    void setLastserv(int32_t v) { m_rec.setI32(64, v); }
    int32_t port() const { return m_rec.i32(68); }
    void setPort(int32_t v) { m_rec.setI32(68, v); }
    QString host() const { return m_rec.shortString(72, textMax); }
    // Text setters refuse (false, nothing written) more than 80 characters or characters that
    // Windows-1252 cannot hold.
    bool setHost(QStringView v) { return m_rec.setShortString(72, textMax, v); }
    QString name() const { return m_rec.shortString(153, textMax); }
    bool setName(QStringView v) { return m_rec.setShortString(153, textMax, v); }

    const plat::ByteRecord &raw() const { return m_rec; }
    plat::ByteRecord &raw() { return m_rec; }
    const QByteArray &bytes() const { return m_rec.bytes(); }
    void clear() { m_rec.clear(); }

private:
    plat::ByteRecord m_rec;
};

class tcolarr
{
public:
    static constexpr int count = 21;
    static constexpr int userCount = 20; // slots 0..19; every loop over collectors covers these
    static constexpr int scratch = 20;
    static constexpr qsizetype fileSize = count * colrec::size; // 4956
    // The older file form: 21 records of 180 bytes.
    static constexpr qsizetype oldRecSize = 180;
    static constexpr qsizetype oldFileSize = count * oldRecSize; // 3780
    // A file shorter than this is always the older form, whole or damaged.
    static constexpr qsizetype oldFormBelow = 4000;

    // Slots 0..20. Any other index is refused: reads give an empty record, writes go nowhere.
    colrec &operator[](int slot);
    const colrec &operator[](int slot) const;

    QByteArray bytes() const;
    // Clears the table, then takes the new-form bytes as far as they go (at most 4956).
    void readNew(const QByteArray &data);
    void clear();

    // First of slots 0..19 not in use; -1 when all 20 are taken.
    int firstFreeSlot() const;
    // True when no in-use slot of 0..19 other than except has this name, ignoring case.
    bool nameIsUnique(QStringView name, int except = -1) const;

private:
    std::array<colrec, count> m_slots;
    colrec m_refused;
};

// Outcome of writing "colarr.dat".
struct ColFileResult
{
    bool ok = true;
    QString message; // why it failed; empty on success
};

struct ColLoadResult
{
    enum class Source {
        NewForm,    // read as it is (as far as it goes when not exactly 4956 bytes)
        OldForm,    // older form (under 4000 bytes), converted; written back in the new form
                    // when it was whole (3780 bytes)
        Missing,    // no file: defaults, slot 0 possibly taken over from "collector"
        Unreadable, // the file exists but could not be read: defaults, nothing written
    };
    Source source = Source::Missing;
    // Slot 0 was set up from the registry value "collector"; it becomes the current collector.
    bool fromRegistry = false;
    // The write-back that conversion and take-over do; ok when none was due.
    ColFileResult saved;
    // Set when the file was not taken whole: a size other than 4956 (new form) or 3780 (older
    // form), or a read failure.
    QString note;
};

// The user data folder: generic data location + "/Velmora/KORV_viewer/", ending with "/".
QString defaultDataFolder();

// Loads the table from path. registryCollector is the registry value "collector" (empty when
// absent). Slots 0..19 end with colstate 1 in every case.
ColLoadResult loadcolarr(tcolarr &table, const QString &path, const QString &registryCollector);

// Writes all 4956 bytes to path atomically, creating its folder when missing.
ColFileResult savecolarr(const tcolarr &table, const QString &path);

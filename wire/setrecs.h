#pragma once
// The settings records the collector keeps for the console (global settings, per-server
// settings, daily-report groups, periodic checks) and the viewer options kept in the registry.
// Each is a byte buffer of its exact size with accessors at fixed offsets: a record downloaded
// and uploaded again keeps every byte no control changed.
//
// Arrays are 1-based as the records define them (tdreprec and tattrec items are 0-based). The
// integer arrays are reached through intv()/setIntv(), since int cannot be a name.

#include "platform/byterecord.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

class QSettings;

// A record that is downloaded whole (kind X) and uploaded whole (a Z block).
class tsettingsrec
{
public:
    qsizetype size() const { return m_rec.size(); }
    const QByteArray &bytes() const { return m_rec.bytes(); }
    const plat::ByteRecord &raw() const { return m_rec; }
    plat::ByteRecord &raw() { return m_rec; }

    // True once a download brought exactly size() bytes. A record that is not loaded is never
    // uploaded: it would overwrite the collector's settings with zeros.
    bool loaded() const { return m_loaded; }
    // Takes a download: only exactly size() bytes count; anything else leaves the record as it
    // was and not loaded.
    bool takedownload(const QByteArray &bytes);
    // For records built by the console itself (tests, fixtures).
    void setloaded(bool v) { m_loaded = v; }

    // The download request X / p1 / p2 and the upload sub-code.
    QString downsub() const { return m_downsub; }
    QString downp2() const { return m_downp2; }
    char upsub() const { return m_upsub; }

protected:
    tsettingsrec(qsizetype size, QString downsub, QString downp2, char upsub)
        : m_rec(size), m_downsub(std::move(downsub)), m_downp2(std::move(downp2)), m_upsub(upsub)
    {
    }

    plat::ByteRecord m_rec;

private:
    bool m_loaded = false;
    QString m_downsub, m_downp2;
    char m_upsub;
};

// Severity levels of messages that trigger an alert, as ticked in the global settings.
struct tseverity
{
    bool error = false;
    bool warning = false;
    bool severe = false;
    bool operator==(const tseverity &) const = default;
};

// The global settings of one collector (X/H down, Z/A up).
class tsetrec : public tsettingsrec
{
public:
    static constexpr qsizetype recsize = 2200;
    static constexpr qsizetype strOff = 0, intOff = 1620, bolOff = 2020, dtOff = 2120;
    static constexpr int strCount = 20, intCount = 100, bolCount = 100, dtCount = 10;
    // str[12] is the report folder on the collector; str[13], str[15], str[16] the vault FTP
    // host, user and password, which only the vaulting settings change.
    static constexpr int strReportFolder = 12;
    static constexpr int intSeverity = 1;

    tsetrec() : tsettingsrec(recsize, QStringLiteral("H"), QString(), 'A') {}

    // Indexes outside the arrays read as empty / 0 / false and write nothing.
    QString str(int i) const;
    // Refuses (false) more than 80 characters or characters Windows-1252 cannot hold.
    bool setStr(int i, QStringView v);
    int32_t intv(int i) const;
    void setIntv(int i, int32_t v);
    bool bol(int i) const;
    void setBol(int i, bool v);
    double dt(int i) const;
    void setDt(int i, double v);

    // 10 + 4 x Severe + 2 x Warning + 1 x Error.
    static int32_t severitycode(const tseverity &s);
    // 10..17 as bits, 1..3 as "this level and every more serious one", anything else none.
    static tseverity severitylevels(int32_t code);

    // Makes str[12] end with a backslash, within the 80 characters.
    void endreportfolder();
};

// The settings of one ISP server (X/N with the server's name down, Z/F up).
class tlocsetrec : public tsettingsrec
{
public:
    static constexpr qsizetype recsize = 11144;
    static constexpr qsizetype strOff = 0, intOff = 812, bolOff = 852, dtOff = 864, recvOff = 904;
    static constexpr int strCount = 10, intCount = 10, bolCount = 12, dtCount = 5, recvCount = 10;
    static constexpr qsizetype recvSize = 1024;

    tlocsetrec() : tsettingsrec(recsize, QStringLiteral("N"), QString(), 'F') {}

    QString str(int i) const;
    bool setStr(int i, QStringView v);
    int32_t intv(int i) const;
    void setIntv(int i, int32_t v);
    bool bol(int i) const;
    void setBol(int i, bool v);
    double dt(int i) const;
    void setDt(int i, double v);
    // Receivers of daily-report group g (1..10) as comma text.
    QString recv(int g) const;
    // Refuses (false, nothing written) a text of more than 1023 bytes, which would not fit with
    // its terminating NUL, or characters Windows-1252 cannot hold: cutting would lose receivers.
    bool setRecv(int g, QStringView v);
};

// The ten daily-report groups, one-per-server (X/Z "C" down, Z/I up) or consolidated (X/Z "I"
// down, Z/K up).
class tdreprec : public tsettingsrec
{
public:
    static constexpr qsizetype recsize = 12060;
    static constexpr qsizetype itemSize = 1206;
    static constexpr qsizetype commentOff = 0, recvOff = 81, bolOff = 1105;
    static constexpr int itemCount = 10;
    static constexpr int bolLast = 100;  // bol[0..100]
    static constexpr int bolFirstServer = 60; // bol[60 + n]: server n is in a consolidated group
    static constexpr int bolActive = 100;

    enum class Kind { PerServer, Consolidated };
    explicit tdreprec(Kind kind)
        : tsettingsrec(recsize, QStringLiteral("Z"), kind == Kind::PerServer ? QStringLiteral("C") : QStringLiteral("I"),
                       kind == Kind::PerServer ? 'I' : 'K')
    {
    }

    // Items 0..9.
    QString comment(int item) const;
    bool setComment(int item, QStringView v);
    QString recv(int item) const;
    // As tlocsetrec::setRecv.
    bool setRecv(int item, QStringView v);
    bool bol(int item, int i) const;
    void setBol(int item, int i, bool v);
};

// The periodic checks (X/Z "D" down, Z/J up): items 0..20, checks 0..8 in use.
class tattrec : public tsettingsrec
{
public:
    static constexpr qsizetype recsize = 672;
    static constexpr qsizetype itemSize = 32;
    static constexpr qsizetype lastOff = 0, nextOff = 8, periodOff = 16, limitOff = 20, mailOff = 24;
    static constexpr int itemCount = 21;

    tattrec() : tsettingsrec(recsize, QStringLiteral("Z"), QStringLiteral("D"), 'J') {}

    double last(int item) const;
    double next(int item) const;
    int32_t period(int item) const;
    void setPeriod(int item, int32_t v);
    int32_t limit(int item) const;
    void setLimit(int item, int32_t v);
    bool mail(int item) const;
    void setMail(int item, bool v);
};

// The viewer options, the registry binary value "viewopts".
class tviewopts
{
public:
    static constexpr qsizetype size = 212;
    static constexpr qsizetype intOff = 0, bolOff = 40, colOff = 92;
    static constexpr int intCount = 10, bolCount = 50, colCount = 30;

    // The defaults.
    tviewopts();

    int32_t intv(int i) const;
    void setIntv(int i, int32_t v);
    bool bol(int i) const;
    void setBol(int i, bool v);
    // Windows colour $00BBGGRR.
    int32_t col(int i) const;
    void setCol(int i, int32_t v);

    const QByteArray &bytes() const { return m_rec.bytes(); }
    // Takes exactly 212 bytes and applies the fix-ups (int[2] 0 gives 20, int[3] 0 gives
    // $808080); anything else keeps the record.
    bool assign(const QByteArray &b);

    void restoredefaults();

private:
    plat::ByteRecord m_rec;
};

// Reads "viewopts" from settings: defaults when absent; a value of another size is reported in
// note (when given) and the defaults are kept.
void loadviewopts(tviewopts &opts, QSettings &settings, QString *note = nullptr);
void saveviewopts(const tviewopts &opts, QSettings &settings);

// One row of the daily-report content table.
struct tdrepopt
{
    const char16_t *text;
    bool header;
    int opt; // index into tdreprec bol; -1 for a header
};
// The one-per-server table (41 rows); the consolidated table is its first 36 rows.
inline constexpr int kDrepOptRows = 41;
inline constexpr int kDrepOptConsolidatedRows = 36;
extern const std::array<tdrepopt, kDrepOptRows> drepopts;

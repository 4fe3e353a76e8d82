#pragma once
// The vaulting records and files the collector keeps: the vaulting settings of one ISP server
// (X/L down, Z/D up), the collector's vault list (X/U down, Z/G up), the vaulting status of one
// server (X/R), the vault job texts and "holidays.txt". Records are byte buffers of their exact
// size with accessors at fixed offsets; every byte no accessor writes goes back as it was read.
// Element numbers count from 1.

#include "wire/setrecs.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <utility>

// The vaulting settings of one ISP server, 8492 bytes.
class tvaultrec : public tsettingsrec
{
public:
    static constexpr qsizetype recsize = 8492;
    static constexpr qsizetype strOff = 0, intOff = 7680, bolOff = 7800, libOff = 7852;
    static constexpr int strCount = 30, intCount = 30, bolCount = 52, libCount = 10;
    static constexpr int strLen = 255, libNameLen = 40;
    static constexpr qsizetype libSize = 64;
    // Elements with a meaning of their own.
    static constexpr int intDefaultVault = 5;
    static constexpr int bolUnix = 29;
    static constexpr int strWinShare = 4, strPlanShare = 10;
    static constexpr int strOldPrimFirst = 11, strOldCopyFirst = 21;

    tvaultrec()
        : tsettingsrec(recsize, QStringLiteral("L"), QString(), 'D')
    {}

    // Indexes outside the arrays read as empty / 0 / false and write nothing.
    QString str(int k) const;
    // Refuses (false, nothing written) text over 255 characters or that Windows-1252 cannot hold.
    bool setStr(int k, QStringView v);
    int32_t intv(int k) const;
    void setIntv(int k, int32_t v);
    bool bol(int k) const;
    void setBol(int k, bool v);

    // Library entries 1..10.
    bool libInUse(int k) const;
    void setLibInUse(int k, bool v);
    QString libName(int k) const;
    // Refuses names over 40 characters or that Windows-1252 cannot hold.
    bool setLibName(int k, QStringView v);
    int32_t libIoSlots(int k) const;
    void setLibIoSlots(int k, int32_t v);
    // 1 fill the I/O slots and continue, 2 stop when they are full, 3 do not use them, 0 not set.
    int32_t libHandling(int k) const;
    void setLibHandling(int k, int32_t v);

    // The entry a library's settings go to: the last entry holding its name, else the first one
    // not in use, else none (-1).
    int libslot(QStringView library) const;
    // Marks every entry whose name the server's library list lacks as not in use.
    void cleanlibraries(const QStringList &libraries);
};

// The vault list of a collector: vaults 0..30, 404 bytes each, 12524 bytes.
class tvaultctrl : public tsettingsrec
{
public:
    static constexpr qsizetype recsize = 12524, entrySize = 404;
    static constexpr qsizetype nameOff = 1, descOff = 42, intOff = 300;
    static constexpr int vaultCount = 31, nameLen = 40, descLen = 255;
    // The two default vaults; vault 30 also keeps its name and description.
    static constexpr int firstDefault = 0, lastDefault = 30;

    tvaultctrl()
        : tsettingsrec(recsize, QStringLiteral("U"), QString(), 'G')
    {}

    bool inuse(int vault) const;
    void setInuse(int vault, bool v);
    QString name(int vault) const;
    bool setName(int vault, QStringView v);
    QString desc(int vault) const;
    bool setDesc(int vault, QStringView v);
    // The collector's own integers 1..26 of an entry (read only for the console).
    int32_t intv(int vault, int i) const;

    // The lowest number 1..29 not in use; -1 when all are taken.
    int freenumber() const;
    // The vaults in use, in number order.
    QList<int> inusevaults() const;
};

// The vaulting status of one server, 2152 bytes (read only).
class tvaultstatrec : public tsettingsrec
{
public:
    static constexpr qsizetype recsize = 2152;

    tvaultstatrec()
        : tsettingsrec(recsize, QStringLiteral("R"), QString(), '\0')
    {}

    QString checkoutText() const;  // byte 0
    QString checkinText() const;   // byte 256
    QString checkoutLine2() const; // byte 512
    bool checkoutRunning() const;  // byte 2048 holds 1
    bool checkinRunning() const;   // byte 2052 holds 1
    int32_t toCheckOut() const;    // byte 2056
    int32_t toCheckIn() const;     // byte 2060

    void setCheckoutText(QStringView v);
    void setCheckinText(QStringView v);
    void setCheckoutLine2(QStringView v);
    void setCheckoutRunning(bool v);
    void setCheckinRunning(bool v);
    void setToCheckOut(int32_t v);
    void setToCheckIn(int32_t v);
};

namespace korv {

// The vault list a window stores: the collector's copy read just before storing (fresh) takes
// the window's changes only, so that a vault another console changed meanwhile is kept. Every
// vault whose in-use flag, name or description differs between the window's first read (read)
// and its copy (mine) gets the window's flag, and when in use its name and description; the
// other vaults and the collector's integers stay as fresh has them. A vault the window added
// under a number another console has taken since moves to the lowest number fresh has free
// (moved: from, to). ok is false when none is free; fresh is then unusable.
struct VaultListMerge
{
    bool ok = true;
    QList<std::pair<int, int>> moved;
};
VaultListMerge mergevaultlist(tvaultctrl &fresh, const tvaultctrl &read, const tvaultctrl &mine);

} // namespace korv

// One vaulting job as its job text holds it.
struct tvaultjob
{
    enum Type { Checkout = 1, Release = 2, Checkin = 3, RecoveryPlan = 4 };
    int schtype = 3; // 1 month, 2 week, 3 day, 4 weekdays, 5 started by a server script
    int schwday = 0; // 0 Monday .. 6 Sunday
    int schmday = 1; // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..55, steps of 5
    QString desc;
    bool active = true;
    int job = Checkout;

    bool coallcopy = true, cofullcopy = false, coxxcopycheck = false;
    int coxxcopyvalue = 50;
    QStringList cocopy;
    bool cofullprim = false;
    QStringList coprim;
    bool codb = true, cosnap = true, cobackupset = false;
    int cowait = 3;
    bool coironm = false;
    int covault = 0;

    bool recopy = true, reprim = true, redb = true, resnap = true;
    QString retaindb = QStringLiteral("8"), retainsnap = QStringLiteral("8");
    bool reironm = false;

    QString cilibrary;
    bool ciioscratch = true, ciiopriv = false, cilibscratch = false, cilibpriv = false, cibar = true;
    QString cirangefrom, cirangeto;
};

namespace korv {

// The job text, CR LF lines in the collector's key order. A value that would break its line
// (a CR or LF in a description, a retain text or a library) is refused: the message names the
// field and no text is made.
struct VaultJobText
{
    QString text;
    QString error;
};
VaultJobText vaultjobtext(const tvaultjob &job);

// Applies a job text onto job (which holds the defaults): missing keys read as empty, a flag
// is set when its value starts with "1" (COIRONM and REIRONM only when it is exactly "1"),
// COXXCOPYCHECK only when present, COXXCOPYVALUE and COWAIT fall back to 50 and 3, a COVAULT
// that is missing, outside 0..30 or not in use gives defaultvault, the checkin keys only when
// CILIBRARY is set.
void readvaultjob(QStringView text, tvaultjob &job, const tvaultctrl &vaults, int defaultvault);

// "holidays.txt": each line a date serial (days since 30 December 1899). Reading ignores the
// locale: digits with an optional "." or "," fraction (a time of day, dropped); any other line
// marks nothing.
QList<int> vaultholidays(QStringView text);
QString vaultholidaystext(const QList<int> &serials);
int vaultdateserial(const QDate &d);
QDate vaultserialdate(int serial);

// The cell (row 1..6, column 0..6, Monday first) of a day in its month's grid.
struct VaultMonthCell
{
    int row = 0;
    int col = 0;
};
VaultMonthCell vaultmonthcell(int year, int month, int day);
QString vaultmonthname(int month); // English, 1..12

// The collector's list files: "ironm_ftp_list.txt" lines "<when>ZZ<file>" and the report lists
// "<time>#<job>¤<file>" (the part after "¤" is empty when the line has none).
QList<QStringList> vaultironmlist(QStringView text);
QList<QStringList> vaultreportlist(QStringView text);

// What the status panels of the vaulting window show.
struct VaultStatusView
{
    QString co1, co2, co3, ci1, ci3;
    bool co1visible = false;
    bool costat = false; // "(running now)" of the checkout, and "Cancel checkout" enabled
    bool cistat = false;
};
VaultStatusView vaultstatusview(const tvaultstatrec &s);

// One rebuild after a started checkout (or checkin) has ended: armed by starting the job,
// fired by the first status that shows the routine stopped.
class VaultRebuildArm
{
public:
    void armcheckout() { m_checkout = true; }
    void armcheckin() { m_checkin = true; }
    void clear() { m_checkout = m_checkin = false; }
    bool armed() const { return m_checkout || m_checkin; }
    // True when the window must rebuild now; the arms are then cleared.
    bool status(bool checkoutRunning, bool checkinRunning);

private:
    bool m_checkout = false;
    bool m_checkin = false;
};

// The "Owner" cell of a slot map: a server number 0..30 shows as its name; any other text, and
// a number without a name, shows as it came.
QString vaultowner(const QString &cell, const std::function<QString(int)> &servername);

// The answer to "Locate a volume".
QString vaultlocatetext(const QString &volume, const QList<QStringList> &rows);

// The line that starts a job from a server script.
QString vaultscriptline(const QString &jobfile);

} // namespace korv

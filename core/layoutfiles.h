#pragma once
// Window places and window configurations in the user data folder: the position table
// "winpos.dat" (300 records of 20 bytes, record n - 1 for window number n) and the window
// configuration files "<name>.wnd" (760 bytes per window; an older 108-byte form is converted
// when it is read).

#include "wire/servrec.h"
#include "platform/byterecord.h"

#include <QList>
#include <QRect>
#include <QString>
#include <functional>

// The position table.
class twinpos
{
public:
    static constexpr int count = 300;
    static constexpr qsizetype recSize = 20;
    static constexpr qsizetype size = count * recSize; // 6000

    twinpos() : m_rec(size) {}

    // Window numbers 1..300; any other number (modal wizards count from 1000) reads as no
    // position and writes nothing.
    bool has(int winnum) const;
    QRect bounds(int winnum) const;
    void set(int winnum, const QRect &bounds);
    void remove(int winnum);

    const QByteArray &bytes() const { return m_rec.bytes(); }
    bool assign(const QByteArray &b) { return m_rec.assign(b); }
    void clear() { m_rec.clear(); }

private:
    plat::ByteRecord m_rec;
};

// Outcome of reading or writing a layout file.
struct LayoutFileResult
{
    bool ok = true;
    QString message; // what went wrong, for the user; empty on success
};

// Reads "winpos.dat". A missing file leaves the table empty; a file of another size is
// reported, renamed to "winpos.dat.bad" and the table starts empty.
LayoutFileResult loadwinpos(twinpos &table, const QString &folder);
// Writes all 6000 bytes atomically.
LayoutFileResult savewinpos(const twinpos &table, const QString &folder);

// One window of a configuration file.
class twndrec
{
public:
    static constexpr qsizetype size = 760;
    static constexpr qsizetype oldSize = 108;
    static constexpr int crossCollector = -2;

    twndrec() : m_rec(size) {}

    QRect bounds() const;
    void setBounds(const QRect &r);
    int32_t winnum() const { return m_rec.i32(16); }
    void setWinnum(int32_t v) { m_rec.setI32(16, v); }
    // Collector slot, -1 for the current one, or crossCollector for a multi-server window.
    int32_t collector() const { return m_rec.i32(20); }
    void setCollector(int32_t v) { m_rec.setI32(20, v); }
    // The server's display name, or in cross mode the target text.
    QString server() const { return m_rec.shortString(28, 80); }
    bool setServer(QStringView v) { return m_rec.setShortString(28, 80, v); }
    tservview view() const;
    void setView(const tservview &v);

    const QByteArray &bytes() const { return m_rec.bytes(); }
    bool assign(const QByteArray &b) { return m_rec.assign(b); }
    // The record of the older form: the six integers and the name, view all false.
    static twndrec fromOld(const char *bytes108);

private:
    plat::ByteRecord m_rec;
};

// What an open window tells savewindows.
struct WindowLayout
{
    int winnum = 0;
    QRect bounds;
    bool maximized = false;
    bool minimized = false;
    int collector = -1;
    QString server;
    tservview view;
};

// Writes name + ".wnd" atomically with one record per window that has a window number and is
// neither maximised nor minimised; those windows' positions also go to winpos.
LayoutFileResult savewindows(const QString &name, const QString &folder, const QList<WindowLayout> &windows,
                             twinpos &winpos);

// Opens the windows of a configuration; supplied by the navigator's window factory.
class WindowOpener
{
public:
    virtual ~WindowOpener() = default;
    // Opens window winnum for the server and collector; false when it cannot (unknown number,
    // collector out of range).
    virtual bool startwindow(int winnum, const QString &server, int collector, const tservview &view) = 0;
    // The administrative console of server slot serv of the current collector.
    virtual bool startmonitor(int serv) = 0;
};

// The first and last window numbers of the administrative consoles (120 + server slot).
inline constexpr int kFirstMonitorWin = 120;
inline constexpr int kLastMonitorWin = 150;

struct LoadWindowsResult
{
    LayoutFileResult file;
    bool converted = false; // the older form was found and the file rewritten
    int opened = 0;
    int skipped = 0;        // records with a window number or collector out of range
};

// Reads name + ".wnd" and opens its windows. The older 108-byte form is told apart by its size:
// a multiple of 108 that is not also a multiple of 760 (an older file holds at most 50 windows,
// 5400 bytes, while the smallest size both forms share is 27 new records, 20,520 bytes). It is
// converted, with the original kept as name + ".wnd.old", and rewritten atomically. A size of
// neither form is reported and nothing is opened. Records whose window number lies outside
// 1..300 or whose collector is not -2, -1 or 0..19 are skipped.
LoadWindowsResult loadwindows(const QString &name, const QString &folder, twinpos &winpos, WindowOpener &opener);

#pragma once
// The support data run record: the order the console gives the collector to collect support
// data for one ISP server, and the run's state as the collector reports it.

#include "wire/setrecs.h"

class tsupportrec : public tsettingsrec
{
public:
    static constexpr qsizetype kSize = 160;
    // The three strings hold at most this many bytes each.
    static constexpr int kStrLen = 40;
    enum Offset : qsizetype {
        oRunning = 0,
        oMinutes = 4,
        oVStarttime = 8,
        oVEndtime = 16,
        oCEndtime = 24,
        oAdmin = 32,
        oPass = 73,
        oServer = 114,
    };

    tsupportrec();

    bool running() const { return m_rec.flag(oRunning); }
    void setRunning(bool v) { m_rec.setFlag(oRunning, v); }
    int32_t minutes() const { return m_rec.i32(oMinutes); }
    void setMinutes(int32_t v) { m_rec.setI32(oMinutes, v); }
    // TDateTime values.
    double v_starttime() const { return m_rec.f64(oVStarttime); }
    void setV_starttime(double v) { m_rec.setF64(oVStarttime, v); }
    double v_endtime() const { return m_rec.f64(oVEndtime); }
    void setV_endtime(double v) { m_rec.setF64(oVEndtime, v); }
    double c_endtime() const { return m_rec.f64(oCEndtime); }
    void setC_endtime(double v) { m_rec.setF64(oCEndtime, v); }

    QString admin() const { return m_rec.shortString(oAdmin, kStrLen); }
    QString pass() const { return m_rec.shortString(oPass, kStrLen); }
    QString server() const { return m_rec.shortString(oServer, kStrLen); }
    // False (nothing written) for a text that does not fit in 40 bytes of Windows-1252.
    bool setAdmin(QStringView v) { return m_rec.setShortString(oAdmin, kStrLen, v); }
    bool setPass(QStringView v) { return m_rec.setShortString(oPass, kStrLen, v); }
    bool setServer(QStringView v) { return m_rec.setShortString(oServer, kStrLen, v); }
    // Zeroes the password field with its length byte.
    void clearPass();
};

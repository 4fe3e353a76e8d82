#pragma once
// "Database and log status" (window 181, from ISP 6.1): the database and log figures as
// labelled lines, gauges of the database, its pages and the log file systems, and the DB spaces
// grid, with the database backup, DB space, recovery and report-mode actions.

#include "display/jtform.h"
#include "display/listwin.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace korv::dblog {

// One gauge: its range, position, colour (red below its threshold of free megabytes, else
// lime) and label. The bar shows max and pos scaled into int range.
struct Gauge
{
    int64_t max = 0;
    int64_t pos = 0;
    bool red = false;
    QString label;
};

// Free megabytes below which the gauges turn red.
inline constexpr int64_t kActiveLogRedMb = 1000;
inline constexpr int64_t kFileSpaceRedMb = 10000;

// The labels of the database lines (17 from ISP 6.3.0, else 16) and of the log lines.
QStringList dblabels(int vers);
QStringList loglabels();

Gauge pagegauge(const QString &usable, const QString &used);
Gauge activeloggauge(const QString &total, const QString &used);
Gauge dbgauge(const QString &total, const QString &free);
// The archive, mirror and failover gauges from the 13 columns of the log select of ISP 6.3.4
// and later, or the three "Works from ISP 6.3.4 and upwards" gauges for an older server.
struct LogGauges
{
    Gauge archive, mirror, failover;
};
LogGauges loggauges(const QStringList &log, int vers);

// The log select for a server's version.
QString logselect(int vers);
QString dbselect(int vers);

} // namespace korv::dblog

class Tdblog61_f : public Tjtform
{
    Q_OBJECT

public:
    Tdblog61_f(QWidget *owner, bool crosscap = false, int winnum = 181);
    static constexpr int kWinnum = 181;

    QPlainTextEdit *dbmemo1 = nullptr;
    QPlainTextEdit *dbmemo2 = nullptr;
    QPlainTextEdit *logmemo1 = nullptr;
    QPlainTextEdit *logmemo2 = nullptr;
    QProgressBar *dbGauge = nullptr;
    QProgressBar *dbpagegauge = nullptr;
    QProgressBar *actloggauge = nullptr;
    QProgressBar *archloggauge = nullptr;
    QProgressBar *mirrorgauge = nullptr;
    QProgressBar *failovergauge = nullptr;
    QLabel *dblab = nullptr;
    QLabel *dbpagelab = nullptr;
    QLabel *actloglab = nullptr;
    QLabel *archloglab = nullptr;
    QLabel *mirrorlab = nullptr;
    QLabel *failoverlab = nullptr;
    // Where a read of the database or the log that failed is told.
    QLabel *dbnote = nullptr;
    QLabel *lognote = nullptr;
    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    void backupdbClick();
    void extdbspaceClick();
    void setdbrecoveryClick();
    void setdbreportmodeClick();
};

#pragma once
// "Database and log status" of servers before 6.1 (window 51): the database and the recovery log
// as labelled lines with a vertical gauge each, and their popups: backup, extend and reduce, the
// resets, the log mode and the database backup and space triggers.

#include "display/jtform.h"
#include "wire/datepattern.h"

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class Tblockform;
class QProgressBar;
class QMenu;

namespace korv::dblogold {

QStringList dblabels();
QStringList loglabels();
QString dbselect();
QString logselect();

// used x 100 / usable with one decimal; empty when usable is 0 or not a number.
QString pctutilized(const QString &used, const QString &usable, const FormatLocale &loc);
// A timestamp without its fraction; a text without "." unchanged.
QString withoutfraction(const QString &stamp);
// The database lines from the database select's row and the space trigger's full percentage
// (empty: no trigger).
QStringList dbvalues(const QStringList &db, const QString &trigger, const FormatLocale &loc);
// The log lines from the log select's row, the trigger's percentage and the log mode.
QStringList logvalues(const QStringList &log, const QString &trigger, const QString &logmode);
// The whole percent of a gauge from a server's figure ("93.4" or "93,4"), whatever the console's
// locale; 0 for a text that is no number.
int gaugepercent(const QString &pct);
inline bool gaugered(int pct)
{
    return pct > 90;
}

} // namespace korv::dblogold

class Tdblog_f : public Tjtform
{
    Q_OBJECT

public:
    Tdblog_f(QWidget *owner, bool crosscap = false, int winnum = 51);
    static constexpr int kWinnum = 51;

    QPlainTextEdit *dbmemo1 = nullptr;
    QPlainTextEdit *dbmemo2 = nullptr;
    QPlainTextEdit *logmemo1 = nullptr;
    QPlainTextEdit *logmemo2 = nullptr;
    QProgressBar *dbgauge = nullptr;
    QProgressBar *loggauge = nullptr;
    QMenu *dbmenu = nullptr;
    QMenu *logmenu = nullptr;

    void buildcontent() override;

    // Sends command with its success text and rebuilds; true when it succeeded.
    bool runandrebuild(const QString &command, const QString &okmsg);
    // Extend or reduce by the megabytes asked for ("db" or "log").
    void sizeclick(bool extend, const QString &what);
    void setlogmode();
    // Runs a trigger dialog and rebuilds after it.
    void triggerdialog(Tblockform *dlg);
};

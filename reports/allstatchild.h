#pragma once
// The sections of the operational status windows: small borderless forms stacked in columns,
// each showing one part of a server's status (reports/allstatdata.h gathers what they show).

#include "reports/allstatdata.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QMenu;
class QTableWidget;
class Tjform;

namespace korv {
class ChartWidget;
}

// The base of every section: the server it shows and the height it needs.
class Tallstatchild : public QWidget
{
    Q_OBJECT

public:
    Tallstatchild(QWidget *parent, const QString &server, int height);
    QString myserver;
    int wantedheight() const { return m_height; }

protected:
    void setwantedheight(int h) { m_height = h; }
    // A caption line of the section.
    QLabel *caption(const QString &text);

private:
    int m_height;
};

// A centred caption on silver.
class Tallstat_header_f : public Tallstatchild
{
    Q_OBJECT

public:
    Tallstat_header_f(QWidget *parent, const QString &server, const QString &text);
    QLabel *mytext = nullptr;
};

// Database and log usage: two pies with their percentages and the database actions.
class Tallstat_dblog_f : public Tallstatchild
{
    Q_OBJECT

public:
    Tallstat_dblog_f(Tjform *window, const QString &server, const korv::allstat::Pie &db,
                     const korv::allstat::Pie &log);
    korv::ChartWidget *mychart = nullptr;
    korv::ChartWidget *Chart1 = nullptr;
    QLabel *pctlabel1 = nullptr;
    QLabel *pctlabel2 = nullptr;
    QMenu *popup = nullptr;

    // Extend or reduce the database or log: asks the amount and runs the command.
    void changesize(const QString &verb, const QString &prompt, const QString &done);

private:
    Tjform *m_window;
};

// One storage pool (disk or sequential): its pie, name, thresholds and state.
class Tallstat_stgpool_f : public Tallstatchild
{
    Q_OBJECT

public:
    Tallstat_stgpool_f(QWidget *parent, const QString &server, const korv::allstat::PoolView &pool);
    korv::ChartWidget *mychart = nullptr;
    QLabel *pctlabel = nullptr;
    QLabel *labstgname = nullptr;
    QLabel *labhilo = nullptr;
    QLabel *labstatus = nullptr;
};

class Tallstat_seqstgpool_f : public Tallstat_stgpool_f
{
    Q_OBJECT

public:
    using Tallstat_stgpool_f::Tallstat_stgpool_f;
};

// The running processes, with "Cancel process".
class Tallstat_procs_f : public Tallstatchild
{
    Q_OBJECT

public:
    Tallstat_procs_f(Tjform *window, const QString &server,
                     const std::vector<korv::allstat::ProcessItem> &items);
    QListWidget *list = nullptr;
    void cancelprocess();

private:
    Tjform *m_window;
};

// A small grid section: the session count by type, or the scratch volumes per library.
class Tallstat_sessions_f : public Tallstatchild
{
    Q_OBJECT

public:
    Tallstat_sessions_f(QWidget *parent, const QString &server,
                        const std::vector<std::pair<QString, QString>> &sessions);
    QTableWidget *localgrid = nullptr;
};

class Tallstat_libs_f : public Tallstatchild
{
    Q_OBJECT

public:
    Tallstat_libs_f(QWidget *parent, const QString &server,
                    const std::vector<korv::allstat::ScratchRow> &rows);
    QTableWidget *localgrid = nullptr;
};

// One drive: its name, picture, volume and user.
class Tallstat_drive_f : public Tallstatchild
{
    Q_OBJECT

public:
    Tallstat_drive_f(QWidget *parent, const QString &server, const korv::allstat::DriveView &drive);
    QLabel *labdrvname = nullptr;
    QLabel *labvolume = nullptr;
    QLabel *labdrvuser = nullptr;
    QWidget *image = nullptr;
    int imageindex = 0;
};

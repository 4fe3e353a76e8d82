#pragma once
// "Operational status" (window 80): one server's live state as a column of small sections
// (database and log, storage pools, processes, sessions, scratch tapes, drives), rebuilt every
// 60 seconds while "Timer" is down. The requests of a build run in parallel waves
// (reports/allstatdata.h).

#include "core/jform.h"
#include "reports/allstatdata.h"

#include <QList>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class Tallstatchild;

namespace korv {
class Ticker;
}

namespace korv::allstat {

// Section width and column pitch.
inline constexpr int kColumnWidth = 200;
// Positions of sections of the given heights in columns of kColumnWidth: a section that would
// pass the bottom of a box of boxheight starts a new column.
std::vector<QPoint> arrange(const std::vector<int> &heights, int boxheight);

// Sends a wave of requests to server (collector col) in parallel through the fan-out engine,
// the window waiting meanwhile; return codes are the caller's.
std::vector<Reply> runwave(const std::vector<Request> &requests, const QString &server, int col);

// The "Timer" of the status windows. With the button down a tick every 5 seconds counts tcount
// down from 60 in msglab; up, the ticks stop and msglab says so.
void timerclick(bool down, QLabel *msglab, QObject *owner, std::unique_ptr<Ticker> &timer, int &tcount,
                std::function<void()> tick);
// One tick: tcount - 5 in msglab; at 0 update runs and the count starts again at 60.
void timertick(QLabel *msglab, int &tcount, const std::function<void()> &update);

} // namespace korv::allstat

class Tallstat_f : public Tjform
{
    Q_OBJECT

public:
    Tallstat_f(QWidget *owner, bool crosscap = false, int winnum = 80);
    ~Tallstat_f() override;

    static constexpr int kWinnum = 80;

    QToolButton *timerbut = nullptr;
    QLabel *msglab = nullptr;
    QComboBox *servselect = nullptr;
    QScrollArea *dockhome = nullptr;
    QString myserv;
    int tcount = 60;
    // The sections in creation order.
    QList<Tallstatchild *> docks;
    // What the last build gathered.
    korv::allstat::OpStatus status;

    void buildcontent() override;
    bool localclosequery() override;
    void timerbutClick();
    void timerupdateTimer();
    void arrange();
    // Tall enough for every section while the screen allows, then wide enough for the
    // columns they still need.
    QSize firstsizedeficit(QSize room) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void docksection(Tallstatchild *section);
    void fillservers();

    QWidget *m_home = nullptr;
    std::unique_ptr<korv::Ticker> m_timer;
    bool m_gathering = false;
};

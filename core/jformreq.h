#pragma once
// Command threads of the base window: one request to one server, prepared on the GUI thread and
// run off it inline. A command thread owns its receiving grid and its return code; the GUI
// thread reads them only after thstatus is 2.

#include "core/request.h"
#include "platform/stringgrid.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace korv {

// The wait side of the command threads of one fan-out or one batch of parallel commands: their
// common stop. Read by command threads only; the window itself is never touched off the GUI
// thread.
class CommandWaiter final : public RequestWindow
{
public:
    QWidget *requestwidget() override { return nullptr; }
    QString requestcaption() const override { return {}; }
    bool onscreen() const override { return true; }
    bool doingmulti() const override { return true; }
    const proto::CancelToken *testcmdstop() const override { return stop.get(); }
    Twaitframe_f *wframe() override { return nullptr; }

    // Shared with the window, whose testcmdstop it becomes.
    std::shared_ptr<proto::CancelToken> stop = std::make_shared<proto::CancelToken>();
    // Commands that have ended, sent or not.
    std::atomic<int> ended{0};
};

} // namespace korv

struct tcommandthread
{
    plat::StringGrid threceiver;
    QString thserv;
    QChar thcmd;
    QString thp1, thp2, thp3, thp4;
    std::atomic<int> thstatus{0}; // 0 waiting, 1 started, 2 finished
    int thcol = 0;
    int thid = 0;
    int thcou = 0;                // rows delivered (bytes for raw replies)
    int thrc = 0;                 // this command's return code
    plat::StringGrid *callergrid = nullptr; // parallel commands: where the rows go when collected
    korv::PreparedRequest request;
    std::shared_ptr<korv::CommandWaiter> waiter;
    std::thread thread;           // parallel commands only; fan-outs run on the scheduler's threads

    // Sends the request and waits inline; not sent when the stop is already set.
    void run();
};

// A window going away without collecting its parallel commands: they are cancelled and end on
// their own.
void detachcommand(tcommandthread &th);

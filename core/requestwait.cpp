#include "requestwait.h"

#include "core/handlerdialog.h"
#include "core/request.h"
#include "wire/requestworker.h"
#include "wire/trace.h"
#include "core/waitframe.h"
#include "core/waitloop.h"
#include "core/waitstat.h"
#include "core/waitstatlocal.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <memory>

namespace korv {
namespace {

enum class WaitKind { Modal, Limited, Multi, Frame, Local };

DialogWait *g_dialogwait = nullptr; // GUI thread only

} // namespace

DialogWait::DialogWait(QWidget *dialog, QWidget *asker)
    : m_dialog(dialog)
    , m_asker(asker && asker->isEnabled() ? asker : nullptr)
    , m_shown(dialog && dialog->isVisible())
    , m_outer(g_dialogwait)
{
    g_dialogwait = this;
    if (m_asker)
        m_asker->setEnabled(false);
}

DialogWait::~DialogWait()
{
    g_dialogwait = m_outer;
    if (m_asker)
        m_asker->setEnabled(true);
}

bool DialogWait::closed() const
{
    return m_shown && (!m_dialog || !m_dialog->isVisible());
}

const DialogWait *DialogWait::current()
{
    return g_dialogwait;
}

proto::Reply exchangeongui(const PreparedRequest &req, RequestWindow *window, int wait)
{
    WaitLoop loop;
    // The worker wakes the loop as soon as the reply is in.
    std::shared_ptr<ExchangeJob> ex = startexchange(req.wire, [&loop] { loop.finish(); });
    // However this function is left, the worker has let go of the loop first. A wait left
    // before the reply is in does not wait for the exchange: a request not yet sent is dropped,
    // one running ends on its own and its reply is discarded.
    struct Release
    {
        ExchangeJob &ex;
        ~Release() { ex.release(); }
    } release{*ex};

    WaitKind kind = WaitKind::Modal;
    if (wait > 0)
        kind = WaitKind::Limited;
    else if (window)
        kind = window->doingmulti() ? WaitKind::Multi
               : window->onscreen() ? WaitKind::Frame
                                    : WaitKind::Local;
    // Without a widget application (a console-less tool) the waits show nothing and run until
    // the reply is in.
    const bool widgets = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;

    // A wait that began before a dialog of the request handler opened runs beneath it: it
    // neither shows nor counts while the dialog is open. One that began while such a dialog
    // was open is the dialog's own (a re-logon's select, a password change): it shows.
    const bool beneathhandler = !handlerdialogopen();
    // A wait without a window sent for a dialog ends when the user closes the dialog.
    const DialogWait *fordialog =
        kind == WaitKind::Modal || kind == WaitKind::Limited ? DialogWait::current() : nullptr;

    // Indicators are created only when a wait lasts long enough to need them. The modal wait
    // window may come to be owned by the dialog it stands over.
    QPointer<Twaitstat_f> stat;
    struct DropStat
    {
        QPointer<Twaitstat_f> &stat;
        ~DropStat() { delete stat.data(); }
    } dropstat{stat};
    QPointer<Twaitframe_f> frame;
    QPointer<Twaitstatlocal_f> local;
    bool expired = false;
    if (kind == WaitKind::Frame) {
        frame = window->wframe();
        if (frame)
            frame->startwait(req.server);
    }

    auto onTick = [&](int round) -> bool {
        const bool second = round % kRoundsPerSecond == 0;
        if (!widgets && kind != WaitKind::Limited && kind != WaitKind::Multi)
            return true;
        if (fordialog && fordialog->closed())
            return false;
        if (beneathhandler && handlerdialogopen() && kind != WaitKind::Limited && kind != WaitKind::Multi) {
            if (local)
                local->hide();
            if (stat)
                stat->hide();
            return true;
        }
        switch (kind) {
        case WaitKind::Limited:
            if (round >= wait * kRoundsPerSecond) {
                tracelog(QStringLiteral("wait_for_thread_limited count=0"));
                expired = true;
                return false;
            }
            return true;
        case WaitKind::Multi: {
            const proto::CancelToken *stop = window->testcmdstop();
            return !(stop && stop->cancelled());
        }
        case WaitKind::Frame:
            return !second || !frame || frame->steptime();
        case WaitKind::Local:
            if (!second)
                return true;
            if (!local) {
                local = new Twaitstatlocal_f(window->requestwidget());
                local->setAttribute(Qt::WA_DeleteOnClose);
                local->wincap->setText(QStringLiteral("Creating : ") + window->requestcaption() +
                                       QStringLiteral(" for ") + req.server);
            }
            return local->steptime() != 0;
        case WaitKind::Modal:
            if (!second)
                return true;
            if (!stat) {
                stat = new Twaitstat_f;
                stat->setWindowTitle(QStringLiteral("Waiting for a reply from ") + req.server);
                stat->settime(kModalWaitSeconds);
            }
            if (round >= kShowAfterRounds && !stat->isVisible()) {
                // A modal dialog blocks the input of every window but its own and theirs: the
                // wait window stands over the dialog that is modal now, so that "Cancel wait"
                // can be pressed.
                QWidget *over = QApplication::activeModalWidget();
                if (stat->parentWidget() != over)
                    stat->setParent(over, stat->windowFlags());
                stat->show();
            }
            return stat->dectime() != 0;
        }
        return true;
    };

    const WaitLoop::End end = loop.exec(onTick);
    const bool replied = ex->release();
    if (frame)
        frame->endwait();
    if (local)
        local->close();

    if (end == WaitLoop::End::GaveUp && expired)
        return waitexpired(wait);
    // The user's cancel in the window's wait stops the build, not only this request: the
    // window does not go on to its next request with a new wait.
    if (end == WaitLoop::End::GaveUp && window && (kind == WaitKind::Frame || kind == WaitKind::Local))
        window->waitgivenup();
    // The loop may also have been left by the application quitting: without a reply that
    // is a cancel as well.
    return replied ? std::move(ex->reply) : cancelledreply();
}

} // namespace korv

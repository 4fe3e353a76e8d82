// The main window's status side: the status pass that reads every online collector's server
// table, and what it shows besides the buttons: the application and tray icons, the tray
// balloons, the alert sounds and the collector combo.
#include "mainform.h"

#include "wire/clock.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "core/request.h"
#include "wire/setrecs.h"
#include "wire/trace.h"
#include "core/waitloop.h"
#include "shell/mainform_p.h"
#include "shell/navigator.h"

#include <QApplication>
#include <QAudioDevice>
#include <QComboBox>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QSystemTrayIcon>
#include <QUrl>

#include <memory>
#include <vector>

using namespace mainform_detail;

namespace {

// A sound file from the program folder, or from the shared data folder of an installation.
QString soundpath(const QString &file)
{
    // The program folder comes first, so a file beside the executable wins over the shared one.
    // With neither present the result is empty and playsound stays silent.
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &p : {dir + u'/' + file, dir + QStringLiteral("/../share/korvane/") + file})
        if (QFileInfo::exists(p))
            return p;
    return {};
}

} // namespace

// A function set here takes the place of fetchtables in statusupdate; an empty one brings
// fetchtables back.
void Tmainform_f::setfetch(TableFetch fetch)
{
    m_fetch = std::move(fetch);
}

void Tmainform_f::setsoundplayer(SoundPlayer player)
{
    m_sound = std::move(player);
}

// --- status pass -------------------------------------------------------------------------

QList<FetchedTable> Tmainform_f::fetchtables(const QList<int> &cols)
{
    // One collector's request and its outcome. Job i is filled only by call i of the fan-out, and
    // the vector is sized beforehand and never grows, so references into it hold.
    struct Job
    {
        int col = -1;
        proto::Request request;
        QString refused;
        proto::Reply reply;
    };
    if (cols.isEmpty())
        return {};
    auto jobs = std::make_shared<std::vector<Job>>(size_t(cols.size()));
    for (qsizetype i = 0; i < cols.size(); ++i) {
        korv::PreparedRequest r = korv::preparerequest(u'X', QStringLiteral("I"), {}, {}, {}, {}, cols[i]);
        // One byte more than a table, so that a longer reply shows as such.
        r.wire.rawCapacity = tservrow::size + 1;
        Job &job = (*jobs)[size_t(i)];
        job.col = cols[i];
        job.request = r.wire;
        // A non-empty error means the request is not sent: the job below answers kRcRefused
        // instead, and the collector still gets its entry in the result.
        job.refused = r.error;
        if (debuglogon())
            tracelog(korv::tracerequest(r.wire));
    }
    auto cancel = std::make_shared<proto::CancelToken>();
    {
        // Declared before fan and so destroyed after it, because the finish callback refers to
        // loop.
        korv::WaitLoop loop;
        korv::FanOut fan;
        fan.start(
            int(jobs->size()),
            [jobs, cancel](int i) {
                Job &job = (*jobs)[size_t(i)];
                if (job.refused.isEmpty())
                    job.reply = proto::run(job.request, *cancel);
                else
                    job.reply.retcode = proto::kRcRefused;
            },
            [&loop] { loop.finish(); });
        // The limit is counted in rounds: the wait gives up once round reaches 10 times
        // kRoundsPerSecond.
        const korv::WaitLoop::End end =
            loop.exec([](int round) { return round < kPassLimitSeconds * korv::kRoundsPerSecond; });
        if (end == korv::WaitLoop::End::GaveUp) {
            tracelog(QStringLiteral("Statusupdate: no reply within %1 seconds").arg(kPassLimitSeconds));
            // This token was handed to every proto::run above, so requests already under way are
            // told as well as the fan-out itself.
            cancel->cancel();
            fan.cancel();
        }
        // The replies are read below without a lock, so the join has to come first, after a cancel
        // too.
        fan.join();
    }
    QList<FetchedTable> out;
    for (const Job &job : *jobs) {
        FetchedTable t;
        t.col = job.col;
        // A reply that was not delivered but carries code 0 becomes kRcNoReply, so silence cannot
        // pass for success. Delivered with 0 stays 0, and a non-zero code is kept either way.
        t.rc = job.reply.delivered || job.reply.retcode != 0 ? job.reply.retcode : proto::kRcNoReply;
        t.bytes = job.reply.raw;
        out.append(t);
    }
    return out;
}

void Tmainform_f::statusupdate()
{
    tracelog(QStringLiteral("Statusupdate start"));
    // A call made while a pass is running is dropped, not queued, and emits no statusdone.
    if (m_busy)
        return;
    m_busy = true;
    // Lowers the flag on every way out, an exception included; left up, it would turn away all
    // later passes.
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_busy};
    tracelog(QStringLiteral("Statusupdate 1"));

    const QList<int> cols = passcollectors(colarr);
    const QList<FetchedTable> tables = m_fetch ? m_fetch(cols) : fetchtables(cols);
    // The outcome is kept in the member because the steps below, down to the retry of unreached
    // windows, read it.
    m_lastpass = applypass(colarr, servarr, statearr, prevstatearr, tables, currentcol);
    for (int c : m_lastpass.lost)
        tracelog(QStringLiteral("Statusupdate: no server table from collector %1").arg(c));
    for (const tballoon &b : m_lastpass.balloons)
        displayballoon(b.flag, b.title, b.text);
    if (currentcol >= 0) {
        showstates(m_lastpass);
    } else {
        // Without a current collector (none answered yet) the collectors are still offered,
        // in the combo and the navigator's list, so that one can be chosen.
        updatecolcombo();
        if (navigator_f)
            navigator_f->statusupd();
    }
    attpanel->setVisible(m_lastpass.anyattention);

    tracelog(QStringLiteral("Statusupdate end"));
    // Lowered ahead of the guard's destructor, so that a statusupdate called while the windows
    // reload, or from statusdone, runs instead of returning at once.
    m_busy = false;
    // Windows that could not reach a collector that answers again get their data now.
    for (const QPointer<Tjform> &w : openwindowsnapshot())
        if (w && !w->busy() && answeredagain(w->unreached, cols, m_lastpass.lost)) {
            tracelog(QStringLiteral("Statusupdate: the collector answers again, updating ") +
                     w->objectName());
            w->updatecontent();
        }
    // Comes after the windows' updates, so receivers find both the states and those windows
    // already handled.
    Q_EMIT statusdone();
}

void Tmainform_f::showstates(const PassOutcome &pass)
{
    showbuttons();
    if (navigator_f)
        navigator_f->statusupd();

    QApplication::setWindowIcon(stateicon(pass.overall));
    setWindowIcon(stateicon(pass.overall));
    // The flashing ends before the new look is set; a ticker left running would paint over the
    // icon from settray at its next tick. If the connection is still lost, a new ticker starts
    // below.
    m_trayticker.reset();
    const TrayLook look = trayFor(pass.overall);
    if (look.lost)
        set_collector_noconnection_status();
    else
        settray(look);

    const QString sound = pickSound(pass.overall, pass.anyrequest, options());
    if (!sound.isEmpty())
        playsound(sound);
}

void Tmainform_f::settray(const TrayLook &look)
{
    // A negative icon leaves the present icon and hint as they are.
    if (!m_tray || look.icon < 0)
        return;
    // Tray icons 0..3 stand for states 1, 3, 5 and 6.
    static constexpr int kTrayState[] = {kStateOnline, kStateErrors, kStateBadLogon, kStateNotResponding};
    // The icon number indexes the table and must not exceed 3: icon 2, for example, gives
    // kStateBadLogon.
    m_tray->setIcon(stateicon(kTrayState[look.icon]));
    m_tray->setToolTip(look.hint);
}

void Tmainform_f::traytick()
{
    if (!m_tray)
        return;
    // Alternates 1, 0, 1, 0: with a tick every 500 ms the lost icon returns once a second.
    m_trayframe = (m_trayframe + 1) % 2;
    m_tray->setIcon(stateicon(m_trayframe ? kStateCollectorLost : kStateOffline));
}

void Tmainform_f::set_collector_noconnection_status()
{
    if (m_tray) {
        // A ticker already running is kept, so a repeated call does not disturb its rhythm.
        if (!m_trayticker)
            m_trayticker = korv::clock().startTicker(this, kTrayFrameMs, [this] { traytick(); });
        m_tray->setToolTip(trayFor(kStateCollectorLost).hint);
    }
    const tballoon b = lostballoon();
    displayballoon(b.flag, b.title, b.text);
}

void Tmainform_f::displayballoon(int flag, const QString &btitle, const QString &bhint)
{
    tracelog(QStringLiteral("Displayballoon start"));
    // The option silences the signal along with the tray message. With it on, balloonshown goes
    // out even when there is no tray icon.
    if (options().bol(kOptBalloons)) {
        if (m_tray) {
            const QSystemTrayIcon::MessageIcon icon = flag == tballoon::Error ? QSystemTrayIcon::Critical
                                                      : flag == tballoon::Warning
                                                          ? QSystemTrayIcon::Warning
                                                          : QSystemTrayIcon::Information;
            m_tray->showMessage(btitle, bhint, icon);
        }
        Q_EMIT balloonshown(flag, btitle, bhint);
    }
    tracelog(QStringLiteral("Displayballoon end"));
}

void Tmainform_f::playsound(const QString &file)
{
    // A set player gets the bare file name, before any search for the file or an audio device.
    if (m_sound) {
        m_sound(file);
        return;
    }
    // The pass does not wait for the sound: it plays on while the console goes on.
    const QString path = soundpath(file);
    if (path.isEmpty() || QMediaDevices::audioOutputs().isEmpty())
        return;
    // The effect is created at the first sound and reused afterwards; the window owns it as its
    // parent.
    auto *effect = qobject_cast<QSoundEffect *>(m_effect);
    if (!effect) {
        effect = new QSoundEffect(this);
        m_effect = effect;
    }
    effect->stop();
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
}

void Tmainform_f::updatecolcombo()
{
    tracelog(QStringLiteral("Updatecolcombo start"));
    // Refilled on every pass, so that names and state icons follow the collectors.
    const QSignalBlocker block(colcombo);
    // Clearing, filling and setting the index all change the selection; the blocker keeps that
    // from looking like a user's choice.
    colcombo->clear();
    for (int c = 0; c < tcolarr::userCount; ++c) {
        const colrec &col = colarr[c];
        if (!col.inuse())
            continue;
        // The collector number travels as item data, since unused slots are skipped: with 0 and 2
        // in use, collector 2 sits at position 1. An offline collector shows state 0 whatever its
        // last state was.
        colcombo->addItem(stateicon(col.online() ? col.colstate() : 0), col.name(), c);
    }
    colcombo->setVisible(colcombo->count() > 1);
    // A current collector that is not listed, such as a negative one, gives -1 and leaves nothing
    // selected.
    colcombo->setCurrentIndex(colcombo->findData(currentcol));
    tracelog(QStringLiteral("Updatecolcombo end"));
}

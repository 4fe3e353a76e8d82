// The main window over the open windows: switching them to a new current server, the automatic
// update and the four-weekly version check on the status tick, and the window configurations.
#include "mainform.h"

#include "wire/clock.h"
#include "core/formdesc.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "core/layoutfiles.h"
#include "core/logon.h"
#include "core/startup.h"
#include "wire/trace.h"
#include "wire/utils.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "shell/mainform_p.h"
#include "shell/navigator.h"
#include "shell/winconfig.h"
#include "shell/winswitch.h"

#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QSettings>
#include <QTimer>

#include <cstring>

using namespace mainform_detail;

namespace {

// The position table of the running console.
twinpos &positions()
{
    if (twinpos *table = korv::state().winpos)
        return *table;
    if (korv::AppContext *ctx = korv::AppContext::current())
        return ctx->winpos;
    static twinpos none;
    return none;
}

// A TDateTime as the registry keeps it: 8 bytes, a little-endian IEEE double.
QByteArray datetimebytes(double v)
{
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = char((bits >> (8 * i)) & 0xFF);
    return b;
}

// Clears a flag when the scope ends, however it ends.
struct FlagScope
{
    bool &flag;
    explicit FlagScope(bool &f)
        : flag(f)
    {
        flag = true;
    }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;
};

// The window still holds its slot of the open-window table (a closed one waiting for its
// deletion does not).
bool holdsslot(const Tjform *w)
{
    if (!navigator_f || !w)
        return false;
    const int slot = w->mywinslot;
    if (slot < 1 || slot > korv::kWinSlots)
        return false;
    const winslotrec &rec = navigator_f->openwindows[size_t(slot)];
    return rec.inuse && rec.window == w;
}

} // namespace

// --- switching the open windows ------------------------------------------------------------

void Tmainform_f::switchallwindows()
{
    runswitch(openwindowsnapshot());
}

int Tmainform_f::switchespending() const
{
    int n = 0;
    for (const QPointer<Tjform> &w : m_deferred)
        n += w ? 1 : 0;
    return n;
}

void Tmainform_f::runswitch(QList<QPointer<Tjform>> windows)
{
    if (m_switching) {
        // A window's rebuild waits in a nested loop, in which the server changed again.
        m_switchagain = true;
        return;
    }
    tracelog(QStringLiteral("Switchwindows start"));
    {
        FlagScope scope(m_switching);
        for (;;) {
            m_switchagain = false;
            const SwitchTarget target{server(), curos390, curtsmvers};
            const SwitchOutcome out = switchwindows(
                windows, target, holdsslot, [this](int win) { return openwindow(win, QString(), -1); });
            m_deferred = out.deferred;
            if (!m_switchagain)
                break;
            windows = openwindowsnapshot();
        }
    }
    if (m_deferred.isEmpty())
        m_retryticker.reset();
    else if (!m_retryticker)
        m_retryticker = korv::clock().startTicker(this, kSwitchRetryMs, [this] { retryswitches(); });
    tracelog(QStringLiteral("Switchwindows end"));
    passended();
}

void Tmainform_f::retryswitches()
{
    if (m_switching || m_updating || m_loadingconfig)
        return;
    m_deferred.removeIf([](const QPointer<Tjform> &w) { return !w || !holdsslot(w.data()); });
    if (m_deferred.isEmpty()) {
        m_retryticker.reset();
        return;
    }
    if (std::all_of(m_deferred.cbegin(), m_deferred.cend(),
                    [](const QPointer<Tjform> &w) { return w->busy(); }))
        return;
    runswitch(m_deferred);
}

void Tmainform_f::passended()
{
    if (m_closepending && !m_updating && !m_switching && !m_loadingconfig) {
        m_closepending = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

// --- automatic update ----------------------------------------------------------------------

void Tmainform_f::autocomboChange(int index)
{
    m_auto.choose(index);
    updprogress->setMaximum(m_auto.progressmax());
    updprogress->setValue(0);
    updprogress->setVisible(m_auto.active());
    if (m_auto.active()) {
        if (!m_progressticker)
            m_progressticker = korv::clock().startTicker(this, kProgressIntervalMs, [this] {
                m_auto.step();
                updprogress->setValue(m_auto.progress());
            });
    } else {
        m_progressticker.reset();
    }
}

void Tmainform_f::autoupdate()
{
    tracelog(QStringLiteral("Autoupdate start"));
    if (m_updating) {
        // The tick came inside a rebuild's wait: the windows are being updated already.
        tracelog(QStringLiteral("Autoupdate: an update runs already"));
        return;
    }
    {
        FlagScope scope(m_updating);
        m_auto.updated();
        updprogress->setValue(0);
        paintcombo(autocombo, kUpdatingColour);
        for (const QPointer<Tjform> &w : openwindowsnapshot()) {
            // Each rebuild may wait in a nested loop: the next window is looked at only now.
            if (!w || !holdsslot(w.data()) || w->busy())
                continue;
            w->updatecontent();
        }
        paintcombo(autocombo, kIdleColour);
    }
    tracelog(QStringLiteral("Autoupdate end"));
    passended();
}

void Tmainform_f::statustick()
{
    // The start-up asks the collector for its server table itself; the timer's passes (and the
    // automatic update and version check that go with them) wait until the logon is answered.
    if (!korv::logonsettled())
        return;
    statusupdate();
    if (m_auto.minute())
        autoupdate();
    versioncheckstep();
}

void Tmainform_f::versioncheckstep()
{
    korv::AppContext *ctx = korv::AppContext::current();
    if (!ctx || !navigator_f)
        return;
    const double now = plat::toTDateTime(korv::clock().now());
    if (!versioncheckdue(ctx->autoverscheck, ctx->lastautoverscheck, now))
        return;
    if (!navigator_f->versioncheck(true))
        return;
    ctx->lastautoverscheck = now;
    ctx->registry().setValue(QString::fromUtf16(korv::regval::lastautoverscheck), datetimebytes(now));
}

// --- window configurations -----------------------------------------------------------------

void Tmainform_f::loadwinconfig()
{
    std::unique_ptr<QSettings> own;
    const QString chosen = registry(own).value(QStringLiteral("winconfig")).toString();
    const QSignalBlocker block(winconfig);
    winconfig->clear();
    winconfig->addItems(winconfignames(datafolder()));
    winconfig->setCurrentIndex(chosen.isEmpty() ? -1 : winconfig->findText(chosen));
}

void Tmainform_f::winconfigsaveClick()
{
    const QString name = winconfig->currentText();
    if (name.isEmpty() || !validfilename(name))
        return;
    if (!navigator_f)
        return;
    const LayoutFileResult res = savewinconfig(name, datafolder(), *navigator_f, positions());
    if (!res.ok) {
        plat::showMessage(QStringLiteral("Error"), res.message);
        return;
    }
    QStringList names;
    for (int i = 0; i < winconfig->count(); ++i)
        names.append(winconfig->itemText(i));
    if (addwinconfigname(names, name)) {
        const QSignalBlocker block(winconfig);
        winconfig->addItem(name);
        winconfig->setCurrentIndex(winconfig->count() - 1);
    }
}

void Tmainform_f::winconfigdeleteClick()
{
    const QString name = winconfig->currentText();
    if (name.isEmpty())
        return;
    if (plat::ui().messageBox(
            QStringLiteral("Attention"),
            QStringLiteral("Are you sure you want to delete this windows configuration? (") + name + u')',
            plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    const QString path = datafolder() + name + QStringLiteral(".wnd");
    if (QFile::exists(path) && !QFile::remove(path))
        plat::showMessage(QStringLiteral("Error"), path + QStringLiteral(" could not be deleted"));
    loadwinconfig();
}

void Tmainform_f::openwinconfig(const QString &name)
{
    if (name.isEmpty() || !navigator_f)
        return;
    if (m_loadingconfig || m_switching || m_updating) {
        tracelog(QStringLiteral("Openwinconfig: refused while windows are being opened or updated"));
        return;
    }
    LoadWindowsResult res;
    {
        FlagScope scope(m_loadingconfig);
        res = ::openwinconfig(name, datafolder(), positions(), *navigator_f, options().bol(kOptCloseOnConfig),
                              hooks.startserver);
    }
    if (!res.file.ok)
        plat::showMessage(QStringLiteral("Error"), res.file.message);
    passended();
}

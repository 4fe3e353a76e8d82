// The main window's start-up and the choice of the current collector and server, the close,
// and the placing of the shell on a monitor.
#include "mainform.h"

#include "wire/clock.h"
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "core/logon.h"
#include "core/request.h"
#include "core/servdef.h"
#include "wire/setrecs.h"
#include "core/startup.h"
#include "wire/trace.h"
#include "wire/utils.h"
#include "platform/uiport.h"
#include "shell/favorites.h"
#include "shell/mainform_p.h"
#include "shell/navigator.h"
#include "shell/placement.h"
#include "shell/welcome.h"
#include "shell/winswitch.h"
#include "shell/wiring.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <utility>

using namespace mainform_detail;

void Tmainform_f::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started)
        QTimer::singleShot(0, this, [this] { startup(); });
}

void Tmainform_f::closeEvent(QCloseEvent *event)
{
    tracelog(QStringLiteral("start closing"));
    if (m_updating || m_switching || m_loadingconfig) {
        // The windows of a running pass are on the stack below: the close follows its end.
        tracelog(QStringLiteral("Mainform closequery: closes after the running pass"));
        m_closepending = true;
        event->ignore();
        return;
    }
    try {
        if (navigator_f && navigator_f->isVisible())
            navigator_f->savestate();
        const int screenno = int(QGuiApplication::screens().indexOf(screen()));
        writeregint(QStringLiteral("lastmonitor"), screenno >= 0 ? screenno : m_monitor);
        for (const QPointer<Tjform> &w : openwindowsnapshot()) {
            if (!w)
                continue;
            w->savecols();
            if (w)
                w->savebounds(nullptr, 0);
        }
    } catch (const std::exception &e) {
        errorlog(QStringLiteral("Mainform closequery : ") + QString::fromLocal8Bit(e.what()));
    }
    QMainWindow::closeEvent(event);
    tracelog(QStringLiteral("end closing"));
}

bool Tmainform_f::startup()
{
    if (m_started)
        return true;
    m_started = true;
    tracelog(QStringLiteral("Mainform startup start"));

    std::unique_ptr<QSettings> own;
    QSettings &reg = registry(own);
    if (!reg.contains(QStringLiteral("initmessage"))) {
        runwelcome(this);
        reg.setValue(QStringLiteral("initmessage"), true);
    }

    setWindowTitle(QStringLiteral("Korvane ") + shortversion());
    const int selected = selectcollector(-1);
    if (selected == 1) {
        tracelog(QStringLiteral("Mainform startup: no collector"));
        close();
        return false;
    }
    if (!korv::logonstate().loggedon && korv::runlogon() == korv::LogonOutcome::Exit) {
        close();
        return false;
    }
    // No collector answered before the logon: the one the logon went through answers now.
    if (selected == 2 && currentcol < 0)
        selectcollector(-1);
    setWindowTitle(korv::logoncaption(windowTitle()));
    // A re-logon, or "Logon as another administrator" after a bypass, names the new
    // administrator in the caption and opens what the logon allows.
    korv::setrelogonhandler([w = QPointer<Tmainform_f>(this)](const QString &) {
        if (!w)
            return;
        w->setWindowTitle(korv::logoncaption(QStringLiteral("Korvane ") + shortversion()));
        w->adjustmenus();
    });
    adjustmenus();
    if (navigator_f && options().bol(kOptNavigator))
        navigator_f->show();
    if (gadgetwindow && options().bol(kOptGadgets))
        gadgetwindow->show();
    if (backgroundwindow && options().bol(kOptBackground))
        backgroundwindow->show();
    statusupdate();
    korv::buildfavorites(*this);
    setmonitor(readregint(QStringLiteral("lastmonitor"), 0));
    const QString config = reg.value(QStringLiteral("winconfig")).toString();
    if (!config.isEmpty())
        openwinconfig(config);
    const int initial = options().intv(kOptInitialUpdate);
    autocombo->setCurrentIndex(initial >= 0 && initial < autocombo->count() ? initial : 0);
    autocomboChange(autocombo->currentIndex());
    tracelog(QStringLiteral("Mainform startup end"));
    return true;
}

int Tmainform_f::selectcollector(int ind)
{
    // A choice made while another one waits for its collector is taken up when that wait
    // ends, and the later choice wins: the earlier one goes no further than its wait.
    if (m_selecting) {
        tracelog(QStringLiteral("Selectcollector %1: after the choice that waits").arg(ind));
        m_colpending = ind;
        return 4;
    }
    m_selecting = true;
    int result = 0;
    for (;;) {
        result = trycollector(ind);
        if (!m_colpending)
            break;
        ind = *std::exchange(m_colpending, std::nullopt);
    }
    m_selecting = false;
    // The combo shows the collector that is current, not a choice that did not become it.
    updatecolcombo();
    return result;
}

int Tmainform_f::trycollector(int ind)
{
    tracelog(QStringLiteral("Selectcollector start, ind=") + QString::number(ind));
    int c = ind < 0 ? currentcol : ind;
    // At the start every collector in use and online is tried in turn, until one answers.
    QList<int> candidates;
    if (c == -2) {
        for (int i = 0; i < tcolarr::userCount; ++i)
            if (colarr[i].inuse() && colarr[i].online())
                candidates.append(i);
        if (candidates.isEmpty() && hooks.addcollector) {
            if (const int added = hooks.addcollector(); added >= 0)
                candidates.append(added);
        }
        if (candidates.isEmpty())
            return 1;
    } else if (c >= 0 && c < tcolarr::userCount) {
        candidates.append(c);
    }
    if (candidates.isEmpty()) {
        tracelog(QStringLiteral("Selectcollector end"));
        return 1;
    }

    korv::HelloResult hello;
    hello.rc = -1;
    for (qsizetype i = 0; i < candidates.size() && hello.rc != 0; ++i) {
        c = candidates[i];
        hello = korv::hello(c, 10);
        if (m_colpending)
            return 2;
    }
    if (hello.rc != 0)
        return 2;

    const QString vshort = shortversion();
    // Major and minor numbers compared as numbers: "10.1" is not "10." and "9.51" is not "9.5".
    if (!korv::versionsmatch(hello.version, getclientversion())) {
        int major = 0;
        int minor = 0;
        const QString colshort = korv::majorminor(hello.version, major, minor)
                                     ? QStringLiteral("%1.%2").arg(major).arg(minor)
                                     : hello.version.left(3);
        const QString text =
            hello.version == QLatin1String("OK")
                ? QStringLiteral(
                      "This viewer and the collector are at different version levels, collector: 4.2 or "
                      "less  viewer: ") +
                      vshort
                : QStringLiteral("This viewer and the collector (") + colarr[c].name() +
                      QStringLiteral(") are at different version levels, collector: ") + colshort +
                      QStringLiteral("  viewer: ") + vshort;
        plat::showMessage(QString(), text);
        return 3;
    }

    const QString newcaption = QStringLiteral("Korvane ") + vshort;
    // Chosen by the user: the caption says who is logged on (with four dashes here, where the
    // logon's own caption has three); without a logon, as the logon leaves it.
    setWindowTitle(ind < 0 ? newcaption
                   : korv::logonstate().loggedon
                       ? newcaption + QStringLiteral(" ---- ") + korv::credentials().admin() +
                             QStringLiteral(" is logged on")
                       : korv::logoncaption(newcaption));
    currentcol = c;
    colversion = hello.version;
    const korv::RecordResult locale = korv::readRecord('W', proto::rawsize::kLocale, currentcol, QString());
    if (locale.complete())
        collocale = locale.bytes;

    statusupdate();
    // A remembered server that is gone gives way to the first button.
    int serv = colarr[currentcol].lastserv();
    const tservrow &row = servarr.row(-1);
    if ((serv < 0 || serv >= tservrow::count || !row[serv].inuse()) && !m_servlist.isEmpty())
        serv = m_servlist.first().slot;
    selectserv(serv);
    tracelog(QStringLiteral("Selectcollector end"));
    return 0;
}

void Tmainform_f::selectserv(int serv)
{
    tracelog(QStringLiteral("Selectserv start"));
    servernum = serv;
    m_servpos = -1;
    for (qsizetype j = 0; j < m_servlist.size(); ++j)
        if (m_servlist[j].slot == serv)
            m_servpos = int(j);
    if (m_servpos >= 0)
        labserver->setText(m_servlist[m_servpos].name);
    for (qsizetype j = 0; j < m_servlist.size(); ++j) {
        Tservbutton *but = butarr[size_t(j)].but;
        QFont f = but->font();
        f.setUnderline(j == m_servpos);
        but->setFont(f);
    }
    const bool known = serv >= 0 && serv < tservrow::count && currentcol >= 0;
    if (known) {
        const tservrec &rec = servarr.row(-1)[serv];
        curos390 = rec.os390();
        curtsmvers = rec.tsmvers();
        colarr[currentcol].setLastserv(serv);
    }
    // Windows still waiting to follow the previous server wait no more.
    m_deferred.clear();
    m_retryticker.reset();
    const SwitchMode mode = switchmode(options().intv(kOptSwitchMode));
    // Nothing to ask about without open windows (the start-up selects a server, too).
    if (known && mode != SwitchMode::Leave && !openwindowsnapshot().isEmpty()) {
        if (mode == SwitchMode::Switch ||
            plat::ui().messageBox(QStringLiteral("Server is about to be changed"),
                                  QStringLiteral("Do you wish to switch all windows to the new server ?"),
                                  plat::Buttons::YesNo) == plat::Answer::Yes)
            switchallwindows();
    }
    if (hooks.serverchanged)
        hooks.serverchanged(serv);
    if (navigator_f)
        navigator_f->statusupd();
    tracelog(QStringLiteral("Selectserv end"));
}

QString Tmainform_f::server() const
{
    return m_servpos >= 0 && m_servpos < m_servlist.size() ? m_servlist[m_servpos].name : QString();
}

QString Tmainform_f::datafolder() const
{
    if (const korv::AppContext *ctx = korv::AppContext::current())
        return ctx->datafolder;
    return korv::datafolder();
}

// Every window the main window opens goes through the navigator's factory, which opens it or
// tells why not.
int Tmainform_f::openwindow(int win, const QString &serv, int col)
{
    if (navigator_f)
        return navigator_f->startwindow(win, serv, QString(), col);
    tracelog(QStringLiteral("Openwindow %1: there is no navigator").arg(win));
    return -1;
}

// --- monitors ------------------------------------------------------------------------------

void Tmainform_f::setmonitor(int index)
{
    QList<QRect> areas;
    for (const QScreen *s : QGuiApplication::screens())
        areas.append(s->availableGeometry());
    const bool navvisible = navigator_f && navigator_f->isVisible();
    const bool gadgetvisible = gadgetwindow && gadgetwindow->isVisible();
    const QSize framed = frameGeometry().size();
    const tplacement p =
        monitorplacement(areas, index, framed, navigator_f ? navigator_f->width() : 0, navvisible,
                         gadgetwindow ? gadgetwindow->width() : 0, gadgetvisible);
    if (p.monitor < 0)
        return;
    m_monitor = p.monitor;
    // Frames count: the window's outer edge goes where the placement says.
    const QSize frame = framed - size();
    move(p.main.topLeft());
    resize(p.main.width() - frame.width(), std::max(1, p.main.height() - frame.height()));
    korv::placeframed(navigator_f, p.navigator);
    korv::placeframed(gadgetwindow, p.gadget);
    korv::placeframed(backgroundwindow, p.background);
}

void Tmainform_f::switchmonitor()
{
    setmonitor(nextmonitor(m_monitor, int(QGuiApplication::screens().size())));
}

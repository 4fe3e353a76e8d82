#include "mainform.h"

#include "core/clock.h"
#include "core/credentials.h"
#include "core/fanout.h"
#include "core/globmod.h"
#include "core/jform.h"
#include "core/logon.h"
#include "core/request.h"
#include "core/setrecs.h"
#include "core/startup.h"
#include "core/trace.h"
#include "core/utils.h"
#include "core/waitloop.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "shell/servselect.h"
#include "shell/welcome.h"

#include <QApplication>
#include <QAudioDevice>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMediaDevices>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSoundEffect>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "x.x.?.?"
#endif

Tmainform_f *mainform_f = nullptr;

namespace {

// The longest a pass waits for the collectors' server tables.
constexpr int kPassLimitSeconds = 10;
constexpr int kStatusIntervalMs = 60000;
constexpr int kFlashIntervalMs = 1000;
constexpr int kTrayFrameMs = 500;
// Viewer option: show tray balloons on status changes.
constexpr int kOptBalloons = 34;
// The periodic check results window, opened by the attention panel.
constexpr int kAttentionWindow = 176;

QColor colourOf(uint32_t tcolor)
{
    return QColor::fromRgb(fromTColor(tcolor));
}

void paintbutton(Tservbutton *but, uint32_t tcolor)
{
    QPalette pal = but->palette();
    pal.setColor(QPalette::Window, colourOf(tcolor));
    pal.setColor(QPalette::WindowText, Qt::black);
    but->setPalette(pal);
}

// A sound file from the program folder, or from the shared data folder of an installation.
QString soundpath(const QString &file)
{
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &p : {dir + u'/' + file, dir + QStringLiteral("/../share/korvane/") + file})
        if (QFileInfo::exists(p))
            return p;
    return {};
}

QSettings &registry(std::unique_ptr<QSettings> &own)
{
    if (korv::AppContext *ctx = korv::AppContext::current())
        return ctx->registry();
    own = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                                      QStringLiteral("Korvane_client"));
    return *own;
}

} // namespace

// --- version -----------------------------------------------------------------------------

QString getclientversion()
{
    return QStringLiteral(KORVANE_VERSION);
}

QString shortversion()
{
    return getclientversion().left(3);
}

int clientvers()
{
    const QString s = shortversion();
    return s.size() == 3 ? (QString(s[0]) + s[2]).toInt() : 0;
}

QIcon stateicon(int state)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    const uint32_t c = state == kStateCollectorLost ? 0x0000FF : stateColour(state);
    p.setBrush(colourOf(c));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    if (state == kStateCollectorLost) {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(5, 5, 11, 11);
        p.drawLine(11, 5, 5, 11);
    }
    return QIcon(pm);
}

// --- server button -----------------------------------------------------------------------

void Tservbutton::mousePressEvent(QMouseEvent *event)
{
    if (onpress)
        onpress(this);
    m_down = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Tservbutton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click =
        m_down && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_down = false;
    QLabel::mouseReleaseEvent(event);
    if (click && onclick)
        onclick(this);
}

// --- main window -------------------------------------------------------------------------

Tmainform_f::Tmainform_f(QWidget *parent)
    : QMainWindow(parent)
{
    mainform_f = this;
    setObjectName(QStringLiteral("mainform_f"));
    setWindowTitle(QStringLiteral("Korvane ") + shortversion());
    setWindowIcon(stateicon(kStateOffline));

    auto *central = new QWidget(this);
    auto *vbox = new QVBoxLayout(central);
    vbox->setContentsMargins(2, 2, 2, 2);
    vbox->setSpacing(2);

    auto *top = new QHBoxLayout;
    exitbut = new QPushButton(QStringLiteral("Exit"), central);
    exitbut->setObjectName(QStringLiteral("exitbut"));
    labserver = new QLabel(central);
    labserver->setObjectName(QStringLiteral("labserver"));
    QFont bold = labserver->font();
    bold.setBold(true);
    labserver->setFont(bold);
    attpanel = new QWidget(central);
    attpanel->setObjectName(QStringLiteral("attpanel"));
    auto *att = new QHBoxLayout(attpanel);
    att->setContentsMargins(0, 0, 0, 0);
    attlabel = new QLabel(QStringLiteral("Attention"), attpanel);
    attlabel->setObjectName(QStringLiteral("attlabel"));
    attlabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    showbut = new QPushButton(QStringLiteral("Show"), attpanel);
    showbut->setObjectName(QStringLiteral("showbut"));
    att->addWidget(attlabel);
    att->addWidget(showbut);
    attpanel->hide();
    top->addWidget(exitbut);
    top->addWidget(labserver);
    top->addStretch(1);
    top->addWidget(attpanel);
    vbox->addLayout(top);

    // The buttons are placed by layoutButtons, row by row as the panel's width allows.
    butpanel = new QWidget(central);
    butpanel->setObjectName(QStringLiteral("butpanel"));
    butpanel->setMinimumHeight(23);
    vbox->addWidget(butpanel, 1);
    colcombo = new QComboBox(butpanel);
    colcombo->setObjectName(QStringLiteral("colcombo"));
    colcombo->setGeometry(2, 1, 170, 20);
    colcombo->hide();
    setCentralWidget(central);

    toolpopup = new QMenu(this);
    toolpopup->setObjectName(QStringLiteral("toolpopup"));
    QAction *monitor =
        toolpopup->addAction(QStringLiteral("Open monitor window"), this, [this] { openmonitor(); });
    toolpopup->setDefaultAction(monitor);
    toolpopup->addAction(QStringLiteral("Reset error flag"), this, [this] { resetflag('A'); });
    toolpopup->addAction(QStringLiteral("Reset flashing signal"), this, [this] { resetflag('Y', 'E'); });
    toolpopup->addAction(QStringLiteral("Set server offline"), this, [this] { resetflag('T', 'F'); });
    toolpopup->addAction(QStringLiteral("Set server online"), this, [this] { resetflag('T', 'O'); });
    toolpopup->addAction(QStringLiteral("Switch to this server"), this, [this] {
        if (clickedserv >= 0)
            selectserv(clickedserv);
        statusupdate();
    });

    createbuttons();

    connect(exitbut, &QPushButton::clicked, this, &QWidget::close);
    connect(showbut, &QPushButton::clicked, this, [this] {
        if (hooks.startwindow)
            hooks.startwindow(kAttentionWindow);
    });
    connect(colcombo, &QComboBox::activated, this, [this](int index) {
        tracelog(QStringLiteral("Colcombochange start"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        selectcollector(colcombo->itemData(index).toInt());
        QApplication::restoreOverrideCursor();
        tracelog(QStringLiteral("Colcombochange end"));
    });

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(stateicon(kStateOnline), this);
        m_tray->setToolTip(QStringLiteral("Korvane"));
        m_tray->show();
    }

    if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().width(), scaledpi(23 + 75));

    m_statusticker = korv::clock().startTicker(this, kStatusIntervalMs, [this] { statusupdate(); });
    m_flashticker = korv::clock().startTicker(this, kFlashIntervalMs, [this] { flashtick(); });

    korv::setnoconnectionhandler([](int) {
        if (mainform_f)
            mainform_f->set_collector_noconnection_status();
    });
    korv::WindowHooks &wh = korv::windowhooks();
    wh.statusbusy = [] { return mainform_f && mainform_f->statusbusy(); };
    wh.selectserver = [](Tjform *owner, int minlevel, bool crosscap) -> std::optional<korv::ServerChoice> {
        const std::optional<ServSelection> sel = runservselect(owner, crosscap, minlevel);
        if (!sel)
            return std::nullopt;
        return korv::ServerChoice{sel->selserv, sel->selcol};
    };
}

Tmainform_f::~Tmainform_f()
{
    korv::setnoconnectionhandler(nullptr);
    korv::WindowHooks &wh = korv::windowhooks();
    wh.statusbusy = nullptr;
    wh.selectserver = nullptr;
    if (mainform_f == this)
        mainform_f = nullptr;
}

void Tmainform_f::createbuttons()
{
    for (int i = 0; i < tservrow::count; ++i) {
        auto *but = new Tservbutton(butpanel);
        but->setObjectName(QStringLiteral("servbut%1").arg(i));
        but->setFrameStyle(QFrame::Box | QFrame::Plain);
        but->setAutoFillBackground(true);
        but->setContextMenuPolicy(Qt::CustomContextMenu);
        but->hide();
        but->onpress = [this](Tservbutton *b) { clickedserv = b->Tag; };
        but->onclick = [this](Tservbutton *b) { selectserv(b->Tag); };
        connect(but, &QWidget::customContextMenuRequested, this, [this, but](const QPoint &at) {
            clickedserv = but->Tag;
            toolpopup->popup(but->mapToGlobal(at));
        });
        butarr[size_t(i)].but = but;
    }
}

const tviewopts &Tmainform_f::options() const
{
    static const tviewopts defaults;
    korv::AppContext *ctx = korv::AppContext::current();
    return ctx ? ctx->viewopts : defaults;
}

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
        job.refused = r.error;
        if (debuglogon())
            tracelog(korv::tracerequest(r.wire));
    }
    auto cancel = std::make_shared<proto::CancelToken>();
    {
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
        const korv::WaitLoop::End end =
            loop.exec([](int round) { return round < kPassLimitSeconds * korv::kRoundsPerSecond; });
        if (end == korv::WaitLoop::End::GaveUp) {
            tracelog(QStringLiteral("Statusupdate: no reply within %1 seconds").arg(kPassLimitSeconds));
            cancel->cancel();
            fan.cancel();
        }
        fan.join();
    }
    QList<FetchedTable> out;
    for (const Job &job : *jobs) {
        FetchedTable t;
        t.col = job.col;
        t.rc = job.reply.delivered || job.reply.retcode != 0 ? job.reply.retcode : proto::kRcNoReply;
        t.bytes = job.reply.raw;
        out.append(t);
    }
    return out;
}

void Tmainform_f::statusupdate()
{
    tracelog(QStringLiteral("Statusupdate start"));
    if (m_busy)
        return;
    m_busy = true;
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_busy};
    tracelog(QStringLiteral("Statusupdate 1"));

    const QList<int> cols = passcollectors(colarr);
    const QList<FetchedTable> tables = m_fetch ? m_fetch(cols) : fetchtables(cols);
    m_lastpass = applypass(colarr, servarr, statearr, prevstatearr, tables, currentcol);
    for (int c : m_lastpass.lost)
        tracelog(QStringLiteral("Statusupdate: no server table from collector %1").arg(c));
    for (const tballoon &b : m_lastpass.balloons)
        displayballoon(b.flag, b.title, b.text);
    if (currentcol >= 0)
        showstates(m_lastpass);
    attpanel->setVisible(m_lastpass.anyattention);

    tracelog(QStringLiteral("Statusupdate end"));
    m_busy = false;
    Q_EMIT statusdone();
}

void Tmainform_f::showstates(const PassOutcome &pass)
{
    const tservrow &row = servarr.row(-1);
    m_servlist = buildservlist(row);
    for (tbutrec &b : butarr) {
        b.but->hide();
        b.flash = false;
    }
    updatecolcombo();

    QList<int> widths;
    for (qsizetype j = 0; j < m_servlist.size(); ++j) {
        const tservlistentry &e = m_servlist[j];
        const tservrec &rec = row[e.slot];
        const int32_t state = rec.genint(tservrec::intState);
        tbutrec &b = butarr[size_t(j)];
        b.flash = flashes(rec, state);
        b.colour = stateColour(state);
        b.but->Tag = e.slot;
        b.but->setText(QStringLiteral(" ") + e.name + QStringLiteral(" "));
        QFont f = b.but->font();
        f.setUnderline(e.slot == servernum);
        b.but->setFont(f);
        b.but->setToolTip(stateHint(rec, state).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        paintbutton(b.but, b.colour);
        b.but->adjustSize();
        widths.append(b.but->width());
    }
    const ButtonPlacement place = layoutButtons(widths, butpanel->width(), !colcombo->isHidden());
    for (qsizetype j = 0; j < place.pos.size(); ++j) {
        butarr[size_t(j)].but->move(place.pos[j]);
        butarr[size_t(j)].but->show();
    }
    m_servpos = -1;
    for (qsizetype j = 0; j < m_servlist.size(); ++j)
        if (m_servlist[j].slot == servernum)
            m_servpos = int(j);
    butpanel->setMinimumHeight(place.panelheight);
    resize(width(), scaledpi(place.panelheight + 75));

    if (hooks.statusupd)
        hooks.statusupd();

    QApplication::setWindowIcon(stateicon(pass.overall));
    setWindowIcon(stateicon(pass.overall));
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
    if (!m_tray || look.icon < 0)
        return;
    // Tray icons 0..3 stand for states 1, 3, 5 and 6.
    static constexpr int kTrayState[] = {kStateOnline, kStateErrors, kStateBadLogon, kStateNotResponding};
    m_tray->setIcon(stateicon(kTrayState[look.icon]));
    m_tray->setToolTip(look.hint);
}

void Tmainform_f::traytick()
{
    if (!m_tray)
        return;
    m_trayframe = (m_trayframe + 1) % 2;
    m_tray->setIcon(stateicon(m_trayframe ? kStateCollectorLost : kStateOffline));
}

void Tmainform_f::set_collector_noconnection_status()
{
    if (m_tray) {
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
    if (m_sound) {
        m_sound(file);
        return;
    }
    // The pass does not wait for the sound: it plays on while the console goes on.
    const QString path = soundpath(file);
    if (path.isEmpty() || QMediaDevices::audioOutputs().isEmpty())
        return;
    auto *effect = qobject_cast<QSoundEffect *>(m_effect);
    if (!effect) {
        effect = new QSoundEffect(this);
        m_effect = effect;
    }
    effect->stop();
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
}

void Tmainform_f::flashtick()
{
    for (qsizetype j = 0; j < m_servlist.size(); ++j) {
        const tbutrec &b = butarr[size_t(j)];
        paintbutton(b.but, flashColour(b.colour, b.flash, flashcounter));
    }
    flashcounter = nextflashcounter(flashcounter);
}

void Tmainform_f::updatecolcombo()
{
    tracelog(QStringLiteral("Updatecolcombo start"));
    // Refilled on every pass, so that names and state icons follow the collectors.
    const QSignalBlocker block(colcombo);
    colcombo->clear();
    for (int c = 0; c < tcolarr::userCount; ++c) {
        const colrec &col = colarr[c];
        if (!col.inuse())
            continue;
        colcombo->addItem(stateicon(col.online() ? col.colstate() : 0), col.name(), c);
    }
    colcombo->setVisible(colcombo->count() > 1);
    colcombo->setCurrentIndex(colcombo->findData(currentcol));
    tracelog(QStringLiteral("Updatecolcombo end"));
}

// --- button popup ------------------------------------------------------------------------

void Tmainform_f::resetflag(char kind, char sub)
{
    if (clickedserv >= 0 && currentcol >= 0) {
        const QString name = servarr.row(-1)[clickedserv].con(tservrec::conName);
        plat::StringGrid grid;
        int rc = 0;
        testcmd(QChar::fromLatin1(kind), sub ? QString(QChar::fromLatin1(sub)) : QString(), {}, {}, {}, name,
                korv::Receiver::of(grid), -1, rc, nullptr, 0);
    }
    statusupdate();
}

void Tmainform_f::openmonitor()
{
    // Consoles are windows 120 + slot for slots 0..29.
    if (clickedserv >= 0 && clickedserv < tservrow::count - 1 && hooks.startwindow) {
        const int slot = hooks.startwindow(120 + clickedserv);
        if (slot >= 0 && hooks.startserver)
            hooks.startserver(slot, clickedserv);
    }
    statusupdate();
}

// --- start-up, collector and server ------------------------------------------------------

void Tmainform_f::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started)
        QTimer::singleShot(0, this, [this] { startup(); });
}

void Tmainform_f::closeEvent(QCloseEvent *event)
{
    tracelog(QStringLiteral("start closing"));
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
    if (selectcollector(-1) == 1) {
        tracelog(QStringLiteral("Mainform startup: no collector"));
        close();
        return false;
    }
    if (!korv::logonstate().loggedon && korv::runlogon() == korv::LogonOutcome::Exit) {
        close();
        return false;
    }
    setWindowTitle(korv::logoncaption(windowTitle()));
    statusupdate();
    tracelog(QStringLiteral("Mainform startup end"));
    return true;
}

int Tmainform_f::selectcollector(int ind)
{
    tracelog(QStringLiteral("Selectcollector start, ind=") + QString::number(ind));
    int c = ind < 0 ? currentcol : ind;
    if (c == -2) {
        c = -1;
        for (int i = 0; i < tcolarr::userCount && c < 0; ++i)
            if (colarr[i].inuse() && colarr[i].online())
                c = i;
        if (c < 0 && hooks.addcollector)
            c = hooks.addcollector();
        if (c < 0)
            return 1;
    }
    if (c < 0 || c >= tcolarr::userCount) {
        tracelog(QStringLiteral("Selectcollector end"));
        return 1;
    }

    const korv::HelloResult hello = korv::hello(c, 10);
    if (hello.rc != 0)
        return 2;

    const QString vshort = shortversion();
    if (hello.version.left(3) != vshort) {
        const QString text =
            hello.version == QLatin1String("OK")
                ? QStringLiteral(
                      "This viewer and the collector are at different version levels, collector: 4.2 or "
                      "less  viewer: ") +
                      vshort
                : QStringLiteral("This viewer and the collector (") + colarr[c].name() +
                      QStringLiteral(") are at different version levels, collector: ") +
                      hello.version.left(3) + QStringLiteral("  viewer: ") + vshort;
        plat::showMessage(QString(), text);
        return 3;
    }

    const QString newcaption = QStringLiteral("Korvane ") + vshort;
    if (ind < 0)
        setWindowTitle(newcaption);
    else
        setWindowTitle(newcaption + QStringLiteral(" ---- ") + korv::credentials().admin() +
                       QStringLiteral(" is logged on"));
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
    if (serv >= 0 && serv < tservrow::count && currentcol >= 0) {
        const tservrec &rec = servarr.row(-1)[serv];
        curos390 = rec.os390();
        curtsmvers = rec.tsmvers();
        colarr[currentcol].setLastserv(serv);
    }
    if (hooks.serverchanged)
        hooks.serverchanged(serv);
    if (hooks.statusupd)
        hooks.statusupd();
    tracelog(QStringLiteral("Selectserv end"));
}

QString Tmainform_f::server() const
{
    return m_servpos >= 0 && m_servpos < m_servlist.size() ? m_servlist[m_servpos].name : QString();
}

#include "mainform.h"

#include "core/clock.h"
#include "core/credentials.h"
#include "core/fanout.h"
#include "core/formdesc.h"
#include "core/globmod.h"
#include "core/jform.h"
#include "core/logon.h"
#include "core/newlogon.h"
#include "core/request.h"
#include "core/setrecs.h"
#include "core/startup.h"
#include "core/trace.h"
#include "core/utils.h"
#include "core/waitloop.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "shell/formclasses.h"
#include "shell/mainmenu.h"
#include "shell/navigator.h"
#include "shell/placement.h"
#include "shell/servselect.h"
#include "shell/welcome.h"
#include "shell/winconfig.h"
#include "shell/winswitch.h"

#include <QApplication>
#include <QAudioDevice>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMediaDevices>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSoundEffect>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>
#include <memory>
#include <vector>

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "x.x.?.?"
#endif

Tmainform_f *&mainform_f = korv::state().mainform;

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
// Viewer options: the window switch on a server change, the initial automatic update, the
// windows shown, and closing the windows before a configuration opens.
constexpr int kOptSwitchMode = 1;
constexpr int kOptInitialUpdate = 4;
constexpr int kOptNavigator = 26;
constexpr int kOptBackground = 27;
constexpr int kOptHints = 28;
constexpr int kOptCloseOnConfig = 33;
constexpr int kOptGadgets = 35;
constexpr int kProgressIntervalMs = 5000;
// A window that was getting data when the server changed is tried again this often.
constexpr int kSwitchRetryMs = 1000;
// The collector's mail log is read into a buffer of this size.
constexpr qsizetype kMailLogCapacity = 40000000;
// The colours of autocombo while an update runs and otherwise.
constexpr uint32_t kUpdatingColour = 0x80FF80;
constexpr uint32_t kIdleColour = 0xFFFFFF;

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

void paintcombo(QComboBox *combo, uint32_t tcolor)
{
    QPalette pal = combo->palette();
    pal.setColor(QPalette::Base, colourOf(tcolor));
    pal.setColor(QPalette::Button, colourOf(tcolor));
    combo->setPalette(pal);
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

// The open windows of the navigator's table, in slot order.
QList<QPointer<Tjform>> openwindowsnapshot()
{
    QList<QPointer<Tjform>> windows;
    if (navigator_f)
        for (Tjform *w : navigator_f->openforms())
            windows.append(w);
    return windows;
}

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
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Windows config : "), central));
    winconfig = new QComboBox(central);
    winconfig->setObjectName(QStringLiteral("winconfig"));
    winconfig->setEditable(true);
    winconfig->setInsertPolicy(QComboBox::NoInsert);
    winconfig->setMinimumWidth(140);
    winconfig->setContextMenuPolicy(Qt::CustomContextMenu);
    winconfigpopup = new QMenu(this);
    winconfigpopup->setObjectName(QStringLiteral("winconfigpopup"));
    winconfigpopup->addAction(QStringLiteral("Delete..."), this, [this] { winconfigdeleteClick(); });
    winconfigsave = new QPushButton(QStringLiteral("Save"), central);
    winconfigsave->setObjectName(QStringLiteral("winconfigsave"));
    top->addWidget(winconfig);
    top->addWidget(winconfigsave);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Automatic update every :"), central));
    autocombo = new QComboBox(central);
    autocombo->setObjectName(QStringLiteral("autocombo"));
    autocombo->addItems(tautoupdate::captions());
    autocombo->setAutoFillBackground(true);
    updprogress = new QProgressBar(central);
    updprogress->setObjectName(QStringLiteral("updprogress"));
    updprogress->setRange(0, tautoupdate::kIdleMax);
    updprogress->setTextVisible(false);
    updprogress->setMaximumWidth(80);
    updprogress->hide();
    updatebut = new QPushButton(QStringLiteral("Update now"), central);
    updatebut->setObjectName(QStringLiteral("updatebut"));
    top->addWidget(autocombo);
    top->addWidget(updprogress);
    top->addWidget(updatebut);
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
    buildmainmenu();

    connect(exitbut, &QPushButton::clicked, this, &QWidget::close);
    connect(winconfigsave, &QPushButton::clicked, this, [this] { winconfigsaveClick(); });
    connect(winconfig, &QComboBox::activated, this,
            [this](int index) { openwinconfig(winconfig->itemText(index)); });
    connect(winconfig, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { winconfigpopup->popup(winconfig->mapToGlobal(at)); });
    connect(autocombo, &QComboBox::activated, this, [this](int index) { autocomboChange(index); });
    connect(updatebut, &QPushButton::clicked, this, [this] { autoupdate(); });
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

    m_statusticker = korv::clock().startTicker(this, kStatusIntervalMs, [this] { statustick(); });
    m_flashticker = korv::clock().startTicker(this, kFlashIntervalMs, [this] { flashtick(); });

    korv::setnoconnectionhandler([](int) {
        if (mainform_f)
            mainform_f->set_collector_noconnection_status();
    });
    loadwinconfig();
}

Tmainform_f::~Tmainform_f()
{
    korv::setnoconnectionhandler(nullptr);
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
    adjustmenus();
    if (navigator_f && options().bol(kOptNavigator))
        navigator_f->show();
    if (gadgetwindow && options().bol(kOptGadgets))
        gadgetwindow->show();
    if (backgroundwindow && options().bol(kOptBackground))
        backgroundwindow->show();
    statusupdate();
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
    if (hooks.statusupd)
        hooks.statusupd();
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

int Tmainform_f::openwindow(int win, const QString &serv, int col)
{
    if (navigator_f)
        return navigator_f->startwindow(win, serv, QString(), col);
    if (hooks.startwindow && serv.isEmpty() && col == -1)
        return hooks.startwindow(win);
    return -1;
}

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
    statusupdate();
    if (m_auto.minute())
        autoupdate();
    versioncheckstep();
}

void Tmainform_f::versioncheckstep()
{
    korv::AppContext *ctx = korv::AppContext::current();
    if (!ctx || !hooks.versioncheck)
        return;
    const double now = plat::toTDateTime(korv::clock().now());
    if (!versioncheckdue(ctx->autoverscheck, ctx->lastautoverscheck, now))
        return;
    if (!hooks.versioncheck())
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
    const auto place = [](QWidget *w, const QRect &r) {
        if (!w)
            return;
        const QSize f = w->frameGeometry().size() - w->size();
        w->move(r.topLeft());
        w->resize(std::max(1, r.width() - f.width()), std::max(1, r.height() - f.height()));
    };
    place(navigator_f, p.navigator);
    place(gadgetwindow, p.gadget);
    place(backgroundwindow, p.background);
}

void Tmainform_f::switchmonitor()
{
    setmonitor(nextmonitor(m_monitor, int(QGuiApplication::screens().size())));
}

// --- main menu -----------------------------------------------------------------------------

void Tmainform_f::buildmainmenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mainmenu"));
    QMenu *group = nullptr;
    QMenu *sub = nullptr;
    for (const tmainmenuitem &item : korv::mainmenuitems()) {
        const QString text = QString::fromUtf16(item.text);
        QMenu *menu = sub ? sub : group;
        switch (item.tag) {
        case korv::kMenuGroup:
            group = bar->addMenu(text);
            sub = nullptr;
            connect(group, &QMenu::aboutToShow, this, [this] { adjustmenus(); });
            if (text == QLatin1String("Windows")) {
                windowsmenu = group;
                connect(group, &QMenu::aboutToShow, this, [this] { fillwindowsmenu(); });
            }
            break;
        case korv::kMenuBar:
            menu->addSeparator();
            break;
        case korv::kMenuSub:
            sub = group->addMenu(text);
            break;
        case korv::kMenuSubEnd:
            sub = nullptr;
            break;
        default: {
            const int tag = item.tag;
            QAction *a = menu->addAction(text, this, [this, tag] { mainmenuClick(tag); });
            a->setData(tag);
            if (tag == korv::kMenuBackground || tag == korv::kMenuGadgets || tag == korv::kMenuHints ||
                tag == korv::kMenuNavigator)
                a->setCheckable(true);
            break;
        }
        }
    }
    adjustmenus();
}

void Tmainform_f::adjustmenus()
{
    const tviewopts &opts = options();
    const QList<QAction *> actions = menuBar()->findChildren<QAction *>();
    for (QAction *a : actions) {
        bool ok = false;
        const int tag = a->data().toInt(&ok);
        if (!ok || a->data().isNull())
            continue;
        if (tag >= 1)
            a->setEnabled(korv::windowavailable(tag));
        else if (tag == korv::kMenuCheckUpdates)
            a->setEnabled(bool(hooks.checkupdates));
        else if (tag == korv::kMenuBackground)
            a->setChecked(opts.bol(kOptBackground));
        else if (tag == korv::kMenuGadgets)
            a->setChecked(opts.bol(kOptGadgets));
        else if (tag == korv::kMenuHints)
            a->setChecked(opts.bol(kOptHints));
        else if (tag == korv::kMenuNavigator)
            a->setChecked(opts.bol(kOptNavigator));
    }
}

void Tmainform_f::fillwindowsmenu()
{
    // The open windows follow "Switch monitor", each under its caption.
    const QList<QAction *> actions = windowsmenu->actions();
    bool below = false;
    for (QAction *a : actions) {
        if (below) {
            windowsmenu->removeAction(a);
            a->deleteLater();
        } else if (a->data().toInt() == korv::kMenuSwitchMonitor) {
            below = true;
        }
    }
    const QList<QPointer<Tjform>> windows = openwindowsnapshot();
    if (!windows.isEmpty())
        windowsmenu->addSeparator();
    for (const QPointer<Tjform> &w : windows) {
        QAction *a = windowsmenu->addAction(w->windowTitle(), this, [w] {
            if (w)
                w->mybringtofront();
        });
        a->setProperty("Tag", w->mywinslot);
    }
}

void Tmainform_f::mainmenuClick(int tag)
{
    if (tag >= 1) {
        const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
        if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) {
            const bool cross = tag <= korv::kLastListWin && korv::formdescriptor(tag).cross;
            if (const std::optional<ServSelection> sel = runservselect(this, cross, 0))
                openwindow(tag, sel->selserv, sel->selcol);
            return;
        }
        openwindow(tag, QString(), -1);
        return;
    }
    tviewopts *opts = nullptr;
    if (korv::AppContext *ctx = korv::AppContext::current())
        opts = &ctx->viewopts;
    switch (tag) {
    case korv::kMenuLogonAs: {
        Tnewlogon_f dlg(QString(), server(), currentcol, this);
        plat::ui().modalDialog(dlg.windowTitle(), QString(), [&dlg] {
            return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
        });
        break;
    }
    case korv::kMenuMonitor:
        openmonitorwindow(servernum);
        break;
    case korv::kMenuCheckUpdates:
        if (hooks.checkupdates)
            hooks.checkupdates();
        break;
    case korv::kMenuMailLog:
        maillogClick();
        break;
    case korv::kMenuNavigator:
        togglewindow(navigator_f, kOptNavigator, false);
        break;
    case korv::kMenuBackground:
        togglewindow(backgroundwindow, kOptBackground, true);
        break;
    case korv::kMenuGadgets:
        togglewindow(gadgetwindow, kOptGadgets, false);
        break;
    case korv::kMenuHints:
        if (opts)
            opts->setBol(kOptHints, !opts->bol(kOptHints));
        break;
    case korv::kMenuSwitchMonitor:
        switchmonitor();
        break;
    case korv::kMenuHistory:
    case korv::kMenuManual: {
        const QUrl url(QString::fromLatin1(tag == korv::kMenuHistory ? korv::kHistoryUrl : korv::kManualUrl));
        if (hooks.openurl)
            hooks.openurl(url);
        else
            QDesktopServices::openUrl(url);
        break;
    }
    default:
        break;
    }
    adjustmenus();
}

void Tmainform_f::togglewindow(QWidget *window, int option, bool background)
{
    korv::AppContext *ctx = korv::AppContext::current();
    const bool on = options().bol(option);
    if (window) {
        if (on) {
            window->hide();
        } else {
            window->show();
            // The background lies behind every window.
            if (background)
                for (const QPointer<Tjform> &w : openwindowsnapshot())
                    if (w)
                        w->raise();
        }
    }
    if (ctx)
        ctx->viewopts.setBol(option, !on);
}

void Tmainform_f::openmonitorwindow(int serv)
{
    // Consoles are windows 120 + slot for slots 0..29.
    if (serv < 0 || serv > korv::kLastConsoleWin - korv::kFirstConsoleWin)
        return;
    const int slot = openwindow(korv::kFirstConsoleWin + serv, QString(), -1);
    if (slot > 0 && hooks.startserver)
        hooks.startserver(slot, serv);
}

namespace korv {

QString savemaillog(const QString &folder)
{
    QByteArray buf;
    int rc = 0;
    testcmd(u'X', QStringLiteral("0"), {}, {}, {}, QString(), korv::Receiver::of(buf, kMailLogCapacity), -1,
            rc, nullptr, 0);
    if (rc != 0)
        return {};
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("maillog.txt");
    QString text = plat::cp1252::decode(buf);
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString error;
    if (!korv::savetextlist(path, lines, &error)) {
        plat::showMessage(QStringLiteral("Error"), error);
        return {};
    }
    return path;
}

void openineditor(const QString &path, const std::function<void(const QString &)> &hook)
{
    if (hook) {
        hook(path);
        return;
    }
    const korv::AppContext *ctx = korv::AppContext::current();
    if (!(ctx && !ctx->editor.isEmpty() && QProcess::startDetached(ctx->editor, {path})))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace korv

void Tmainform_f::maillogClick()
{
    const korv::AppContext *ctx = korv::AppContext::current();
    const QString path =
        korv::savemaillog(ctx ? ctx->tempfolder : datafolder() + QStringLiteral("tempdir/"));
    if (!path.isEmpty())
        korv::openineditor(path, hooks.openfile);
}

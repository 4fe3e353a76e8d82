// The main window's construction: its controls laid out in code, the tray, the timers and what
// it offers the rest of the console. The status side, the server buttons, the start-up, the
// open windows and the menus live in the main window's other units (shell/main*.cpp).
#include "mainform.h"

#include "wire/clock.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "core/request.h"
#include "core/startup.h"
#include "display/printmenu.h"
#include "wire/trace.h"
#include "wire/utils.h"
#include "shell/mainform_p.h"
#include "shell/navigator.h"
#include "shell/servselect.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#ifndef KORVANE_VERSION
// Used when the build sets no version. shortversion() then gives "x.x", which is no number, so
// clientvers() gives 0.
#define KORVANE_VERSION "x.x.?.?"
#endif

using namespace mainform_detail;

// A reference to the pointer held in the shared state: assigning mainform_f writes there, and no
// second copy can drift from it.
Tmainform_f *&mainform_f = korv::state().mainform;

namespace mainform_detail {

void paintbutton(Tservbutton *but, uint32_t tcolor)
{
    // Only two roles of the button's own palette are replaced. The Window colour shows because
    // createbuttons turned on autoFillBackground.
    QPalette pal = but->palette();
    pal.setColor(QPalette::Window, colourOf(tcolor));
    pal.setColor(QPalette::WindowText, Qt::black);
    but->setPalette(pal);
}

void paintcombo(QComboBox *combo, uint32_t tcolor)
{
    QPalette pal = combo->palette();
    pal.setColor(QPalette::Base, colourOf(tcolor));
    pal.setColor(QPalette::Button, colourOf(tcolor));
    combo->setPalette(pal);
}

QSettings &registry(std::unique_ptr<QSettings> &own)
{
    // With a context its settings are returned and own is left untouched.
    if (korv::AppContext *ctx = korv::AppContext::current())
        return ctx->registry();
    // The returned reference lives only as long as the caller keeps own, and another call with the
    // same own replaces the object behind it.
    own = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                                      QStringLiteral("Korvane_client"));
    return *own;
}

QList<QPointer<Tjform>> openwindowsnapshot()
{
    // An entry turns null when its window is destroyed, so a loop that can let windows close must
    // test each one before use. Without a navigator the list is empty.
    QList<QPointer<Tjform>> windows;
    if (navigator_f)
        for (Tjform *w : navigator_f->openforms())
            windows.append(w);
    return windows;
}

} // namespace mainform_detail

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
    // Joins the first and third character: "9.5" becomes "95" and then 95. A text shorter than
    // three characters or without digits there gives 0.
    return s.size() == 3 ? (QString(s[0]) + s[2]).toInt() : 0;
}

QIcon stateicon(int state)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so the area around the disc must be cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    // Windows colours keep red in the low byte, so 0x0000FF is red and not blue.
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

// --- construction ------------------------------------------------------------------------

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
    vbox->addLayout(buildtopbar(central));
    vbox->addWidget(buildbuttonpanel(central), 1);
    setCentralWidget(central);

    buildtoolpopup();
    createbuttons();
    buildmainmenu();
    // Ctrl+P, Ctrl+S and F5 of the shared print, save and update commands, in every window.
    for (QAction *a : globmod_m()->actionlist())
        addAction(a);
    // Comes after the build steps, since connect needs the controls they create.
    connectcontrols();
    createtray();
    // One row of buttons high: 23 for the panel and the same 75 that showbuttons adds when it
    // later fits the height to the rows.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().width(), scaledpi(23 + 75));
    m_statusticker = korv::clock().startTicker(this, kStatusIntervalMs, [this] { statustick(); });
    m_flashticker = korv::clock().startTicker(this, kFlashIntervalMs, [this] { flashtick(); });
    installhooks();
    loadwinconfig();
}

Tmainform_f::~Tmainform_f()
{
    // The handler is withdrawn before the pointer is cleared, so no lost connection is reported to
    // a window being destroyed.
    korv::setnoconnectionhandler(nullptr);
    // Cleared only if it still points here, as a window built later has put itself in its place.
    if (mainform_f == this)
        mainform_f = nullptr;
}

// "Exit", the current server, the window configurations, the automatic update and the
// attention panel, in one row.
QHBoxLayout *Tmainform_f::buildtopbar(QWidget *central)
{
    auto *top = new QHBoxLayout;
    exitbut = new QPushButton(QStringLiteral("Exit"), central);
    exitbut->setObjectName(QStringLiteral("exitbut"));
    labserver = new QLabel(central);
    labserver->setObjectName(QStringLiteral("labserver"));
    QFont bold = labserver->font();
    bold.setBold(true);
    labserver->setFont(bold);
    top->addWidget(exitbut);
    top->addWidget(labserver);
    top->addSpacing(12);
    buildwinconfig(central, top);
    top->addSpacing(12);
    buildautoupdate(central, top);
    top->addStretch(1);
    top->addWidget(buildattpanel(central));
    return top;
}

void Tmainform_f::buildwinconfig(QWidget *central, QHBoxLayout *row)
{
    row->addWidget(new QLabel(QStringLiteral("Windows config : "), central));
    winconfig = new QComboBox(central);
    winconfig->setObjectName(QStringLiteral("winconfig"));
    winconfig->setEditable(true);
    // Text typed in and confirmed with Enter adds no entry to the list; it only serves as the name
    // for "Save" and "Delete...".
    winconfig->setInsertPolicy(QComboBox::NoInsert);
    winconfig->setMinimumWidth(140);
    winconfig->setContextMenuPolicy(Qt::CustomContextMenu);
    winconfigpopup = new QMenu(this);
    winconfigpopup->setObjectName(QStringLiteral("winconfigpopup"));
    winconfigpopup->addAction(QStringLiteral("Delete..."), this, [this] { winconfigdeleteClick(); });
    winconfigsave = new QPushButton(QStringLiteral("Save"), central);
    winconfigsave->setObjectName(QStringLiteral("winconfigsave"));
    row->addWidget(winconfig);
    row->addWidget(winconfigsave);
}

void Tmainform_f::buildautoupdate(QWidget *central, QHBoxLayout *row)
{
    row->addWidget(new QLabel(QStringLiteral("Automatic update every :"), central));
    autocombo = new QComboBox(central);
    autocombo->setObjectName(QStringLiteral("autocombo"));
    // The index of the chosen caption goes straight to autocomboChange, so the order of the
    // captions carries the meaning.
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
    row->addWidget(autocombo);
    row->addWidget(updprogress);
    row->addWidget(updatebut);
}

QWidget *Tmainform_f::buildattpanel(QWidget *central)
{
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
    return attpanel;
}

// The buttons are placed by layoutButtons, row by row as the panel's width allows; the
// collector combo sits at the panel's left.
QWidget *Tmainform_f::buildbuttonpanel(QWidget *central)
{
    butpanel = new QWidget(central);
    butpanel->setObjectName(QStringLiteral("butpanel"));
    // Room for one row: the combo starts at 1 and is 20 high, so it ends at 21. showbuttons raises
    // the minimum when more rows are needed.
    butpanel->setMinimumHeight(23);
    colcombo = new QComboBox(butpanel);
    colcombo->setObjectName(QStringLiteral("colcombo"));
    // The panel has no layout; the combo is placed by hand here and the buttons by showbuttons.
    colcombo->setGeometry(2, 1, 170, 20);
    colcombo->hide();
    return butpanel;
}

void Tmainform_f::connectcontrols()
{
    // Goes through close(), so "Exit" passes the same closeEvent as the window's close box.
    connect(exitbut, &QPushButton::clicked, this, &QWidget::close);
    connect(winconfigsave, &QPushButton::clicked, this, [this] { winconfigsaveClick(); });
    // activated comes only from a choice by the user, so filling or preselecting the combo in code
    // opens no windows. The same holds for autocombo and colcombo.
    connect(winconfig, &QComboBox::activated, this,
            [this](int index) { openwinconfig(winconfig->itemText(index)); });
    connect(winconfig, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { winconfigpopup->popup(winconfig->mapToGlobal(at)); });
    connect(autocombo, &QComboBox::activated, this, [this](int index) { autocomboChange(index); });
    connect(updatebut, &QPushButton::clicked, this, [this] { autoupdate(); });
    connect(showbut, &QPushButton::clicked, this, [this] { showbutClick(); });
    connect(colcombo, &QComboBox::activated, this, [this](int index) {
        tracelog(QStringLiteral("Colcombochange start"));
        // Override cursors are stacked, so this one must be matched by the restore below, or the
        // wait cursor would stay.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The item's data holds the collector's index, which need not equal its row in the combo.
        selectcollector(colcombo->itemData(index).toInt());
        QApplication::restoreOverrideCursor();
        tracelog(QStringLiteral("Colcombochange end"));
    });
}

void Tmainform_f::createtray()
{
    // Without a system tray m_tray stays null, so code that uses it has to test it first.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(stateicon(kStateOnline), this);
    m_tray->setToolTip(QStringLiteral("Korvane"));
    m_tray->show();
}

// What the request routine asks of the main window (the windows reach it through the shell's
// window services).
void Tmainform_f::installhooks()
{
    // The handler looks the window up through mainform_f and captures nothing, so a call made
    // while there is no main window does nothing. The number it is given is not used.
    korv::setnoconnectionhandler([](int) {
        if (mainform_f)
            mainform_f->set_collector_noconnection_status();
    });
}

const tviewopts &Tmainform_f::options() const
{
    // Static because a reference is returned: the defaults must outlive the call. They serve while
    // there is no application context.
    static const tviewopts defaults;
    korv::AppContext *ctx = korv::AppContext::current();
    return ctx ? ctx->viewopts : defaults;
}

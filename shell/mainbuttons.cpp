// The main window's server buttons (one per server of the current collector, in the colour of
// its state, flashing while a request is pending), their popup of actions on the clicked
// server, and the attention panel.
#include "mainform.h"

#include "wire/globmod.h"
#include "core/request.h"
#include "platform/stringgrid.h"
#include "shell/mainform_p.h"

#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>

using namespace mainform_detail;

// --- server button -----------------------------------------------------------------------

void Tservbutton::mousePressEvent(QMouseEvent *event)
{
    // Runs for any mouse button and before the base class, so clickedserv already names this
    // server when a popup opens.
    if (onpress)
        onpress(this);
    m_down = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Tservbutton::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the left button both pressed and released on this label; dragging off before
    // letting go cancels it.
    const bool click =
        m_down && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_down = false;
    QLabel::mouseReleaseEvent(event);
    // Called last, once m_down is cleared and the base class is done, so the handler meets a
    // button with no press under way.
    if (click && onclick)
        onclick(this);
}

// --- buttons -----------------------------------------------------------------------------

void Tmainform_f::createbuttons()
{
    // All buttons are made once and stay hidden; showbuttons hands them out to the servers. The
    // number in the object name is the position in the row, not the server's slot.
    for (int i = 0; i < tservrow::count; ++i) {
        auto *but = new Tservbutton(butpanel);
        but->setObjectName(QStringLiteral("servbut%1").arg(i));
        but->setFrameStyle(QFrame::Box | QFrame::Plain);
        but->setAutoFillBackground(true);
        but->setContextMenuPolicy(Qt::CustomContextMenu);
        but->hide();
        // The handlers read Tag when they run, not now, because showbuttons can give the same
        // button another server.
        but->onpress = [this](Tservbutton *b) { clickedserv = b->Tag; };
        but->onclick = [this](Tservbutton *b) { selectserv(b->Tag); };
        connect(but, &QWidget::customContextMenuRequested, this, [this, but](const QPoint &at) {
            // Set again here, since a context menu can be asked for without a mouse press on the
            // button.
            clickedserv = but->Tag;
            toolpopup->popup(but->mapToGlobal(at));
        });
        butarr[size_t(i)].but = but;
    }
}

void Tmainform_f::buildtoolpopup()
{
    toolpopup = new QMenu(this);
    toolpopup->setObjectName(QStringLiteral("toolpopup"));
    QAction *monitor =
        toolpopup->addAction(QStringLiteral("Open monitor window"), this, [this] { openmonitor(); });
    // The default action is only drawn as such; a left click on the button selects the server
    // instead.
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
}

// One button per entry of the server list, in the list's order, placed row by row.
void Tmainform_f::showbuttons()
{
    const tservrow &row = servarr.row(-1);
    m_servlist = buildservlist(row);
    for (tbutrec &b : butarr) {
        // Hiding all first clears away the buttons left over when the list has become shorter.
        b.but->hide();
        b.flash = false;
    }
    // Must come before layoutButtons, which leaves room for the collector combo depending on
    // whether it is hidden.
    updatecolcombo();

    const bool lost = currentcol >= 0 && colarr[currentcol].colstate() == kStateCollectorLost;
    QList<int> widths;
    // Two indexes are in play: j is the button's place in the list, e.slot the server's place in
    // the table. The third server listed may have slot 7: it uses butarr[2], and Tag becomes 7.
    for (qsizetype j = 0; j < m_servlist.size(); ++j) {
        const tservlistentry &e = m_servlist[j];
        const tservrec &rec = row[e.slot];
        ButtonLook look = buttonLook(rec, rec.genint(tservrec::intState), lost);
        tbutrec &b = butarr[size_t(j)];
        b.flash = look.flash;
        b.colour = look.colour;
        b.but->Tag = e.slot;
        b.but->setText(QStringLiteral(" ") + e.name + QStringLiteral(" "));
        QFont f = b.but->font();
        // The underline marks the current server.
        f.setUnderline(e.slot == servernum);
        b.but->setFont(f);
        b.but->setToolTip(look.hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        paintbutton(b.but, b.colour);
        // The size is taken after text and font are set, as the widths gathered here decide where
        // each row breaks.
        b.but->adjustSize();
        widths.append(b.but->width());
    }
    // isHidden() tells whether the combo itself was hidden, so the answer is right even while the
    // main window is not yet shown.
    const ButtonPlacement place = layoutButtons(widths, butpanel->width(), !colcombo->isHidden());
    for (qsizetype j = 0; j < place.pos.size(); ++j) {
        butarr[size_t(j)].but->move(place.pos[j]);
        butarr[size_t(j)].but->show();
    }
    // Stays -1 when the current server is not in the list.
    m_servpos = -1;
    for (qsizetype j = 0; j < m_servlist.size(); ++j)
        if (m_servlist[j].slot == servernum)
            m_servpos = int(j);
    butpanel->setMinimumHeight(place.panelheight);
    resize(width(), scaledpi(place.panelheight + 75));
}

void Tmainform_f::flashtick()
{
    for (qsizetype j = 0; j < m_servlist.size(); ++j) {
        const tbutrec &b = butarr[size_t(j)];
        paintbutton(b.but, flashColour(b.colour, b.flash, flashcounter));
    }
    // Moved on once per tick, after the loop, so that all flashing buttons change colour in step.
    flashcounter = nextflashcounter(flashcounter);
}

// --- button popup ------------------------------------------------------------------------

namespace {

// What a failed action of a server popup did not do to server name.
QString notdone(char kind, char sub, const QString &name)
{
    if (kind == 'T')
        return name + (sub == 'F' ? QStringLiteral(" was not set offline") : QStringLiteral(" was not set online"));
    // Any kind but 'T' and 'A' gets the text of the flashing signal, so a new kind needs a branch
    // of its own.
    return (kind == 'A' ? QStringLiteral("The error flag of ") : QStringLiteral("The flashing signal of ")) + name +
           QStringLiteral(" was not reset");
}

} // namespace

bool korv::serveraction(char kind, char sub, const QString &server, int collector, RequestWindow *window)
{
    // Receives the answer, which is not looked at; the outcome is told by rc alone.
    plat::StringGrid grid;
    int rc = 0;
    // A sub of 0 is sent as an empty text, as for "Reset error flag".
    testcmd(QChar::fromLatin1(kind), sub ? QString(QChar::fromLatin1(sub)) : QString(), {}, {}, {}, server,
            korv::Receiver::of(grid), collector, rc, window, 0);
    return korv::reportstored(rc, notdone(kind, sub, server), collector);
}

void Tmainform_f::resetflag(char kind, char sub)
{
    // Both checks guard the lookup in the row. The status pass below runs either way, and also
    // after a refused action.
    if (clickedserv >= 0 && currentcol >= 0)
        korv::serveraction(kind, sub, servarr.row(-1)[clickedserv].con(tservrec::conName), -1, nullptr);
    statusupdate();
}

void Tmainform_f::openmonitor()
{
    openmonitorwindow(clickedserv);
    statusupdate();
}

// --- attention panel -----------------------------------------------------------------------

void Tmainform_f::showbutClick()
{
    openwindow(kAttentionWindow, QString(), -1);
}

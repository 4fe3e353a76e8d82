/*
 * Builds the bar's widgets and turns their clicks into calls on the owning window, which does the
 * printing, saving, rebuilding and retargeting itself. Updating and choosing a server first ask
 * whether the owner is busy. Texts take one path: display hands them to setnotice, which calls
 * placemessage to put the label in the row or under it. Two tickers run independently, one for the
 * refresh countdown and one that clears a passing message; m_textgen ties the latter to the text
 * it was started for.
 */
#include "topbar.h"

#include "wire/clock.h"
#include "core/formdesc.h"
#include "core/jform.h"
#include "core/noticeline.h"
#include "wire/trace.h"
#include "core/waitloop.h"

#include <QComboBox>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// The status pass is waited for this many times 100 ms.
constexpr int kStatusChecks = 50;
// 50 checks 100 ms apart let the server button wait about 5 seconds.
constexpr int kStatusCheckMs = 100;

// With Qt::NoFocus a click leaves the keyboard focus where it was.
QPushButton *flatbutton(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The owner must already know its window number, crosscapable and its services, because the server
// caption, the related list and the print buttons are set from them here.
Ttopbar_f::Ttopbar_f(Tjform *owner) : QFrame(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("topbar"));
    printbut = flatbutton(QStringLiteral("Print.."), "printbut", this);
    savebut = flatbutton(QStringLiteral("Save.."), "savebut", this);
    updatebut = flatbutton(QStringLiteral("Update"), "updatebut", this);
    serverbut = flatbutton(owner && owner->crosscapable ? QStringLiteral("Server(s)...") : QStringLiteral("Server..."),
                           "serverbut", this);
    timerbut = new QToolButton(this);
    timerbut->setObjectName(QStringLiteral("timerbut"));
    timerbut->setText(QStringLiteral("Timer"));
    timerbut->setCheckable(true);
    timerbut->setAutoRaise(true);
    newwinbut = flatbutton(QStringLiteral("New win."), "newwinbut", this);
    msglabel = new korv::NoticeLine(this);
    msglabel->setObjectName(QStringLiteral("msglabel"));
    wincombo = new QComboBox(this);
    wincombo->setObjectName(QStringLiteral("wincombo"));
    wincombo->setMaxVisibleItems(15);

    m_lines = new QVBoxLayout(this);
    m_lines->setContentsMargins(2, 2, 2, 2);
    m_lines->setSpacing(0);
    m_row = new QHBoxLayout;
    // A style without one uniform spacing gives -1, which becomes 0 here; placemessage subtracts
    // this same spacing for each widget.
    m_row->setSpacing(std::max(0, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this)));
    m_lines->addLayout(m_row);
    for (QWidget *w : {static_cast<QWidget *>(printbut), static_cast<QWidget *>(savebut),
                       static_cast<QWidget *>(updatebut), static_cast<QWidget *>(serverbut),
                       static_cast<QWidget *>(timerbut), static_cast<QWidget *>(newwinbut)})
        m_row->addWidget(w);
    m_row->addWidget(msglabel, 1);
    m_gap = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_row->addItem(m_gap);
    m_row->addWidget(wincombo, 0, Qt::AlignRight);

    fillrelated();
    // Printing and saving go through the print preview and the export.
    if (owner && !owner->services().haspreview())
        disableprintandsavebut();

    connect(printbut, &QPushButton::clicked, this, [this] {
        if (m_owner)
            m_owner->PrintClick(printbut);
    });
    connect(savebut, &QPushButton::clicked, this, [this] {
        if (m_owner)
            m_owner->savetofile();
    });
    connect(updatebut, &QPushButton::clicked, this, &Ttopbar_f::updatebutClick);
    connect(serverbut, &QPushButton::clicked, this, &Ttopbar_f::serverbutClick);
    connect(newwinbut, &QPushButton::clicked, this, &Ttopbar_f::newwinbutClick);
    connect(timerbut, &QToolButton::toggled, this, &Ttopbar_f::timerbutToggled);
    connect(wincombo, &QComboBox::activated, this, &Ttopbar_f::wincomboActivated);
}

// Defined here because unique_ptr needs the complete Ticker to delete it, and the header only
// declares that class.
Ttopbar_f::~Ttopbar_f() = default;

// Related windows share a grp above 0. Without an owner, a window number or a group only the
// heading is left, and the list is hidden.
void Ttopbar_f::fillrelated()
{
    const int own = m_owner ? m_owner->winnum() : 0;
    std::vector<std::pair<QString, int>> related;
    if (own > 0) {
        const int grp = korv::formdescriptor(own).grp;
        if (grp > 0)
            for (int w = 1; w <= korv::kLastListWin; ++w)
                if (w != own) {
                    const tformdescriptor d = korv::formdescriptor(w);
                    if (d.grp == grp)
                        related.emplace_back(d.txt, w);
                }
    }
    // Equal captions stay in order of window number, as the loop collected them.
    std::stable_sort(related.begin(), related.end(),
                     [](const auto &a, const auto &b) { return QString::compare(a.first, b.first) < 0; });
    wincombo->clear();
    wincombo->addItem(QStringLiteral("Select related windows..."), 0);
    for (const auto &[txt, w] : related)
        wincombo->addItem(txt, w);
    wincombo->setCurrentIndex(0);
    wincombo->setVisible(wincombo->count() > 1);
}

void Ttopbar_f::placemessage()
{
    // The room beside the buttons and the list, from their widths as the layout gives them.
    int room = contentsRect().width() - m_lines->contentsMargins().left() - m_lines->contentsMargins().right();
    // With 596 pixels inside the margins, six buttons of 60, a list of 150 and a spacing of 6, the
    // room is 596 - 6 * 66 - 156 = 44, so a text of 120 pixels goes below.
    for (int i = 0; i < m_row->count(); ++i) {
        QWidget *w = m_row->itemAt(i)->widget();
        // The gap has no widget and is passed over. Unlike isVisible, isHidden stays false for a
        // button whose window is merely not shown yet, so the sum holds then too.
        if (!w || w == msglabel || w->isHidden())
            continue;
        room -= std::max(w->sizeHint().width(), w->minimumWidth()) + m_row->spacing();
    }
    const QString text = msglabel->text();
    const bool below = !text.isEmpty() && msglabel->fontMetrics().horizontalAdvance(text) > room;
    // Nothing moves while the answer stays the same, so a resize does not rearrange the layout
    // each time.
    if (below == m_below)
        return;
    m_below = below;
    if (below) {
        m_row->removeWidget(msglabel);
        // The gap takes over the free width that the message filled with its stretch of 1.
        m_gap->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_lines->addWidget(msglabel);
    } else {
        m_lines->removeWidget(msglabel);
        m_gap->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        // Going in front of the gap restores the constructor's order: buttons, message, gap, list.
        m_row->insertWidget(m_row->indexOf(m_gap), msglabel, 1);
    }
    // changeSize alone does not make the layout drop its cached sizes.
    m_row->invalidate();
}

void Ttopbar_f::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placemessage();
}

void Ttopbar_f::updatebutClick()
{
    // A build of the window is waiting for its data: a second one would reset the grids the
    // first is still filling.
    if (m_owner && !m_owner->busy())
        m_owner->updatecontent();
}

void Ttopbar_f::serverbutClick()
{
    if (!m_owner || m_inserver || m_owner->busy())
        return;
    // Stays set through the wait and the dialog, so a click arriving meanwhile returns at once.
    m_inserver = true;
    korv::WindowServices &h = m_owner->services();
    if (h.statusbusy()) {
        korv::WaitLoop wait;
        const int every = std::max(1, kStatusCheckMs / korv::kTickMs);
        wait.exec([&](int round) {
            if (round % every != 0)
                return true;
            // Reached only on multiples of every. If that is 5, the status is asked at rounds 5,
            // 10, 15 and so on, and round 250 ends the wait even if the pass still runs.
            return h.statusbusy() && round / every < kStatusChecks;
        });
    }
    // Both states are asked again: the wait may have run out, and the window may have begun to get
    // data during it. In either case no dialog opens and the target stays.
    const bool stillbusy = h.statusbusy();
    if (!stillbusy && m_owner && !m_owner->busy()) {
        if (const std::optional<korv::ServerChoice> choice = h.selectserver(m_owner, minlevel, m_owner->crosscapable))
            m_owner->settarget(choice->serv, choice->col);
    }
    m_inserver = false;
}

void Ttopbar_f::newwinbutClick()
{
    if (!m_owner)
        return;
    m_owner->savebounds(nullptr, 15);
    m_owner->services().startwindow(m_owner->winnum(), m_owner->mytserv(), QString(), m_owner->mytcol());
}

void Ttopbar_f::wincomboActivated(int index)
{
    if (index <= 0 || !m_owner)
        return;
    const int w = wincombo->itemData(index).toInt();
    // Back to the heading, so that the same window can be picked again. activated comes only from
    // a user's choice, so this does not call the slot anew.
    wincombo->setCurrentIndex(0);
    m_owner->services().startwindow(w, m_owner->mytserv(), QString(), m_owner->mytcol());
}

void Ttopbar_f::timerbutToggled(bool on)
{
    if (on) {
        tcount = kRefreshSeconds;
        m_update = korv::clock().startTicker(this, kStepSeconds * 1000, [this] { timerupdateTimer(); });
        display(QStringLiteral("Update in %1 seconds.").arg(tcount), 2);
    } else {
        m_update.reset();
        display(QStringLiteral("Updating stopped."), 2);
    }
}

void Ttopbar_f::timerupdateTimer()
{
    // From 60 the steps show 55, 50 and so on down to 5; the twelfth gives 0 and refreshes.
    tcount -= kStepSeconds;
    if (tcount > 0) {
        display(QStringLiteral("Update in %1 seconds.").arg(tcount), 2);
        return;
    }
    // A refresh that falls due while the window is busy is dropped, not postponed: the count
    // starts again at 60.
    if (m_owner && !m_owner->busy())
        m_owner->updatecontent();
    else
        tracelog(QStringLiteral("topbar refresh skipped while the window gets data"));
    tcount = kRefreshSeconds;
    display(QStringLiteral("Update in %1 seconds.").arg(tcount), 2);
}

void Ttopbar_f::starttimer()
{
    if (timerbut->isChecked())
        return;
    // setChecked emits toggled, so the ticker starts in timerbutToggled just as after a click.
    timerbut->setChecked(true);
}

void Ttopbar_f::display(const QString &txt, int mode, bool passing)
{
    // The previous message's ticker goes first, so that its 10 seconds cannot cut the new text
    // short.
    m_text.reset();
    if (mode == 0)
        msglabel->setStyleSheet(QStringLiteral("color: black;"));
    else if (mode == 1)
        msglabel->setStyleSheet(QStringLiteral("color: red;"));
    korv::setnotice(msglabel, txt);
    const int gen = ++m_textgen;
    if (!passing)
        return;
    m_text = korv::clock().startTicker(this, kTextSeconds * 1000, [this, gen] {
        if (gen != m_textgen)
            return;
        // clear instead of setnotice keeps an expired text from raising the notice count, so the
        // placing has to be called here.
        msglabel->clear();
        placemessage();
        // Once only: the ticker goes after this call.
        QMetaObject::invokeMethod(
            this,
            [this, gen] {
                // A message shown before this queued call runs has its own ticker, which must
                // stay.
                if (gen == m_textgen)
                    m_text.reset();
            },
            Qt::QueuedConnection);
    });
}

namespace {

constexpr char kNoticeCount[] = "noticecount";

} // namespace

void korv::setnotice(QLabel *line, const QString &text)
{
    line->setText(text);
    line->setProperty(kNoticeCount, noticecount(line) + 1);
    if (auto *bar = qobject_cast<Ttopbar_f *>(line->parentWidget()); bar && bar->msglabel == line)
        bar->placemessage();
}

// A line that was never set lacks the property, and the invalid variant converts to 0.
int korv::noticecount(const QLabel *line)
{
    return line->property(kNoticeCount).toInt();
}

void Ttopbar_f::disableserverbut()
{
    serverbut->setEnabled(false);
}

void Ttopbar_f::disableprintandsavebut()
{
    printbut->setEnabled(false);
    savebut->setEnabled(false);
}

void Ttopbar_f::setminlevel(int pminlevel)
{
    minlevel = pminlevel;
}

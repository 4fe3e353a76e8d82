/*
 * Shows the logo or a running feed of server messages, and refreshes the gadget panel along the
 * way. The first show event calls activate, which restores the saved choices and starts the ticker
 * at the chosen rate; from then on ticks, combo choices and server changes all lead to showdata.
 * That sends the request of the mode with the last message id, and applyfeed merges the reply into
 * the line model. m_filling, m_pending and m_generation keep fills from overlapping and keep a
 * reply for a former server out of the list.
 */
#include "shell/background.h"

#include "core/logon.h"
#include "core/request.h"
#include "core/startup.h"
#include "display/msglines.h"
#include "display/tcolor.h"
#include "shell/gadgets.h"
#include "shell/mainform.h"
#include "shell/navigator.h"
#include "wire/clock.h"
#include "wire/formatters.h"
#include "wire/globmod.h"
#include "wire/protocol.h"
#include "wire/servrec.h"
#include "wire/setrecs.h"
#include "wire/trace.h"
#include "wire/utils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace korv {

namespace {

// The position is the mode number that feedrequest and feedcolour switch on and that
// "backgroundmode" stores, so reordering the texts would change the meaning of saved choices.
constexpr const char16_t *kModes[kFeedModeCount] = {
    u"Logo",
    u"All messages for current server",
    u"Error messages for current server",
    u"Special messages for current server",
    u"Special messages for all servers",
    u"Schedule messages for current server",
    u"Schedule messages for all servers",
    u"Error messages for all servers",
};

// "backgroundrefresh" stores the position in this table, not the milliseconds.
constexpr RefreshChoice kRefreshes[] = {
    {u"15 seconds", 15000}, {u"30 seconds", 30000}, {u"45 seconds", 45000},
    {u"1 minute", 60000},   {u"2 minutes", 120000},
};

int bymarker(QChar marker)
{
    switch (marker.unicode()) {
    case u'B':
        return 4;
    case u'C':
        return 5;
    case u'D':
        return 6;
    case u'E':
        return 7;
    default:
        return 11;
    }
}

} // namespace

std::span<const char16_t *const> feedmodes()
{
    return kModes;
}

std::span<const RefreshChoice> feedrefreshes()
{
    return kRefreshes;
}

// Modes 3 and 4 share sub code Q and differ only in p3, the server's name or nothing; modes 6 and
// 7 share Y and differ by S or E. Mode 0 and unknown modes leave none set, and showdata then sends
// no request.
FeedRequest feedrequest(int mode, const QString &server)
{
    FeedRequest r;
    r.none = false;
    switch (mode) {
    case 1:
        r.sub = u'J';
        break;
    case 2:
        r.sub = u'K';
        break;
    case 3:
        r.sub = u'Q';
        r.p3 = server;
        break;
    case 4:
        r.sub = u'Q';
        break;
    case 5:
        r.sub = u'V';
        r.p3 = server;
        break;
    case 6:
        r.sub = u'Y';
        r.p3 = QStringLiteral("S");
        break;
    case 7:
        r.sub = u'Y';
        r.p3 = QStringLiteral("E");
        break;
    default:
        r.none = true;
        break;
    }
    return r;
}

// The checks run from the most specific to the general: a line without a message number first,
// then the schedule markers, then the severity, and last the marker letter. In mode 1 an error
// line gets colour 1 whatever its marker is; in mode 3 the same line is coloured by its marker
// alone.
int feedcolour(int mode, const QString &line)
{
    const bool schedule = mode == 5 || mode == 6;
    const MsgSplit s = msgsplit(line, false);
    if (s.a == 0)
        return schedule ? 0 : 11;
    const QChar marker = line.isEmpty() ? QChar() : line.at(0);
    if (schedule) {
        switch (marker.unicode()) {
        case u'H':
            return 8;
        case u'J':
            return 9;
        case u'K':
            return 10;
        default:
            return 11;
        }
    }
    if (mode == 1 || mode == 2 || mode == 7) {
        switch (s.severity(line).unicode()) {
        case u'E':
            return 1;
        case u'S':
            return 3;
        case u'W':
            return 2;
        default:
            // Other severities fall through to the colour of the marker.
            break;
        }
    }
    return bymarker(marker);
}

double feedtime(const QString &line)
{
    // The marker, then the date and time padded to 25 characters.
    const QString when = line.mid(1, 25).trimmed();
    // Text too short for a date, or not starting with a digit, is not passed on for decoding.
    if (when.size() < 8 || !when.at(0).isDigit())
        return 0;
    return decodedate(when);
}

void feedorder(QStringList &lines)
{
    // A line without a time keeps its place behind the line before it.
    std::vector<std::pair<double, QString>> keyed;
    keyed.reserve(size_t(lines.size()));
    double last = 0;
    for (const QString &l : std::as_const(lines)) {
        const double t = feedtime(l);
        // Keys for lines timed 10:00, none and 09:00 are 10:00, 10:00 and 09:00, so the sorted
        // order is 09:00, 10:00 and then the line without a time. Such lines at the very start get
        // key 0 and stay in front.
        if (t > 0)
            last = t;
        keyed.emplace_back(last, l);
    }
    // The sort must be stable: a line without a time has the same key as the line before it and
    // would otherwise lose its place.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i] = std::move(keyed[size_t(i)].second);
}

bool applyfeed(MsgLineModel &list, qint64 &msgid, const QByteArray &reply)
{
    PollReply r = parsepoll(reply);
    if (!r.ok)
        return false;
    // The id is taken even when the reply brings no lines, so that the next request continues from
    // it.
    msgid = r.id;
    if (r.lines.isEmpty())
        return true;
    feedorder(r.lines);
    // Usually the new lines follow the shown ones; a server that reports late places its
    // lines among them, and the list is laid out again in time order.
    double newest = 0;
    // Walks back from the end past lines without a time; newest stays 0 when no shown line has
    // one.
    for (int i = list.count() - 1; i >= 0 && newest == 0; --i)
        newest = feedtime(list.line(i));
    const double first = feedtime(r.lines.front());
    // With 10:05 as the newest shown time, a reply starting at 10:05 or later is simply appended,
    // while one starting at 10:03 has the whole list sorted again.
    if (list.count() == 0 || first == 0 || first >= newest) {
        list.appendlines(r.lines, 0, kFeedLines);
        return true;
    }
    QStringList all;
    all.reserve(list.count() + r.lines.size());
    // The shown lines are copied out before the list is cleared, and come first so that they stay
    // ahead of new lines with the same time.
    for (int i = 0; i < list.count(); ++i)
        all.append(list.line(i));
    all += r.lines;
    feedorder(all);
    list.clear();
    list.appendlines(all, 0, kFeedLines);
    return true;
}

void addbackgroundwindows()
{
    addresidentwindow([](QWidget *mainwindow) -> QWidget * {
        auto *panel = new Tgadget_f;
        panel->buildchildren();
        if (auto *main = qobject_cast<Tmainform_f *>(mainwindow))
            main->gadgetwindow = panel;
        return panel;
    });
    addresidentwindow([](QWidget *mainwindow) -> QWidget * {
        auto *back = new Tbackground_f;
        if (auto *main = qobject_cast<Tmainform_f *>(mainwindow)) {
            main->backgroundwindow = back;
            const QPointer<Tbackground_f> guard(back);
            // The hook set before is kept inside the new one and called first, so that its owner
            // still hears of the change.
            main->hooks.serverchanged = [guard, before = main->hooks.serverchanged](int serv) {
                if (before)
                    before(serv);
                // The hook can outlive the window; the QPointer turns null when the window is
                // deleted.
                if (guard)
                    guard->serverchanged(serv);
            };
        }
        return back;
    });
}

void bringwindowstofront()
{
    if (!navigator_f)
        return;
    for (const winslotrec &slot : navigator_f->openwindows)
        if (slot.window)
            slot.window->mybringtofront();
}

} // namespace korv

namespace {

const tviewopts &viewoptions()
{
    // Static, because a reference to it is returned while there is no current context.
    static const tviewopts defaults;
    const korv::AppContext *ctx = korv::AppContext::current();
    return ctx ? ctx->viewopts : defaults;
}

QColor optioncolour(int32_t tcolor)
{
    return korv::tcolor(uint32_t(tcolor));
}

} // namespace

Tbackground_f::Tbackground_f(QWidget *owner)
    : Tjform(owner, false, 0)
{
    setObjectName(QStringLiteral("background_f"));
    setWindowFlag(Qt::FramelessWindowHint);
    capsave = QStringLiteral("Background");
    setWindowTitle(capsave);
    setAutoFillBackground(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    toppanel = new QWidget(this);
    toppanel->setObjectName(QStringLiteral("toppanel"));
    toppanel->setAutoFillBackground(true);
    auto *top = new QHBoxLayout(toppanel);
    top->addWidget(new QLabel(QStringLiteral("Display mode :"), toppanel));
    modeselect = new QComboBox(toppanel);
    modeselect->setObjectName(QStringLiteral("modeselect"));
    for (const char16_t *m : korv::feedmodes())
        modeselect->addItem(QString::fromUtf16(m));
    top->addWidget(modeselect);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Refresh rate :"), toppanel));
    refreshselect = new QComboBox(toppanel);
    refreshselect->setObjectName(QStringLiteral("refreshselect"));
    for (const korv::RefreshChoice &r : korv::feedrefreshes())
        refreshselect->addItem(QString::fromUtf16(r.text));
    top->addWidget(refreshselect);
    top->addStretch(1);
    outer->addWidget(toppanel);

    logo = new QLabel(QStringLiteral("Korvane ") + shortversion(), this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setAlignment(Qt::AlignCenter);
    QFont big = logo->font();
    big.setPointSize(28);
    big.setBold(true);
    logo->setFont(big);
    outer->addWidget(logo, 1);

    midpanel = new QWidget(this);
    midpanel->setObjectName(QStringLiteral("midpanel"));
    midpanel->setAutoFillBackground(true);
    auto *mid = new QVBoxLayout(midpanel);
    mid->setContentsMargins(10, 0, 10, 0);
    lines = new korv::MsgLineModel(korv::MsgLineModel::Kind::Message, this);
    list = new korv::MsgLineView(lines, midpanel);
    list->setObjectName(QStringLiteral("list"));
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The colours are worked out when the delegate asks and are not stored with the lines, so
    // changecolor only has to repaint the list.
    list->delegate()->colours = [this](int, const QString &line) {
        return korv::MsgLineDelegate::LineColours{linecolour(line), feedbackground()};
    };
    mid->addWidget(list);
    outer->addWidget(midpanel, 1);
    midpanel->hide();

    // activated is emitted only for a choice by the user, so setCurrentIndex in activate neither
    // writes the setting back nor starts a fill of its own.
    connect(modeselect, &QComboBox::activated, this, &Tbackground_f::modeselectChange);
    connect(refreshselect, &QComboBox::activated, this, &Tbackground_f::refreshselectChange);
    connect(list, &QAbstractItemView::clicked, this, [] { korv::bringwindowstofront(); });
    changecolor();
    settimer(korv::kFeedFirstIntervalMs);
}

Tbackground_f::~Tbackground_f() = default;

QColor Tbackground_f::feedbackground() const
{
    return korv::readableback(optioncolour(viewoptions().intv(3)));
}

QColor Tbackground_f::linecolour(const QString &line) const
{
    // Colour 0 is no entry of the viewer options but feedcolour's sign for the fixed grey.
    const int c = korv::feedcolour(m_mode, line);
    const QColor colour = c == 0 ? korv::tcolor(korv::kFeedGrey) : optioncolour(viewoptions().col(c));
    return korv::readableon(colour, feedbackground());
}

void Tbackground_f::settimer(int ms)
{
    m_interval = ms;
    // Assigning the new ticker destroys the one before, so only one runs at a time.
    m_ticker = korv::clock().startTicker(this, ms, [this] { timertick(); });
}

void Tbackground_f::timertick()
{
    // A tick while a fill waits for its reply is left out.
    if (m_filling)
        return;
    if (m_mode < 0) {
        // Not activated yet: only the gadgets are refreshed.
        if (Tgadget_f *g = Tgadget_f::panel())
            g->updatechildren();
        return;
    }
    showdata(m_mode);
}

void Tbackground_f::showEvent(QShowEvent *event)
{
    Tjform::showEvent(event);
    // Show events come again each time the window is hidden and shown; the settings are read only
    // at the first.
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void Tbackground_f::mousePressEvent(QMouseEvent *event)
{
    Tjform::mousePressEvent(event);
    korv::bringwindowstofront();
}

void Tbackground_f::activate()
{
    int mode = readregint(QStringLiteral("backgroundmode"), 0);
    // A stored number outside the table falls back to the first entry, because it is used as an
    // index below.
    if (mode < 0 || mode >= korv::kFeedModeCount)
        mode = 0;
    modeselect->setCurrentIndex(mode);
    currefresh = readregint(QStringLiteral("backgroundrefresh"), 0);
    if (currefresh < 0 || currefresh >= int(korv::feedrefreshes().size()))
        currefresh = 0;
    refreshselect->setCurrentIndex(currefresh);
    // Recorded before the first fill, so that serverchanged can tell a real change from a repeated
    // call.
    curserv = servernum;
    curcol = currentcol;
    settimer(korv::feedrefreshes()[size_t(currefresh)].ms);
    changecolor();
    showdata(mode);
}

void Tbackground_f::changecolor()
{
    // The feed itself lies on the readable form of the colour, so that its lines stand out.
    const QColor back = optioncolour(viewoptions().intv(3));
    const QColor feed = feedbackground();
    for (QWidget *w : {static_cast<QWidget *>(this), toppanel, midpanel, static_cast<QWidget *>(list)}) {
        const QColor c = w == midpanel || w == list ? feed : back;
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, c);
        pal.setColor(QPalette::Base, c);
        w->setPalette(pal);
    }
    list->viewport()->update();
}

void Tbackground_f::showdata(int newmode)
{
    // Only the last mode refused here is kept, so several requests during one fill lead to a
    // single further one.
    if (m_filling || gettingdata()) {
        // Taken up when the running fill ends; its reply is then dropped when the mode or
        // the server changed meanwhile.
        m_pending = newmode;
        return;
    }
    // Raised before the request goes out, since ticks and choices can arrive while testcmd waits
    // for the reply.
    m_filling = true;
    tracelog(QStringLiteral("start_getbackgrounddata"));
    // m_mode starts at -1, so the first call passes here even for mode 0 and sets which of logo
    // and feed is visible.
    if (newmode != m_mode) {
        midpanel->setVisible(newmode != 0);
        logo->setVisible(newmode == 0);
        lines->clear();
        msgid = 0;
        m_mode = newmode;
        ++m_generation;
    }
    // Taken after the restart above, so that a later difference means the feed was restarted while
    // the request was waiting, as serverchanged does.
    const int generation = m_generation;
    const QString server = servernum >= 0 && servernum < tservrow::count
                               ? servarr.row(-1)[servernum].con(tservrec::conName)
                               : QString();
    const korv::FeedRequest req = korv::feedrequest(m_mode, server);
    // The messages are the servers', read for a logged-on administrator: before the logon (and
    // after a bypass) the feed asks nothing.
    if (!req.none && korv::logonstate().loggedon) {
        // The reply is taken whole: the collector sends at most the 100 lines asked for.
        QByteArray buf;
        int rc = 0;
        const int got = testcmd(u'X', QString(req.sub), QString::number(msgid), req.p3, QStringLiteral("100"),
                                QString(), korv::Receiver::of(buf, proto::kMaxReplyLen), -1, rc, this, 0);
        tracelog(QStringLiteral("getcondata res=") + QString::number(got));
        // A reply of a feed that started again meanwhile is dropped: the fill asked for by
        // the restart follows.
        if (generation != m_generation) {
            // This early exit must go through endfill too, or m_filling would stay set and no
            // further fill could start.
            endfill();
            return;
        }
        // A reply that could not be read leaves the list and the message id as they were, and
        // says so; the gadgets are refreshed all the same.
        if (rc == 0 && korv::applyfeed(*lines, msgid, buf)) {
            // The reply is applied only when rc is 0; applyfeed then changes msgid and the list
            // together, or neither of them.
            tellbuildfailure({});
            if (lines->count() > 0)
                list->scrolltotop(lines->count() - 1);
        } else {
            tellbuildfailure(QStringLiteral("The messages could not be read: ") +
                             (rc != 0 ? korv::failurereason(rc, korv::collectorname(currentcol))
                                      : QStringLiteral("the reply holds no message id")));
        }
    } else {
        tellbuildfailure({});
    }
    if (Tgadget_f *g = Tgadget_f::panel())
        g->updatechildren();
    // Counts fills that showed the logo or failed as well, but not those whose reply was dropped.
    ++m_fills;
    tracelog(QStringLiteral("end_getbackgrounddata"));
    endfill();
}

void Tbackground_f::endfill()
{
    // The flag is cleared and the pending mode taken out before showdata is called, which would
    // otherwise put the request straight back. If mode 2 was chosen during a fill of mode 1,
    // m_pending goes from 2 to -1 and showdata(2) runs.
    m_filling = false;
    if (m_pending >= 0) {
        const int next = m_pending;
        m_pending = -1;
        showdata(next);
    }
}

void Tbackground_f::serverchanged(int serv)
{
    // The same slot on another collector is another server: its feed starts from id 0 too.
    if ((serv == curserv && currentcol == curcol) || m_mode < 0)
        return;
    curserv = serv;
    curcol = currentcol;
    msgid = 0;
    lines->clear();
    // Marks the reply of a running request as outdated. In that case showdata below only notes the
    // mode, and endfill starts the new fill from id 0.
    ++m_generation;
    showdata(m_mode);
}

void Tbackground_f::modeselectChange(int index)
{
    writeregint(QStringLiteral("backgroundmode"), index);
    // Choosing the current mode again keeps the lines and just asks for newer ones.
    showdata(index);
    korv::bringwindowstofront();
}

void Tbackground_f::refreshselectChange(int index)
{
    if (index < 0 || index >= int(korv::feedrefreshes().size()))
        return;
    currefresh = index;
    writeregint(QStringLiteral("backgroundrefresh"), index);
    // The new rate counts from now; the choice itself fetches nothing until the next tick.
    settimer(korv::feedrefreshes()[size_t(index)].ms);
    korv::bringwindowstofront();
}

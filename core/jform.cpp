#include "jform.h"
#include "jformos390.h"

#include "wire/clock.h"
#include "wire/colrec.h"
#include "wire/datepattern.h"
#include "wire/exchange.h"
#include "wire/globmod.h"
#include "core/combofit.h"
#include "core/listfit.h"
#include "core/topbar.h"
#include "core/unread.h"
#include "core/formdesc.h"
#include "core/jformreq.h"
#include "core/picklists.h"
#include "core/layoutfiles.h"
#include "wire/trace.h"
#include "wire/utils.h"
#include "core/waitframe.h"
#include "core/winframe.h"
#include "core/winplace.h"
#include "core/winservices.h"
#include "platform/tdatetime.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFile>
#include <QHash>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIODevice>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// The reads that failed in the running build of each window (GUI thread only).
QHash<const Tjform *, QList<korv::ServerFailure>> &failedreads()
{
    static QHash<const Tjform *, QList<korv::ServerFailure>> reads;
    return reads;
}

QList<korv::ServerFailure> takefailedreads(const Tjform *window)
{
    return failedreads().take(window);
}

// Adds f to failures unless they hold a failure of its server with its code already; true when
// added.
bool addfailure(QList<korv::ServerFailure> &failures, const korv::ServerFailure &f)
{
    const bool known = std::any_of(failures.begin(), failures.end(), [&](const korv::ServerFailure &g) {
        return g.rc == f.rc && g.serv.compare(f.serv, Qt::CaseInsensitive) == 0;
    });
    if (!known)
        failures.append(f);
    return !known;
}

// The reads of each window's opening preparation (localformshow: the choices of its lists) that
// failed. The window reads them only when it opens, so what they left out stays missing through
// every later build: each of those builds tells them and dates no data, until the window opens
// again (GUI thread only).
QHash<const Tjform *, QList<korv::ServerFailure>> &preparationfailures()
{
    static QHash<const Tjform *, QList<korv::ServerFailure>> reads;
    return reads;
}

// The windows that build now, the latest last (GUI thread only): a read sent without a window
// while one builds (a pick-list fill) belongs to that build.
QList<Tjform *> &builders()
{
    static QList<Tjform *> windows;
    return windows;
}

} // namespace

namespace {

// Refuses the window system's close of a window (its close box, used again) while the window's
// close query runs. The query may ask the user or wait for a request, and all that time the
// widget counts as closing: such a close would be granted without a query, the window taken off
// the screen and hidden, whatever the query then decides, and a window kept open by it would be
// lost with what it holds.
class Closequeryguard final : public QObject
{
public:
    explicit Closequeryguard(QWidget *window)
    {
        if (QWindow *handle = window->windowHandle())
            handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

// The property that keeps where a window was asked to go when it was first shown.
const char *const kPlacedAt = "korvPlacedAt";

// A view file of the user data folder; names with a path in them are no view names.
std::optional<QByteArray> readviewfile(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return std::nullopt;
    QFile file(korv::datafolder() + name + QStringLiteral(".svi"));
    // A file of another size is damaged: it counts as missing rather than being laid over
    // part of the current selection.
    if (!file.open(QIODevice::ReadOnly) || file.size() != tservview::size)
        return std::nullopt;
    return file.read(tservview::size);
}

QString currentservername()
{
    return servernum >= 0 ? servarr.row(-1)[servernum].con(tservrec::conName) : QString();
}

} // namespace

Tjform::Tjform(QWidget *owner, bool crosscap, int winnum)
    : QWidget(owner, Qt::Window), crosscapable(crosscap), m_winnum(winnum),
      m_stop(std::make_shared<proto::CancelToken>())
{
    // Flat edit fields and combo boxes.
    setStyleSheet(QStringLiteral("QLineEdit { border: none; } QComboBox { border: 1px solid palette(mid); }"));
    setProperty("winnum", winnum);
    tracelog(QStringLiteral("Window ") + metaObject()->className() + QStringLiteral(" loading"));
    // The bounds are set when the window is first shown: only then is its size known.
    if (m_winnum != 0)
        m_wframe = new Twaitframe_f(this);
}

Tjform::~Tjform()
{
    // Parallel commands still out (a window deleted without waiting for them) end on their
    // own: they hold their state themselves and never touch the window.
    for (auto &th : parthreadarr)
        if (th)
            detachcommand(*th);
    takefailedreads(this);
    preparationfailures().remove(this);
    builders().removeAll(this);
}

korv::WindowServices &Tjform::services() const
{
    return m_services ? *m_services : korv::services();
}

QString Tjform::mytserv() const
{
    if (crossmode && myhg) {
        const QString s = myhg->getmytserv();
        if (!s.isEmpty())
            return s;
    }
    return pmytserv;
}

int Tjform::mytcol() const
{
    if (crossmode && myhg) {
        const int c = myhg->getmytcol();
        if (c >= -1 && !myhg->getmytserv().isEmpty())
            return c;
    }
    return pmytcol;
}

QString Tjform::serverlabel(const QString &serv, int col) const
{
    if (!crossmode || m_sharednames.isEmpty() || col < 0 || col >= tcolarr::count)
        return serv;
    return korv::serverlabel(serv, colarr[col].name(), m_sharednames);
}

QString Tjform::failurewordsof(const korv::RequestResult &result) const
{
    return result.failurewords(korv::collectorname,
                               [this](const QString &serv, int col) { return serverlabel(serv, col); });
}

bool Tjform::gettingdata() const
{
    return m_requests > 0 || parallelbusy();
}

bool Tjform::busy() const
{
    return gettingdata() || m_building > 0;
}

bool Tjform::doingmulti() const
{
    return m_multi > 0 || parallelbusy();
}

bool Tjform::parallelbusy() const
{
    for (const auto &th : parthreadarr)
        if (th)
            return true;
    return false;
}

void Tjform::withinbuild(int &level, const std::function<void()> &body)
{
    // A stop belongs to the outermost build: it is cleared when that starts and when it ends,
    // never by a build or bracket nested in it.
    struct Level
    {
        Tjform &w;
        int &level;
        Level(Tjform &window, int &l) : w(window), level(l)
        {
            if (!w.building()) {
                w.m_buildstopped = false;
                builders().append(&w);
            }
            ++level;
        }
        ~Level()
        {
            --level;
            if (!w.building()) {
                w.m_buildstopped = false;
                builders().removeAll(&w);
            }
        }
    } inside(*this, level);
    body();
}

void Tjform::runbuild()
{
    unreached.clear();
    withinbuild(m_building, [this] { buildcontent(); });
    // What the build read and no scope of it took is told now; an opening tells it once its
    // preparation has run too (settarget).
    if (!building())
        tellreadfailure(takependingreads());
}

void Tjform::waitgivenup()
{
    if (building()) {
        tracelog(QStringLiteral("Window ") + objectName() + QStringLiteral(" build stopped"));
        m_buildstopped = true;
    }
}

bool Tjform::buildstopped() const
{
    return m_buildstopped && building();
}

void Tjform::updatecontent()
{
    if (busy())
        return;
    tracelog(QStringLiteral("Window ") + objectName() + QStringLiteral(" updatecontent"));
    runbuild();
}

void Tjform::FormCloseQuery(QObject *, bool &canclose)
{
    tracelog(QStringLiteral("Window ") + objectName() + QStringLiteral(" formclosequery"));
    canclose = false;
    if (gettingdata())
        return;
    try {
        if (!localclosequery())
            return;
        services().unlistwindow(this);
        services().windowclosed(this);
        savebounds(nullptr, 0);
        tracelog(QStringLiteral("Window ") + objectName() + QStringLiteral(" closed"));
        canclose = true;
        deleteLater();
    } catch (const std::exception &e) {
        errorlog(QStringLiteral("Window ") + objectName() + QStringLiteral(" formclosequery : ")
                 + QString::fromLocal8Bit(e.what()));
    }
}

void Tjform::closeEvent(QCloseEvent *event)
{
    const Closequeryguard guard(this);
    bool canclose = true;
    FormCloseQuery(this, canclose);
    if (canclose)
        event->accept();
    else
        event->ignore();
}

void Tjform::keyPressEvent(QKeyEvent *event)
{
    // A window without a frame (the background) has no close box: Escape leaves it in place.
    if (isWindow() && !windowFlags().testFlag(Qt::FramelessWindowHint) && event->key() == Qt::Key_Escape &&
        event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Enter that no control took presses the window's default button, as it does in a dialog
    // (setDefault alone does nothing outside one).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        for (QPushButton *b : findChildren<QPushButton *>()) {
            if (b->isDefault() && b->window() == this && b->isVisible() && b->isEnabled()) {
                b->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void Tjform::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate(this);
}

bool Tjform::event(QEvent *event)
{
    // The layout has done its work when the window hears of it: a larger minimum size of its
    // content has grown the window already.
    if (event->type() == QEvent::LayoutRequest && m_placed && isVisible() && !isMaximized() &&
        !isFullScreen()) {
        const QSize was = std::exchange(m_laidout, size());
        const QScreen *screen = this->screen();
        if (screen && was.isValid() && (width() > was.width() || height() > was.height())) {
            const QRect area = screen->availableGeometry();
            const QMargins frame = korv::windowframe(this);
            if (area.contains(QRect(pos(), was.grownBy(frame))) &&
                !area.contains(QRect(pos(), size().grownBy(frame))))
                korv::keepon(this);
        }
    }
    return QWidget::event(event);
}

void Tjform::FormActivate(QObject *)
{
    // Parallel slots stay as they are: their commands may still run.
    services().windowactivated(this);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        if (x() > screen->virtualGeometry().right())
            move(150, y());
    localformactivate();
}

int Tjform::alternateshow(bool, int)
{
    return -1;
}

QString Tjform::getprinthead() const
{
    const QString caption = windowTitle();
    const qsizetype paren = caption.indexOf(u'(');
    return paren < 0 ? caption : caption.left(paren).trimmed();
}

void Tjform::PrintClick(QWidget *sender)
{
    printprepare();
    services().preview(this, sender);
}

void Tjform::mybringtofront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void Tjform::setcaption(const QString &tail)
{
    const QString server =
        korv::consolewide(m_winnum) || captionnamesserver ? QString() : mycontent + QStringLiteral(" : ");
    setWindowTitle(server + capsave + QStringLiteral("  (") + tail + u')');
}

bool Tjform::settarget(const QString &serv, int col)
{
    if (busy()) {
        tracelog(QStringLiteral("Window ") + objectName() + QStringLiteral(" settarget refused while getting data"));
        return false;
    }
    const korv::WindowTarget t = korv::resolvetarget(crosscapable, serv, col, korv::state().selview,
                                                     readviewfile, currentservername());
    crossmode = t.crossmode;
    if (crossmode)
        myview = t.view;
    pmytcol = t.col;
    pmytserv = t.serv;
    mycontent = t.serv;
    // No data of the new target is shown yet: a first build that fails has no time to keep.
    m_datatime.clear();
    setcaption(korv::formatdatetime(u"c", plat::toTDateTime(korv::clock().now()), korv::consolelocale()));
    m_failuretext.clear();
    takefailedreads(this);
    // The preparation and the first build are one opening, whatever brackets they use: a wait
    // given up in either sends nothing more of both.
    preparationfailures().remove(this);
    withinbuild(m_opening, [this] {
        localformshow();
        QList<korv::ServerFailure> prepared;
        for (const QList<korv::ServerFailure> &reads : {failedreads().value(this), m_pendingreads.failed})
            for (const korv::ServerFailure &f : reads)
                addfailure(prepared, f);
        if (!prepared.isEmpty() && !m_pendingreads.cancelled)
            preparationfailures().insert(this, prepared);
        runbuild();
    });
    // What the preparation read and no build took (a build without its scope, a read outside
    // its brackets) is told now, and the caption dates no data that was not read.
    const korv::RequestResult rest = takependingreads();
    const QList<korv::ServerFailure> untaken = takefailedreads(this);
    if (!rest.failed.isEmpty() && !rest.cancelled && m_datatime.isEmpty())
        setcaption(QStringLiteral("not read"));
    tellreadfailure(rest);
    if (!untaken.isEmpty() && rest.failed.isEmpty()) {
        m_datatime.clear();
        setcaption(QStringLiteral("not read"));
        if (!m_buildstopped)
            tellbuildfailure(korv::notanswered(untaken, false));
    }
    services().unlistwindow(this);
    if (m_winnum > 0)
        services().listwindow(this, windowlistentry());
    return true;
}

QString Tjform::windowlistentry() const
{
    return korv::consolewide(m_winnum) ? capsave : capsave + QStringLiteral(" (") + mycontent + u')';
}

void Tjform::startbuild()
{
    tracelog(QStringLiteral("Window ") + objectName() + QStringLiteral(" startbuild"));
    if (!building()) {
        m_buildstopped = false;
        // What failed between builds is no part of this one.
        takefailedreads(this);
        builders().append(this);
    }
    ++m_builddepth;
    ++m_buildnumber;
    if (!m_busycursor) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        m_busycursor = true;
    }
    setcaption(QStringLiteral("updating"));
}

void Tjform::endbuild(bool failed)
{
    if (m_builddepth > 0)
        --m_builddepth;
    if (!building())
        builders().removeAll(this);
    // A stopped build fetched only part of its data. It keeps its stop until its last bracket
    // closes; only then may requests go again.
    failed = failed || m_buildstopped;
    if (!building())
        m_buildstopped = false;
    ++m_buildnumber;
    if (m_busycursor) {
        QGuiApplication::restoreOverrideCursor();
        m_busycursor = false;
    }
    if (!failed)
        m_datatime =
            korv::formatdatetime(u"c", plat::toTDateTime(korv::clock().now()), korv::consolelocale());
    // A first build that failed has no data to date.
    setcaption(m_datatime.isEmpty() ? QStringLiteral("not read") : m_datatime);
    m_onscreen = true;
    growtofirstrows();
    buildended(failed);
    tracelog(QStringLiteral("Window ") + objectName() + QStringLiteral(" endbuild"));
}

void Tjform::tellbuildfailure(const QString &text)
{
    auto *tb = findChild<Ttopbar_f *>();
    if (!tb) {
        // No top bar: a red line at the window's foot, made the first time there is something
        // to tell.
        auto *line = findChild<QLabel *>(QStringLiteral("failureline"), Qt::FindDirectChildrenOnly);
        if (!line && !text.isEmpty() && layout()) {
            line = new QLabel(this);
            line->setObjectName(QStringLiteral("failureline"));
            line->setWordWrap(true);
            // It wraps within the width the window has: a long text never widens the window.
            line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            line->setStyleSheet(QStringLiteral("color: #FF0000"));
            if (auto *box = qobject_cast<QBoxLayout *>(layout()))
                box->addWidget(line);
            else if (auto *grid = qobject_cast<QGridLayout *>(layout()))
                grid->addWidget(line, grid->rowCount(), 0, 1, std::max(grid->columnCount(), 1));
            else
                layout()->addWidget(line);
        }
        if (line) {
            korv::setnotice(line, text);
            line->setVisible(!text.isEmpty());
        }
        m_failuretext = text;
        return;
    }
    // What a build could not read stays told while the window shows it: the bar's ten seconds
    // are for the messages of actions.
    if (!text.isEmpty())
        tb->display(text, 1, false);
    else if (!m_failuretext.isEmpty() && tb->msglabel->text() == m_failuretext)
        tb->display({}, 0);
    m_failuretext = text;
}

bool Tjform::preparationfailed() const
{
    return preparationfailures().contains(this);
}

void Tjform::tellreadfailure(const korv::RequestResult &result)
{
    if (building()) {
        m_pendingreads.failed.append(result.failed);
        m_pendingreads.cancelled = m_pendingreads.cancelled || result.cancelled;
        return;
    }
    if (!result.cancelled && !result.failed.isEmpty())
        tellbuildfailure(crossmode ? failurewordsof(result) : korv::notanswered(result.failed, false));
}

void Tjform::tellfills(const std::function<void()> &fills)
{
    const korv::PickListsTold told;
    if (m_filldepth == 0)
        korv::forgetpicklistfailures();
    ++m_filldepth;
    struct Depth
    {
        int &depth;
        ~Depth() { --depth; }
    } depth{m_filldepth};
    fills();
    if (m_filldepth > 1)
        return;
    const korv::RequestResult r = korv::takepicklistfailures();
    if (r.complete() && !building())
        tellbuildfailure({});
    else
        tellreadfailure(r);
}

korv::RequestResult Tjform::takependingreads()
{
    korv::RequestResult r = std::exchange(m_pendingreads, korv::RequestResult{});
    r.asked = int(r.failed.size());
    if (!r.failed.isEmpty())
        r.rc = r.failed.first().rc;
    return r;
}

namespace korv {

void noteread(RequestWindow *window, const QString &server, int collector, int rc)
{
    Tjform *w = window ? dynamic_cast<Tjform *>(window) : builders().value(builders().size() - 1);
    if (!w || answered(rc) || !builders().contains(w))
        return;
    failedreads()[w].append({server.isEmpty() ? w->mytserv() : server, collector, rc});
}

bool windowbuilds()
{
    return !builders().isEmpty();
}

QString collectorname(int col)
{
    return col >= 0 && col < tcolarr::count ? colarr[col].name() : QString();
}

namespace {

// The outermost build scope of each window that builds in one now (GUI thread only): a scope
// opened inside it is part of its build.
QHash<const Tjform *, BuildScope *> &outerscopes()
{
    static QHash<const Tjform *, BuildScope *> scopes;
    return scopes;
}

void addonce(QStringList &list, const QString &text)
{
    if (!list.contains(text))
        list.append(text);
}

} // namespace

BuildScope::BuildScope(Tjform &window)
    : m_window(window)
    , m_exceptions(std::uncaught_exceptions())
{
    // Inside another scope of the window (a fill of one of its lists that runs also on its
    // own): no build of its own, its outcome is the outer build's.
    if (outerscopes().contains(&m_window))
        return;
    outerscopes().insert(&m_window, this);
    if (const auto *tb = m_window.findChild<Ttopbar_f *>())
        m_shownbefore = tb->msglabel->text();
    m_window.startbuild();
}

BuildScope::~BuildScope()
{
    if (BuildScope *outer = outerscopes().value(&m_window); outer != this) {
        if (!outer)
            return;
        outer->m_failed = outer->m_failed || m_failed || std::uncaught_exceptions() > m_exceptions;
        outer->m_cancelled = outer->m_cancelled || m_cancelled;
        for (const ServerFailure &f : std::as_const(m_untold))
            addfailure(outer->m_untold, f);
        for (const QString &words : std::as_const(m_untoldwords))
            addonce(outer->m_untoldwords, words);
        return;
    }
    outerscopes().remove(&m_window);
    // Reads of the window told while it built (pick-list fills) count as the build's own.
    take(m_window.takependingreads());
    // Reads of the build that its code did not take are told here too, unless the window put
    // words of its own about them on its top bar during the build.
    const QList<ServerFailure> untaken = takefailedreads(&m_window);
    const auto *tb = m_window.findChild<Ttopbar_f *>();
    const bool ownwords = tb && !tb->msglabel->text().isEmpty() && tb->msglabel->text() != m_shownbefore;
    if (!ownwords && !untaken.isEmpty()) {
        m_untold.append(untaken);
        RequestResult r;
        r.failed = untaken;
        r.asked = int(untaken.size());
        addonce(m_untoldwords, m_window.failurewordsof(r));
    }
    m_failed = m_failed || !untaken.isEmpty();
    // What the window's opening could not read stays missing in every later build; the
    // opening's first build tells it as its own reads already.
    if (!m_window.opening()) {
        RequestResult standing;
        for (const ServerFailure &f : preparationfailures().value(&m_window))
            if (!ownwords && addfailure(m_untold, f))
                standing.failed.append(f);
        m_failed = m_failed || preparationfailures().contains(&m_window);
        if (!standing.failed.isEmpty()) {
            standing.asked = int(standing.failed.size());
            addonce(m_untoldwords, m_window.failurewordsof(standing));
        }
    }
    const bool failed = m_failed || std::uncaught_exceptions() > m_exceptions;
    if (!failed)
        m_window.tellbuildfailure({});
    // A stopped wait is told only where it left servers of a multi-server window unasked.
    else if ((!m_cancelled || m_window.crossmode) && !m_untold.isEmpty())
        m_window.tellbuildfailure(m_window.crossmode ? m_untoldwords.join(QStringLiteral("   "))
                                                     : notanswered(m_untold, false));
    m_window.endbuild(failed);
}

RequestResult BuildScope::take(RequestResult result, bool told)
{
    // What a build takes is its data: a request the server answered with "no match" brought no
    // rows, even where its receiver kept the server's message.
    if (result.nomatch)
        result.count = 0;
    // What the build takes is its own to tell (or to leave to the window): not told twice.
    if (auto it = failedreads().find(&m_window); it != failedreads().end()) {
        for (const ServerFailure &f : result.failed)
            for (qsizetype i = 0; i < it->size(); ++i)
                if (it->at(i).rc == f.rc && it->at(i).serv.compare(f.serv, Qt::CaseInsensitive) == 0) {
                    it->removeAt(i);
                    break;
                }
    }
    if (!result.complete())
        m_failed = true;
    m_cancelled = m_cancelled || result.cancelled;
    if (!told && !result.failed.isEmpty()) {
        m_untold.append(result.failed);
        addonce(m_untoldwords, m_window.failurewordsof(result));
    }
    for (const ServerFailure &f : result.failed)
        if (f.rc == proto::kRcNoConnection && f.col >= 0 && !m_window.unreached.contains(f.col))
            m_window.unreached.append(f.col);
    return result;
}

QString failurewhy(const QList<ServerFailure> &failed, bool cancelled)
{
    QStringList why;
    for (const ServerFailure &f : failed) {
        const QString reason = failurereason(f.rc, collectorname(f.col));
        if (!why.contains(reason))
            why.append(reason);
    }
    if (cancelled)
        why.append(QStringLiteral("stopped before the server had answered"));
    return why.join(QStringLiteral("; "));
}

QString notanswered(const QList<ServerFailure> &failed, bool cancelled)
{
    // Requests to collectors fail by the collectors' names, several in one build.
    QStringList names;
    for (const ServerFailure &f : failed)
        if (!names.contains(f.serv, Qt::CaseInsensitive))
            names.append(f.serv);
    return names.join(QStringLiteral(", ")) + QStringLiteral(" did not answer: ") +
           failurewhy(failed, cancelled);
}

} // namespace korv

namespace {

// The extent a list's viewport wants: all its columns and its rows within the first-size range.
QSize listwant(int columns, int rows, int rowheight)
{
    return QSize(columns, std::clamp(rows, korv::kFirstRowsLeast, korv::kFirstRowsMost) * rowheight);
}

} // namespace

QSize korv::viewsdeficit(const QWidget *window, bool whole)
{
    int dw = 0, dh = 0;
    for (const QAbstractScrollArea *a : window->findChildren<QAbstractScrollArea *>()) {
        if (!a->isVisibleTo(window))
            continue;
        QSize want;
        if (const auto *t = qobject_cast<const QTableView *>(a)) {
            const int rows = t->model() && !whole ? t->model()->rowCount(t->rootIndex()) : 0;
            // The columns of every tab the list turns to, not only of the one shown.
            const korv::ColumnSets *sets = korv::columnsets(t);
            const int columns = std::max(t->horizontalHeader()->length(), sets ? sets->widestcolumns() : 0);
            want = listwant(columns, rows, t->verticalHeader()->defaultSectionSize());
        } else if (const auto *tv = qobject_cast<const QTreeView *>(a)) {
            const int rows = tv->model() && !whole ? tv->model()->rowCount(tv->rootIndex()) : 0;
            const int rowheight = rows > 0 ? std::max(tv->sizeHintForRow(0), 1) : tv->fontMetrics().height() + 4;
            want = listwant(tv->isHeaderHidden() ? 0 : tv->header()->length(), rows, rowheight);
        } else if (qobject_cast<const QPlainTextEdit *>(a)) {
            if (whole)
                continue;
            // A box of values is as wide as its lines already (korv::fitlists).
            const QFontMetrics fm = a->fontMetrics();
            want = QSize(korv::fitslines(a) ? 0 : 60 * fm.averageCharWidth(),
                         korv::kFirstRowsLeast * fm.lineSpacing());
        } else if (const auto *sa = qobject_cast<const QScrollArea *>(a);
                   sa && sa->widget() && sa->widgetResizable()) {
            // A scrolled panel wants its content's least size, and room for a scroll bar beside it.
            const QWidget *content = sa->widget();
            want = content->minimumSizeHint().expandedTo(content->minimumSize());
            if (sa->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                want.rwidth() += sa->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sa);
        } else {
            continue;
        }
        if (whole)
            want.setHeight(0);
        // A field kept to a size of its own does not grow with the window.
        const QSize have = a->viewport()->size();
        if (a->maximumWidth() >= QWIDGETSIZE_MAX)
            dw = std::max(dw, want.width() - have.width());
        if (a->maximumHeight() >= QWIDGETSIZE_MAX)
            dh = std::max(dh, want.height() - have.height());
    }
    return QSize(std::max(0, dw), std::max(0, dh));
}

QSize Tjform::firstsizedeficit(QSize) const
{
    return korv::viewsdeficit(this);
}

void Tjform::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_combosfitted) {
        m_combosfitted = true;
        korv::fitcombos(this);
        korv::fitlists(this);
        if (layout())
            layout()->activate();
    }
    // Shown for the first time: laid out, not yet on the screen. A window its owner has
    // placed already (the background by the monitor placement) stays where it was put.
    if (!m_placed && isWindow() && !event->spontaneous() && !testAttribute(Qt::WA_Moved))
        usebounds();
    m_placed = true;
}

void Tjform::usebounds()
{
    m_placed = true;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    korv::WindowPlacing in;
    in.workarea = screen->availableGeometry();
    for (const QScreen *s : QGuiApplication::screens())
        in.screens.append(s->availableGeometry());
    in.freearea = services().freearea(in.workarea);
    in.frame = korv::windowframe(this);
    korv::fitwithin(this, in.workarea.size().shrunkBy(in.frame));
    in.minimum = minimumSize();
    twinpos *table = korv::state().winpos;
    if (m_winnum >= 1 && table && table->has(m_winnum)) {
        QRect b = table->bounds(m_winnum);
        const QSize least = minimumSize();
        if (b.width() < least.width() || b.height() < least.height()) {
            b.setSize(b.size().expandedTo(least));
            table->set(m_winnum, b);
        }
        in.remembered = b;
    } else {
        // Its own size within the free area, then grown to show its content: as much wider as
        // that needs, over the console's windows where the free area is too narrow, and taller
        // within the free area.
        const QRect free = in.freearea.intersected(in.workarea);
        const QSize freeroom = (free.isEmpty() ? in.workarea : free).size().shrunkBy(in.frame);
        resize(size().boundedTo(freeroom));
        growtocontent(freeroom);
        growtowhole(in.workarea.width() - in.frame.left() - in.frame.right());
        fitcolumnsto();
        // Every page it can turn to, not only the one shown first, and its tab rows whole: as
        // wide as the work area allows, as high as the free area does.
        resize(size().expandedTo(korv::unscrolledneed(this).boundedTo(
            QSize(in.workarea.width() - in.frame.left() - in.frame.right(), freeroom.height()))));
        in.size = size();
        in.least = size();
        in.centred = m_winnum < 1 || m_centred;
        // Frameless windows (the background) lie under the others and take no place.
        for (const QWidget *w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && qobject_cast<const Tjform *>(w) &&
                !w->windowFlags().testFlag(Qt::FramelessWindowHint)) {
                in.taken.append(w->pos());
                // A window manager may put the frame elsewhere than asked (by a title bar, say):
                // the place asked for stays taken as well.
                const QPoint asked = w->property(kPlacedAt).toPoint();
                if (!asked.isNull() && asked != w->pos())
                    in.taken.append(asked);
            }
    }
    const QRect r = korv::placewindow(in);
    resize(r.size());
    move(r.topLeft());
    setProperty(kPlacedAt, r.topLeft());
    m_laidout = size();
    // Only a window in its first size grows with its first rows, not one of remembered bounds.
    m_firstsize = in.remembered ? QSize() : size();
}

void Tjform::growtocontent(QSize cap)
{
    // Grown again while that helps: a list that got wider may still lack rows, a flow of
    // sections that got taller needs fewer columns, and a list that shares what the window grows
    // by with a larger neighbour (three charts above it) gets only its part of each step.
    QSize before;
    int times = 1;
    for (int pass = 0; pass < 24 && times <= 8; ++pass) {
        const QSize room = (cap - size()).expandedTo(QSize(0, 0));
        const QSize more = firstsizedeficit(room).boundedTo(room).expandedTo(QSize(0, 0));
        if (more.isNull())
            break;
        // A step that left the window as short of room as before (a few pixels that the
        // layout shares out as none to the list) is taken again larger.
        const bool stuck = pass > 0 && more.width() >= before.width() && more.height() >= before.height();
        times = stuck ? times * 2 : 1;
        before = more;
        resize(size() + (more * times).boundedTo(room));
    }
}

void Tjform::growtowhole(int width)
{
    for (int pass = 0; pass < 4; ++pass) {
        const int more = std::min(korv::viewsdeficit(this, true).width(), width - this->width());
        if (more <= 0)
            break;
        resize(this->width() + more, height());
    }
}

void Tjform::fitcolumnsto()
{
    // As wide as the screen and the columns still wider than their lists: they give up what
    // their captions and cells do not need.
    if (korv::viewsdeficit(this, true).width() <= 0)
        return;
    // A list on a page not shown has the room a list shown has beside the same margins.
    int around = -1;
    QList<QTableView *> hidden;
    for (QTableView *t : findChildren<QTableView *>())
        if (korv::ColumnSets *sets = korv::columnsets(t); sets && t->isVisibleTo(this)) {
            sets->fitcolumnsto(t->viewport()->width());
            around = std::max(around, width() - t->viewport()->width());
        } else if (sets) {
            hidden.append(t);
        }
    if (around >= 0)
        for (QTableView *t : std::as_const(hidden))
            korv::columnsets(t)->fitcolumnsto(width() - around);
}

void Tjform::growtofirstrows()
{
    // A window shown before its first rows came (it builds on "Go") still has the size of an
    // empty list: it grows to them once, within its screen, unless the user has sized it
    // meanwhile. It grows down from where it stands, and to the right as far as its screen
    // is wide: one that then passes the screen's right edge moves left, so that no column it
    // grew for lies beyond the edge.
    // Its layout may have grown it to the least size of what the build showed (pages shown on
    // "Go"): the user did not size it then.
    const bool first = size() == m_firstsize || size() == m_firstsize.expandedTo(minimumSize());
    if (!m_firstsize.isValid() || !first || !isVisible() || isMaximized() || isMinimized())
        return;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    const QRect outer = frameGeometry();
    growtocontent(QSize(work.width() - (outer.width() - width()), height() + work.bottom() - outer.bottom()));
    fitcolumnsto();
    if (const int over = frameGeometry().right() - work.right(); over > 0)
        move(std::max(x() - over, work.left()), y());
    m_firstsize = size();
}

WindowLayout Tjform::windowlayout() const
{
    WindowLayout l;
    l.winnum = m_winnum;
    l.bounds = QRect(pos(), size());
    l.maximized = isMaximized();
    l.minimized = isMinimized();
    l.collector = crossmode ? twndrec::crossCollector : mytcol();
    l.server = crossmode ? mycontent : mytserv();
    l.view = myview;
    return l;
}

void Tjform::savebounds(QIODevice *stream, int offset)
{
    if (isMaximized() || isMinimized() || m_winnum <= 0)
        return;
    if (twinpos *table = korv::state().winpos)
        table->set(m_winnum, QRect(pos() + QPoint(offset, offset), size()));
    if (stream) {
        const WindowLayout l = windowlayout();
        twndrec rec;
        rec.setBounds(l.bounds);
        rec.setWinnum(l.winnum);
        rec.setCollector(l.collector);
        rec.setServer(l.server);
        rec.setView(l.view);
        stream->write(rec.bytes());
    }
}

void Tjform::adjustgrid(QTableView *grid, const QHeaderView *header)
{
    if (!grid || !header)
        return;
    for (int i = 0; i < header->count(); ++i)
        grid->setColumnWidth(i, header->sectionSize(i) - (i == 0 ? 3 : 1));
    if (sortcol != -1)
        grid->sortByColumn(sortcol, sortorder ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void Tjform::sortgrid(plat::StringGrid &grid, int column, bool nonint, int fixedrows)
{
    sortcol = column;
    sortgridrows(grid, column, !sortorder, nonint, korv::consolelocale(), fixedrows);
    sortorder = !sortorder;
}

int Tjform::mytservnum() const
{
    return korv::findservslot(servarr, mytcol(), mytserv(), currentcol, servernum);
}

bool targetos390(const Tjform &form)
{
    const int slot = form.mytservnum();
    const int col = form.mytcol() >= 0 ? form.mytcol() : currentcol;
    if (slot < 0 || col < 0)
        return false;
    return servarr.row(col)[slot].os390();
}

int Tjform::targetvers() const
{
    const int slot = mytservnum();
    if (slot < 0)
        return 0;
    const int col = mytcol() == -1 ? currentcol : mytcol();
    const tservrec &own = servarr.row(col)[slot];
    return own.inuse() ? own.tsmvers() : servarr.row(-1)[slot].tsmvers();
}

bool Tjform::checkvers(int atleast) const
{
    if (crossmode)
        return korv::versatleast(korv::crosslowestvers(colarr, servarr, myview), atleast);
    return korv::versatleast(targetvers(), atleast);
}

bool Tjform::checkversext(int lowest, int highest) const
{
    return korv::versinrange(targetvers(), lowest, highest);
}

void Tjform::adjustpopup(QMenu *popup) const
{
    if (!popup)
        return;
    for (QAction *a : popup->actions()) {
        const int least = a->data().toInt();
        if (a->menu())
            adjustpopup(a->menu());
        a->setEnabled(least == 0 || checkvers(least));
    }
}

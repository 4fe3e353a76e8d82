// Failed reads and refused stores over every registered window, detail view and dialog class,
// against the simulated collector with its demo data. Each class is opened once as its smoke
// recipe opens it, the requests it sends are recorded, and it is opened again once per kind of
// read (request key) with the reads of that kind failing (return code 9999 or 12, in turn) and
// once per kind of store with those stores refused (3 or 12, in turn):
//
//   FailSweep/WindowReads.ToldAndNothingStored/<class>
//   FailSweep/DialogReads.ToldAndNothingStored/<class>
//
// A dialog's reads also fail one at a time, by their text, where a kind reads more than one; an
// update dialog's selects in turn find no row (return code 11). Windows are also walked as the
// popup sweep walks them, with one request failing at a time (see OneRequest below):
//
//   FailSweep/OneRequest.ToldAndNothingBuiltFromIt/<class>
//
// The user is told when a box, the log window or a text of the window (its caption, top bar,
// status line, a label, a memo) says that something could not be read or did not answer, or
// names the collector's reason for the failure ("... has no connection to the ISP server",
// "return code 12"). A window whose read of its first build failed shows no time of data in its
// caption but "(not read)", which tells it where the window has no top bar or status line. After a failed read, the buttons that store (their caption starts with Save,
// OK, Set, Edit or Create) store nothing that the class does not store after reading: a store
// that differs from what the same buttons store once everything was read is built from what
// was not read. A define dialog overwrites nothing: its command after a failed read may differ
// when it carries every value the dialog shows and no field that held a value once everything
// was read is empty (a command without the choice of a list that could not be read is a
// failure). A refused store is told the same way.
//
// A server that finds nothing answers a query or select with return code 11 and its "no match"
// message as the only row: no list shows that message as a row (see NoMatch below):
//
//   FailSweep/NoMatch.NoMessageAsARow/<class>
//
// A dialog the user cancels once it has read stays quiet: no box after the cancel. A dialog
// tells a failed read itself: a notice in the window behind it is not seen. A window does not
// show a failed read as "nothing found" or as zeros, even beside the failure.
#include "tests/smoke/entries.h"
#include "tests/smoke/smokefixture.h"
#include "tests/support/testclock.h"

#include "core/dialogblock.h"
#include "core/genlog.h"
#include "core/hintdisp.h"
#include "core/topbar.h"
#include "core/waitframe.h"
#include "display/gengrid.h"
#include "display/msglines.h"
#include "sim/collector/dispatcher.h"
#include "sim/collector/ispcmd.h"
#include "wire/fanout.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <iostream>
#include <map>
#include <mutex>
#include <set>

using korv::SmokeRecipe;
using smoke::Smoke;

namespace {

// Classes whose failure handling differs from the sweep's rule on purpose or is left for later,
// each with why. Their sweep runs and lists what it finds without failing.
const std::set<QString> &expectedfailures()
{
    static const std::set<QString> names{
        // Opened by a failed info click, a detail window does not open at all and the failure
        // is told in a box; opened by itself, as here, it has no caption to mark "(not read)".
        QStringLiteral("Tdet_gendetail_f"),
        QStringLiteral("Tdet_genlist_f"),
        QStringLiteral("Tdet_gendetailtext_f"),
    };
    return names;
}

// Finds of the sweeps that are mended elsewhere or left for later: the class, a text of the
// find, and what it is. A find listed here is reported without failing; an entry that finds
// nothing is reported as "mended?", so that it goes once its case is mended.
struct Expected
{
    const char *sweep; // "WindowReads", "OneRequest", "DialogReads" or "NoMatch"
    const char *cls;
    const char *find;
    const char *why;
};
const std::vector<Expected> &expectedfinds()
{
    // What the sweeps found, by class and kind of find, not mended yet.
    static const std::vector<Expected> finds{
        // Labels that name the file and the directory of the import, empty while none is known.
        {"OneRequest", "Tdeploy_f", "a box without a text", "a label whose value is not known yet"},
        // The sweep shows the page of the button, which polls its messages, and the button
        // closes the window as asked: the failed poll was told on the window's foot line.
        {"OneRequest", "Tmonitor_f", "\"Reset error flag and close window\": X/Q 0 failing",
         "a poll told on the window the action then closes"},
        // The walk's filter buttons leave the log list's row filtered out: its count is of the
        // rows the filter shows, and a delete acts on the row the walk's filter left selectable.
        // Both lists were read.
        {"OneRequest", "Tdblogvol_f", "shows \"Lines : 0\" for it", "the log list filtered by the walk"},
        {"OneRequest", "Tdblogvol_f", "then \"Delete log volume\" sends", "a row filtered by the walk"},
        {"OneRequest", "Tdblogvol_f", "then \"Delete DB volume\" sends", "a row filtered by the walk"},
        // The same filter, applied again by a rebuild: its empty mask keeps only rows with an empty cell.
        // Once everything was read it leaves no row, after a failed read of a row's other cells
        // (a class's copy groups, the memberships beside the groups) the row stays; a delete
        // then acts on a row of a list that was read, and the lists it leaves empty were read.
        {"OneRequest", "Tmanclas_f", "then \"Delete backup copygroup\" sends C del cop",
         "a row filtered by the walk"},
        {"OneRequest", "Tmanclas_f", "then \"Delete management class\" sends C del mg",
         "a row filtered by the walk"},
        {"OneRequest", "Tnoderepl_f", "then \"Remove replication node\" sends C remove replnode",
         "a row filtered by the walk"},
        {"OneRequest", "Tnodegroup2_f",
         "\"Remove node from group\": S select nodegroup_name,node_name from nodegroup",
         "the group and member lists filtered by the walk"},
        {"OneRequest", "Tcolgroup71_f", "\"Delete group\": S select", "the member list filtered by the walk"},
        // Once everything was read, the filter steps before "Delete profile" leave no profile
        // row, so it sends nothing; after a failed read of a profile's lower lists they leave
        // one. The delete takes its profile from the profile list, which was read.
        {"OneRequest", "Tprofiles_f", "then \"Delete profile\" sends C del profi",
         "a walk whose filters left a row the walk with everything read did not have"},
        // The nodes not read, the walk's ">" moves another first name into "Generated"; the
        // stored names are kept whole on purpose (nothing stored is known to be gone).
        {"OneRequest", "Tbackupsetset_f", ": then ", "the user's own choice among the names shown"},
        // The contents window reads the volume as it opens and at once again for the row's
        // node: the second read, which answers, replaces what the first could not read.
        {"OneRequest", "Tnodevols_f", "\"Show contents of volume\": S q cont", "read again for the node"},
        // After a failed opening the walk leaves out "New job" (it only reads), and a "New job"
        // that cannot read makes no job: "Save job" then stores the job read from the list (a
        // checkin job, which names no vault), and "Delete job" deletes the row selected then.
        {"OneRequest", "Tvaultset_f", "then \"Save job\" sends P/L", "the job read from the list"},
        {"OneRequest", "Tvaultset_f", "then \"Delete job\" sends V/Y vjob0004.txt", "the row selected then"},
        // The sweep's stores do not reach the collector, so the definition its reading walk saves
        // and loads back comes back empty and "Remotely" refuses it. After a failed load the window
        // keeps the definition the user made, says it was not replaced, and "Remotely" builds what
        // it shows.
        {"OneRequest", "Trepanaldef_f", "O/X smoke.rea failing with 12: then \"Remotely by the collector\"",
         "the definition shown is the user's own, kept and said so after a failed load"},
        {"OneRequest", "Trepaccountdef_f",
         "O/X smoke.reb failing with 9999: then \"Remotely by the collector\"",
         "the definition shown is the user's own, kept and said so after a failed load"},
        // The recipe's copy to the local folder failing leaves that folder empty: the local list
        // read it whole ("Lines : 0" is what it holds). The "Delete" that then sends, unlike the
        // reading walk's, deletes a report of the collector's list, which was read.
        {"OneRequest", "Treplist_f", "X/Z F failing with 12: shows \"Lines : 0\"",
         "the local folder, read whole, holds nothing after the failed copy"},
        {"OneRequest", "Treplist_f", "X/Z F failing with 12: then \"Delete\" sends Y/I",
         "the report deleted is a row of the collector's list, which was read"},
    };
    return finds;
}

// One request as the collector received it, without its reply.
struct Req
{
    QString key, server, p1, p2, p3, p4;
    bool operator==(const Req &) const = default;

    static Req of(const sim::RecordedRequest &r) { return {r.key, r.server, r.p1, r.p2, r.p3, r.p4}; }
    std::string name() const
    {
        QString text = key;
        for (const QString *p : {&p1, &p2, &p3})
            if (!p->isEmpty() && !(p == &p1 && p->size() == 1 && key.size() == 3))
                text += u' ' + p->left(90);
        return text.toStdString();
    }
};

// A request that changes what the collector or a server holds (a command that is no query, a
// stored text, record, list or file, a collector action); the rest read.
bool isstore(const sim::RecordedRequest &r)
{
    const QString k = r.key;
    if (k == u"C" || k == u"F" || k == u"M" || k == u"R") {
        static const QRegularExpression query(QStringLiteral("^\\s*(q|qu|que|quer|query|select|show)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        return !query.match(r.p1).hasMatch();
    }
    if (k == u"A" || k == u"B" || k == u"D" || k == u"K")
        return true;
    const QChar kind = k.isEmpty() ? QChar() : k.front();
    const QChar sub = k.size() == 3 ? k.at(2) : QChar();
    if (kind == u'P' || kind == u'T' || kind == u'Y' || kind == u'Z')
        return true;
    if (kind == u'U')
        return !QStringView(u"CEI").contains(sub);
    if (kind == u'V')
        return !QStringView(u"ABKLMO").contains(sub);
    if (kind == u'W')
        return sub != u'A';
    return false;
}

// One request named by its key and its text, the parameter that says what it asks (a select, a
// command, the query of a help panel; the sub-code of a keyed request is not its text): the
// collector's text fault fails it alone, every time it is sent.
struct Named
{
    QString key, text;
    bool store = false;
    bool operator==(const Named &o) const { return key == o.key && text == o.text; }

    static Named of(const sim::RecordedRequest &r)
    {
        const bool subcode = r.key.size() == 3 && !r.key.startsWith(u'Z');
        QString text;
        for (const QString *p : {&r.p1, &r.p2, &r.p3, &r.p4})
            if (!p->isEmpty() && !(subcode && p == &r.p1 && p->size() == 1)) {
                text = *p;
                break;
            }
        return {r.key, text, isstore(r)};
    }
    bool matches(const sim::RecordedRequest &r) const
    {
        return r.key == key && (text.isEmpty() || QStringList{r.p1, r.p2, r.p3, r.p4}.contains(text));
    }
    std::string name() const { return (text.isEmpty() ? key : key + u' ' + text.left(110)).toStdString(); }
};

// The distinct requests among sent, in the order first sent; reads or stores.
QList<Named> distinctnamed(const QList<sim::RecordedRequest> &sent, bool stores)
{
    QList<Named> out;
    for (const sim::RecordedRequest &r : sent)
        if (const Named n = Named::of(r); n.store == stores && !out.contains(n))
            out.append(n);
    return out;
}

// The stores among sent, in order, each as often as sent.
QList<Req> storesin(const QList<sim::RecordedRequest> &sent)
{
    QList<Req> out;
    for (const sim::RecordedRequest &r : sent)
        if (isstore(r))
            out.append(Req::of(r));
    return out;
}

std::string names(const QList<Req> &requests)
{
    std::string out;
    for (const Req &r : requests)
        out += (out.empty() ? "" : "; ") + r.name();
    return out.empty() ? "nothing" : out;
}

// The failures the user may be told of: the collector's reason in words, or the return code.
bool saysfailure(const QString &text, int rc)
{
    static const QStringList words{QStringLiteral("could not be read"), QStringLiteral("not read"),
                                   QStringLiteral("did not answer"), QStringLiteral("could not read")};
    const QRegularExpression code(QStringLiteral("return code\\s*=?\\s*%1\\b").arg(rc),
                                  QRegularExpression::CaseInsensitiveOption);
    if (text.contains(korv::failurereason(rc, QStringLiteral("DEMO")), Qt::CaseInsensitive) ||
        code.match(text).hasMatch())
        return true;
    return std::any_of(words.begin(), words.end(),
                       [&](const QString &w) { return text.contains(w, Qt::CaseInsensitive); });
}

// A text that shows a read as empty or as zeros ("nothing found", "Lines : 0", "0.0 GB",
// "0 volumes"): what a window must not show for a read that failed, even beside the failure
// (a status line puts its parts three blanks apart).
bool saysnothing(const QString &text)
{
    static const QRegularExpression empty(
        QStringLiteral("nothing found|not been enough data|\\bno data\\b|"
                       "\\b0(\\.0+)?\\s*(GB|MB|KB|TB|%)|:\\s*0(\\.0+)?(\\s*$|\\s{3})|"
                       "(^|\\s{3})0 [a-z]"),
        QRegularExpression::CaseInsensitiveOption);
    return empty.match(text).hasMatch();
}

// The UI port of the sweep: records every box and modal dialog, answers boxes from a queue and
// then with OK or Yes (so that a store goes as far as it would), cancels every modal dialog
// except the one it was asked to drive, and input queries.
class SweepUi final : public plat::UiPort
{
public:
    plat::Answer messageBox(const QString &caption, const QString &text, plat::Buttons buttons) override
    {
        std::lock_guard lock(m_mutex);
        m_shown.append(caption + QStringLiteral(": ") + text);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return buttons == plat::Buttons::YesNo || buttons == plat::Buttons::YesNoCancel ? plat::Answer::Yes
                                                                                        : plat::Answer::Ok;
    }
    std::optional<QString> inputQuery(const QString &caption, const QString &prompt, const QString &,
                                      bool) override
    {
        std::lock_guard lock(m_mutex);
        m_shown.append(QStringLiteral("(query) ") + caption + QStringLiteral(": ") + prompt);
        return std::nullopt;
    }
    plat::Answer modalDialog(const QString &caption, const QString &text,
                             const std::function<plat::Answer()> &run) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_shown.append(QStringLiteral("(dialog) ") + caption + QStringLiteral(": ") + text);
        }
        if (!m_act) {
            // Choosing actions, a dialog is shown until it has read, then cancelled (by the
            // sweep's watch); a dialog it opens in turn is cancelled unshown.
            if (!m_entries || m_depth > 0)
                return plat::Answer::Cancel;
            ++m_depth;
            const plat::Answer a = run();
            --m_depth;
            return a;
        }
        const auto act = std::exchange(m_act, nullptr);
        bool acted = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible() || acted)
                return;
            driven = dlg;
            acted = act(dlg);
            if (acted && dlg->isVisible())
                dlg->reject();
        });
        poll.start();
        const plat::Answer a = run();
        driven = nullptr;
        return a;
    }

    // The next modal dialog is run; act is called on each turn until it gives true, then the
    // dialog is closed if still open.
    void drive(std::function<bool(QDialog *)> act) { m_act = std::move(act); }
    void answers(const QList<korv::ExpectedDialog> &dialogs)
    {
        std::lock_guard lock(m_mutex);
        m_answers.clear();
        for (const korv::ExpectedDialog &d : dialogs)
            m_answers.append(d.answer);
    }
    QStringList shown(qsizetype from) const
    {
        std::lock_guard lock(m_mutex);
        return m_shown.mid(from);
    }
    qsizetype count() const
    {
        std::lock_guard lock(m_mutex);
        return m_shown.size();
    }
    void note(const QString &what)
    {
        std::lock_guard lock(m_mutex);
        m_shown.append(what);
    }
    // While actions are chosen: dialogs they open are run until they have read.
    void entries(bool on) { m_entries = on; }
    bool entries() const { return m_entries; }

    QPointer<QDialog> driven;

private:
    mutable std::mutex m_mutex;
    QStringList m_shown;
    QList<plat::Answer> m_answers;
    std::function<bool(QDialog *)> m_act;
    bool m_entries = false;
    int m_depth = 0;
};

class Sweep : public Smoke
{
protected:
    void SetUp() override
    {
        // The clock stands for the whole sweep: a request that names a time of the clock
        // (a log query from an hour ago) is the same request in every walk, however long the
        // walks before it took.
        korv::setClock(&m_clock);
        ASSERT_NO_FATAL_FAILURE(Smoke::SetUp());
        plat::setUi(&m_ui);
        // A dialog run with exec() of its own (a file picker) is closed: the sweep answers none.
        // While actions are chosen, a dialog is closed once it has read (what it shows then is
        // kept as shown), and so is a window shown modally with an event loop of its own.
        m_watch.setInterval(5);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *d = qobject_cast<QDialog *>(modal);
            if (!modal || !modal->isVisible() || (d && d == m_ui.driven)) {
                m_turns = 0;
                return;
            }
            auto *edit = qobject_cast<Teditform *>(modal);
            if (!m_ui.entries()) {
                if (d && !edit) {
                    m_ui.note(QStringLiteral("(closed) ") + d->windowTitle());
                    d->reject();
                }
                return;
            }
            if (edit && !edit->formshown() && m_turns++ < 200)
                return;
            m_turns = 0;
            m_ui.note(QStringLiteral("(closed) ") + texts(modal).join(QStringLiteral(" | ")));
            if (d)
                d->reject();
            else
                modal->close();
        });
        m_watch.start();
    }

    void TearDown() override
    {
        korv::setClock(nullptr);
        m_watch.stop();
        clearfault();
        genlog_f()->hide();
        plat::setUi(&driving);
        // The fixture's end without its soft-assert check: the recipes' own checks of what a
        // window shows fail when its reads fail. Soft asserts of the runs where everything
        // was read still fail the test.
        for (Tjform *w : nav->openforms())
            delete w;
        nav.reset();
        flushdeletes();
        EXPECT_EQ(ui.unused(), 0) << "scripted answers left over";
        const QStringList failed = m_normalasserts;
        EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
    }

    // Keeps the soft asserts so far as those of the runs where everything was read.
    void normalrunended() { m_normalasserts = asserts.failures(); }

    // Requests of target's kind that read (or, with stores, that store) are answered with rc
    // from now on.
    void fault(const Req &target, int rc, bool stores = false)
    {
        clearfault();
        m_faultkey = target.key;
        m_hits = std::make_shared<std::atomic<int>>(0);
        demo.rec->answer(target.key, [stores, rc, hits = m_hits](const sim::RecordedRequest &r)
                                         -> std::optional<sim::LocalReply> {
            if (isstore(r) != stores)
                return std::nullopt;
            ++*hits;
            return sim::LocalReply{rc, {}};
        });
    }
    // The read alone fails with rc from now on, by its text (the collector's text fault).
    void faulttext(const Named &read, int rc)
    {
        clearfault();
        sim::Fault f;
        f.kind = sim::FaultKind::ReturnCode;
        f.reqKind = read.key.front();
        if (read.key.size() == 3)
            f.sub = read.key.back();
        f.text = read.text;
        f.rc = rc;
        demo.svc->addFault(f);
        m_text = {read, rc};
        m_textfrom = sent();
        m_hits.reset();
    }
    void clearfault()
    {
        if (!m_faultkey.isEmpty())
            demo.rec->answer(m_faultkey, [](const sim::RecordedRequest &) { return std::nullopt; });
        m_faultkey.clear();
        if (m_text)
            demo.svc->clearFaults();
        m_text.reset();
    }
    // The requests that met the fault.
    int hits() const
    {
        if (!m_text)
            return m_hits ? m_hits->load() : 0;
        const QList<sim::RecordedRequest> met = since(m_textfrom);
        return int(std::count_if(met.begin(), met.end(), [&](const sim::RecordedRequest &r) {
            return m_text->first.matches(r) && r.rc == m_text->second;
        }));
    }

    qsizetype sent() const { return demo.rec->requests().size(); }
    QList<sim::RecordedRequest> since(qsizetype mark) const { return demo.rec->requests().mid(mark); }

    // The requests from mark on, each once, in the order first sent; stores only or reads only.
    QList<Req> distinct(qsizetype mark, bool stores) const
    {
        QList<Req> out;
        for (const sim::RecordedRequest &r : since(mark)) {
            const Req q = Req::of(r);
            if (isstore(r) == stores && !out.contains(q))
                out.append(q);
        }
        return out;
    }
    // The first request of each kind among requests, in order: the kinds a sweep fails in turn.
    static QList<Req> kinds(const QList<Req> &requests)
    {
        QList<Req> out;
        for (const Req &r : requests)
            if (std::none_of(out.begin(), out.end(), [&](const Req &k) { return k.key == r.key; }))
                out.append(r);
        return out;
    }

    // What the user sees of a failure from box mark on: the boxes, the log window when it shows,
    // and the visible texts of the windows given.
    QStringList seen(qsizetype boxes, const QList<QWidget *> &windows) const
    {
        QStringList out = m_ui.shown(boxes);
        if (genlog_f()->isVisible())
            out << genlog_f()->lines();
        for (QWidget *w : windows)
            if (w)
                out << texts(w);
        return out;
    }
    // The visible texts of a window: its caption, labels, memos and help panel. A first build
    // that could not read shows "(not read)" where a caption shows the time of the data.
    static QStringList texts(const QWidget *w)
    {
        QStringList out{w->windowTitle()};
        for (const QLabel *l : w->findChildren<QLabel *>())
            if (l->isVisible())
                out << l->text();
        for (const QPlainTextEdit *e : w->findChildren<QPlainTextEdit *>())
            if (e->isVisible())
                out << e->toPlainText().left(20000);
        for (const QTextEdit *e : w->findChildren<QTextEdit *>())
            if (e->isVisible())
                out << e->toPlainText().left(20000);
        // The message and command-output lists of the consoles are their memos: a command that
        // failed says so in its output.
        for (const korv::MsgLineView *v : w->findChildren<korv::MsgLineView *>())
            if (v->isVisible()) {
                const korv::MsgLineModel *m = v->lines();
                QStringList lines;
                for (int r = std::max(0, m->count() - 200); r < m->count(); ++r)
                    lines << m->line(r);
                out << lines.join(u'\n');
            }
        // The help panel has no meta-object of its own: found among the frames.
        for (const QFrame *f : w->findChildren<QFrame *>())
            if (const auto *panel = dynamic_cast<const Thintdisp_f *>(f); panel && panel->isVisible())
                out << panel->mytxt.left(20000);
        return out;
    }
    // The notice lines of a window (its top bar's message, its lists' status lines, its failure
    // line) by how often they were set.
    static std::map<const QLabel *, int> noticecounts(const QWidget *w)
    {
        std::map<const QLabel *, int> out;
        for (const QLabel *l : w->findChildren<QLabel *>())
            out[l] = korv::noticecount(l);
        return out;
    }
    // The texts of the visible notice lines of windows set since counts were taken.
    static QStringList renewed(const QList<QWidget *> &windows, const std::map<const QLabel *, int> &counts)
    {
        QStringList out;
        for (const QWidget *w : windows)
            for (const QLabel *l : w ? w->findChildren<QLabel *>() : QList<QLabel *>())
                if (const auto it = counts.find(l);
                    l->isVisible() && korv::noticecount(l) > (it == counts.end() ? 0 : it->second))
                    out << l->text();
        return out;
    }
    static bool told(const QStringList &texts, int rc)
    {
        return std::any_of(texts.begin(), texts.end(), [rc](const QString &t) { return saysfailure(t, rc); });
    }
    static std::string showing(const QStringList &texts)
    {
        QStringList shortened;
        for (const QString &t : texts)
            if (!t.trimmed().isEmpty())
                shortened << t.simplified().left(120);
        return shortened.mid(0, 12).join(QStringLiteral(" | ")).toStdString();
    }

    // Presses every enabled button of w whose caption starts with Save, OK, Set, Edit or Create.
    void pressstores(QWidget *w)
    {
        static const QRegularExpression store(QStringLiteral("^(Save|OK|Ok|Set|Edit|Create)\\b"));
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            QString text = b->text();
            text.remove(u'&');
            text = text.trimmed();
            if (!b->isCheckable() && store.match(text).hasMatch() && !text.startsWith(QStringLiteral("Save to file")))
                buttons.append(b);
        }
        for (const QPointer<QAbstractButton> &b : buttons) {
            if (!b || !b->isVisible() || !b->isEnabled())
                continue;
            b->click();
            QCoreApplication::processEvents();
        }
    }

    // Opens the class as its recipe says, for its server; built: the requests sent until its
    // first build ended, before the recipe's own steps in it. Without drive, as the first build
    // left it.
    QPointer<Tjform> openclass(const korv::WindowClass &cls, qsizetype *built = nullptr, bool drive = true)
    {
        const SmokeRecipe &recipe = cls.smoke;
        m_ui.answers(recipe.dialogs);
        QPointer<Tjform> w;
        if (cls.numbered) {
            smoke::uselevel(recipe);
            // A window may give up opening when its reads fail: no failure of the fixture's.
            const int slot = nav->startwindow(smoke::recipenumber(cls), recipe.server, QString(), -1);
            if (slot > 0)
                w = nav->openwindows[size_t(slot)].window;
        } else {
            w = recipe.open(nav.get());
        }
        if (built)
            *built = sent();
        if (w && recipe.drive && drive)
            recipe.drive(w);
        if (w)
            w->show();
        QCoreApplication::processEvents();
        m_ui.answers({});
        return w;
    }

    void closeclass(const korv::WindowClass &cls, QPointer<Tjform> &w)
    {
        if (w)
            w->close();
        for (Tjform *f : nav->openforms())
            f->close();
        testsupport::spinUntil([&] {
            flushdeletes();
            return w.isNull() || !w->isVisible();
        });
        if (w && !cls.numbered)
            delete w.data();
        for (Tjform *f : nav->openforms())
            delete f;
        flushdeletes();
        genlog_f()->hide();
        genlog_f()->clearlines();
    }

    // w and the windows an action in it opened: those the navigator lists, and the console's one
    // generic grid, which it does not (a list of volumes, a table of contents).
    QList<QWidget *> withopened(Tjform *w) const
    {
        QList<QWidget *> windows{w};
        for (Tjform *f : nav->openforms())
            if (f != w)
                windows << f;
        if (gengrid_f()->isVisible())
            windows << gengrid_f();
        return windows;
    }
    // Closes what an action in w opened, and the log window.
    void closeopened(Tjform *w)
    {
        for (Tjform *f : nav->openforms())
            if (f != w)
                delete f;
        flushdeletes();
        genlog_f()->hide();
        genlog_f()->clearlines();
        gengrid_f()->hide();
    }

    // Collects what a class does wrong; fails the test at the end unless the class is in the
    // expected failure list.
    void problem(const std::string &text) { m_problems.push_back(text); }
    void report(const QString &cls)
    {
        std::string all, expected;
        std::set<const Expected *> met;
        for (const std::string &p : m_problems) {
            const Expected *first = nullptr;
            for (const Expected &x : expectedfinds())
                if (m_sweep == x.sweep && cls == QLatin1String(x.cls) && p.find(x.find) != std::string::npos) {
                    met.insert(&x);
                    first = first ? first : &x;
                }
            if (first)
                expected += "\n  " + p + "\n    (" + first->why + ")";
            else
                all += "\n  " + p;
        }
        if (expectedfailures().count(cls)) {
            expected += all;
            all.clear();
        }
        if (!expected.empty()) {
            RecordProperty("expected_failures", expected);
            std::cout << "[ expected ] " << cls.toStdString() << ":" << expected << "\n";
        }
        for (const Expected &x : expectedfinds())
            if (m_sweep == x.sweep && cls == QLatin1String(x.cls) && !met.count(&x))
                std::cout << "[ mended?  ] " << cls.toStdString() << ": listed as expected but not found: " << x.find
                          << " (" << x.why << ")\n";
        if (!all.empty())
            ADD_FAILURE() << cls.toStdString() << ":" << all;
    }

    std::string m_sweep; // the name of the sweep, as expectedfinds() gives it
    SweepUi m_ui;
    QTimer m_watch;
    testsupport::TestClock m_clock{testsupport::testinstant(), false};
    int m_turns = 0;
    QString m_faultkey;
    std::shared_ptr<std::atomic<int>> m_hits;
    std::optional<std::pair<Named, int>> m_text;
    qsizetype m_textfrom = 0;
    std::vector<std::string> m_problems;
    QStringList m_normalasserts;
};

// --- windows and detail views ------------------------------------------------------------------

class WindowReads : public Sweep
{
public:
    explicit WindowReads(korv::WindowClass cls)
        : m_cls(std::move(cls))
    {
        m_sweep = "WindowReads";
    }

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        if (!m_cls.numbered && !recipe.open)
            GTEST_SKIP() << "no smoke recipe";

        // Everything read: what the window reads opening (its first build, then what its
        // recipe does in it), and what its store buttons store.
        qsizetype mark = sent();
        qsizetype built = 0;
        QPointer<Tjform> w = open(&built);
        ASSERT_TRUE(w) << "did not open";
        const QList<Req> reads = distinct(mark, false);
        QList<Req> firstbuild;
        for (const sim::RecordedRequest &r : demo.rec->requests().mid(mark, built - mark))
            firstbuild.append(Req::of(r));
        mark = sent();
        pressstores(w);
        const QList<Req> stores = distinct(mark, true);
        close(w);
        normalrunended();

        int n = 0;
        for (const Req &read : kinds(reads)) {
            const int rc = n++ % 2 ? 12 : 9999;
            const std::string what = read.name() + " failing with " + std::to_string(rc);
            fault(read, rc);
            const qsizetype boxes = m_ui.count();
            w = open();
            if (!w) {
                // Gave up opening: the user must have been told why.
                if (const QStringList texts = seen(boxes, {}); !told(texts, rc))
                    problem(what + ": did not open, not told; shows " + showing(texts));
                clearfault();
                continue;
            }
            if (hits() == 0) {
                problem(what + ": not read again");
                close(w);
                continue;
            }
            const QStringList texts = seen(boxes, {w});
            if (!told(texts, rc))
                problem(what + ": not told; shows " + showing(texts));
            const bool first = std::any_of(firstbuild.begin(), firstbuild.end(),
                                           [&](const Req &r) { return r.key == read.key; });
            if (first && !w->windowTitle().endsWith(QStringLiteral("(not read)")))
                problem(what + ": caption " + w->windowTitle().toStdString());
            const qsizetype pressed = sent();
            if (w)
                pressstores(w);
            for (const sim::RecordedRequest &r : since(pressed))
                if (isstore(r) && !stores.contains(Req::of(r)))
                    problem(what + ": then stores " + Req::of(r).name());
            clearfault();
            close(w);
        }

        n = 0;
        for (const Req &store : kinds(stores)) {
            const int rc = n++ % 2 ? 12 : 3;
            const std::string what = store.name() + " refused with " + std::to_string(rc);
            w = open();
            if (!w) {
                problem(what + ": the window did not open");
                continue;
            }
            fault(store, rc, true);
            const qsizetype boxes = m_ui.count();
            if (w)
                pressstores(w);
            if (hits() == 0)
                problem(what + ": not stored again");
            else if (const QStringList texts = seen(boxes, {w}); !told(texts, rc))
                problem(what + ": not told; shows " + showing(texts));
            clearfault();
            close(w);
        }
        report(m_cls.name);
        RecordProperty("reads", int(reads.size()));
        RecordProperty("stores", int(stores.size()));
    }

private:
    QPointer<Tjform> open(qsizetype *built = nullptr) { return openclass(m_cls, built); }
    void close(QPointer<Tjform> &w) { closeclass(m_cls, w); }

    korv::WindowClass m_cls;
};

// --- one request failing alone, at the opening and in each action -----------------------------

// Each class is opened and walked as the popup sweep walks it, everything read: each action in
// turn (its popup entries and its buttons but those that close or help), on its first rows, with
// questions answered Yes and the dialogs an action opens shown until they have read, then
// cancelled. Then each distinct read of the opening (by its text) fails alone, the window opens
// and the walk goes on; and each distinct read an action sends fails alone while that action
// runs (one read of each action per walk, round by round), after which the action's first store
// (a command or an upload) is refused the same way. After each failure the user is told (the
// rule above, in what the action newly showed: a box, the dialog it opened, the log window, a
// text of the window or of a window it opened, or a notice line the action set, even in the
// words an earlier failure of the same server for the same reason left there; words merely left
// standing tell nothing), and nothing is sent that was built from what was not read.
//
// What was built from the unread result is decided by comparing with the walk where everything
// was read, action by action: after the failure, an action sends no store, or exactly the stores
// (the same commands, in the same order) it sent after the same request once everything was
// read; an action whose own store is refused in that walk, the same up to the refusal. A store
// that was not sent then, one left out of a sequence (the delete of a memo without the lines
// that refill it, a group deleted without deleting its members first) or one that carries
// another value is a decision taken from the unread state. Stores are answered by
// the sweep without reaching the server (return code 0, or the refusal under test), so that
// every walk meets the same server state and the comparison holds.
class OneRequest : public Sweep
{
public:
    explicit OneRequest(korv::WindowClass cls)
        : m_cls(std::move(cls))
    {
        m_sweep = "OneRequest";
    }

    void TestBody() override
    {
        if (!m_cls.numbered && !m_cls.smoke.open)
            GTEST_SKIP() << "no smoke recipe";
        stubstores();
        const Walk normal = walk({}, &m_steps);
        ASSERT_TRUE(normal.opened) << "did not open";
        // The recipe's checks at the opening meet stores that do not reach the server: soft
        // asserts count from the actions on (the smoke tests hold the opening itself).
        m_normalasserts = normal.asserts;
        // Everything read, a box an action shows says something.
        for (qsizetype i = 0; i < normal.steps.size(); ++i)
            for (const QString &t : normal.steps[i].shown)
                if (t.endsWith(QStringLiteral(": ")) && !t.startsWith(u'('))
                    problem(m_steps[i].name() + ": a box without a text: " + t.toStdString());

        // After a failed opening: the actions that store and those that send nothing.
        for (const Done &d : normal.steps)
            m_afteropening.push_back(d.sent.isEmpty() || !storesin(d.sent).isEmpty());
        int n = 0;
        const QList<sim::RecordedRequest> firstbuild = normal.opening.mid(0, normal.built);
        for (const Named &read : distinctnamed(normal.opening, false)) {
            const int rc = n++ % 2 ? 12 : 9999;
            const std::string what = read.name() + " failing with " + std::to_string(rc);
            Plan plan;
            plan.opening = {read, rc};
            plan.walked = m_afteropening;
            const Walk f = walk(plan);
            if (!f.opened) {
                if (!told(f.shown, rc))
                    problem(what + ": did not open, not told; shows " + showing(f.shown));
                continue;
            }
            if (std::none_of(f.opening.begin(), f.opening.end(), [&](const auto &r) { return read.matches(r); })) {
                problem(what + ": not read again");
                continue;
            }
            const auto sends = [&](const QList<sim::RecordedRequest> &sent) {
                return std::any_of(sent.begin(), sent.end(), [&](const auto &r) { return read.matches(r); });
            };
            // A read of the first build that the recipe's own build after it does not send again
            // (the recipe turns to another view, as a "Go" with another mode does): that build,
            // which read what it asked, replaces what the first one showed. Whether the first
            // build told it is judged as it left the window.
            QStringList shown = f.shown;
            QString title = f.title;
            if (m_cls.smoke.drive && sends(firstbuild) && !sends(f.opening.mid(f.built))) {
                failing(read, rc);
                const qsizetype boxes = m_ui.count();
                QPointer<Tjform> first = openclass(m_cls, nullptr, false);
                if (first) {
                    shown = seen(boxes, {first});
                    title = first->windowTitle();
                }
                allread();
                closeclass(m_cls, first);
            }
            if (!told(shown, rc))
                problem(what + ": not told; shows " + showing(shown));
            for (const QString &t : f.shown)
                if (saysnothing(t) && !normal.shown.contains(t))
                    problem(what + ": shows \"" + t.simplified().left(100).toStdString() + "\" for it");
            if (sends(firstbuild) && !title.endsWith(QStringLiteral("(not read)")))
                problem(what + ": caption " + title.toStdString());
            checkafter(normal, f, what, -1);
        }

        // Round by round, each action's first store refused, then its reads failing in turn.
        // The rounds stop at kRounds, which the suite's time allows: the first reads of an
        // action are those its own work builds on (a dialog's or a window's first read).
        for (int round = 0; round < kRounds; ++round) {
            Plan plan;
            for (qsizetype i = 0; i < normal.steps.size(); ++i) {
                QList<Named> requests = distinctnamed(normal.steps[i].sent, true).mid(0, 1);
                requests << distinctnamed(normal.steps[i].sent, false);
                if (round < requests.size())
                    plan.steps[int(i)] = {requests[round], n++ % 2 ? 12 : requests[round].store ? 3 : 9999};
                plan.walked.push_back(plan.steps.count(int(i)) || normal.steps[i].sent.isEmpty());
            }
            if (plan.steps.empty())
                break;
            const Walk f = walk(plan);
            if (!f.opened) {
                problem("round " + std::to_string(round) + ": the window did not open");
                break;
            }
            checkafter(normal, f, std::string(), round);
            const auto met = [&](int i, const Named &request, int rc) {
                return i < f.steps.size() && std::any_of(f.steps[i].sent.begin(), f.steps[i].sent.end(),
                                                         [&](const auto &r) { return request.matches(r) && r.rc == rc; });
            };
            for (const auto &[i, fault] : plan.steps) {
                const Named &request = fault.first;
                const int rc = fault.second;
                if (!met(i, request, rc))
                    continue; // not sent this time: an earlier failure of the walk changed the way
                const Done &d = f.steps[i];
                const std::string what = m_steps[i].name() + ": " + request.name() +
                                         (request.store ? " refused with " : " failing with ") + std::to_string(rc);
                if (!told(d.shown, rc))
                    problem(what + ": not told; shows " + showing(d.shown));
                for (const QString &t : d.shown)
                    if (!request.store && saysnothing(t) && !normal.steps[i].shown.contains(t))
                        problem(what + ": shows \"" + t.simplified().left(100).toStdString() + "\" for it");
            }
        }
        report(m_cls.name);
        RecordProperty("actions", int(m_steps.size()));
    }

private:
    static constexpr int kRounds = 3;

    // An action of the walk, found again in each opening by its caption and its place among
    // the actions of that caption.
    struct Step
    {
        QString caption;
        int nth = 0;
        QString object; // a button's name: found by it when its caption tells the state
        qsizetype index = 0;
        std::string name() const { return '"' + caption.toStdString() + '"'; }
    };
    // What an action sent (every request, in order) and what it newly showed.
    struct Done
    {
        QList<sim::RecordedRequest> sent;
        QStringList shown;
        bool skipped = false;
    };
    struct Walk
    {
        bool opened = false;
        QList<sim::RecordedRequest> opening; // the opening, the recipe's steps included
        qsizetype built = 0;                  // of which the first build
        QStringList shown;
        QString title;
        QList<Done> steps;
        QStringList asserts; // failed while the actions ran
    };
    // The read failing from the opening on, and the request failing while each action runs.
    // The walk is cut to what the checks need (the sweep's time is shared by a whole suite):
    // after a failed opening, the actions that stored once everything was read and those
    // that send nothing (they set a state, as Edit before Save); in a round, the actions whose
    // request fails and those that send nothing.
    struct Plan
    {
        std::optional<std::pair<Named, int>> opening;
        std::map<int, std::pair<Named, int>> steps;
        std::vector<bool> walked; // by action; empty: every action
        bool walks(qsizetype i) const { return walked.empty() || (size_t(i) < walked.size() && walked[size_t(i)]); }
    };

    // Compares the stores of each action of f with those of the walk where everything was
    // read: after a read failed (at the opening, or in an action of a round), an action sends
    // no store or exactly the same ones; in the action where its read failed, counted from that
    // read on.
    void checkafter(const Walk &normal, const Walk &f, const std::string &opening, int round)
    {
        for (const QString &a : f.asserts)
            if (!normal.asserts.contains(a) && sharedassert(a))
                problem((opening.empty() ? "round " + std::to_string(round) : opening) + ": " + a.toStdString());
        std::string failed = opening;
        for (qsizetype i = 0; i < f.steps.size() && i < normal.steps.size(); ++i) {
            if (f.steps[i].skipped)
                continue;
            const QList<sim::RecordedRequest> &now = f.steps[i].sent;
            const QList<sim::RecordedRequest> &then = normal.steps[i].sent;
            qsizetype from = 0, thenfrom = 0;
            std::string what = failed;
            bool refused = false; // the action's own store was refused: it may stop there
            if (const auto it = round >= 0 ? m_plan.steps.find(int(i)) : m_plan.steps.end();
                it != m_plan.steps.end()) {
                const Named &request = it->second.first;
                const int rc = it->second.second;
                const auto at = std::find_if(now.begin(), now.end(),
                                             [&](const auto &r) { return request.matches(r) && r.rc == rc; });
                refused = request.store && at != now.end();
                if (!request.store && at != now.end()) {
                    from = at - now.begin() + 1;
                    const auto thenat = std::find_if(then.begin(), then.end(),
                                                     [&](const auto &r) { return request.matches(r); });
                    thenfrom = thenat == then.end() ? then.size() : thenat - then.begin() + 1;
                    what = request.name() + " failing with " + std::to_string(rc);
                    failed += (failed.empty() ? "" : ", ") + what;
                }
            }
            if (what.empty())
                continue;
            const QList<Req> sends = storesin(now.mid(from));
            const QList<Req> sent = storesin(then.mid(thenfrom));
            // A sequence ends at a refused store: what it sent is the start of the whole one.
            if (refused && sends == sent.mid(0, sends.size()))
                continue;
            if (!sends.isEmpty() && sends != sent)
                problem(what + ": then " + m_steps[i].name() + " sends " + names(sends) +
                        " (everything read: " + names(sent) + ")");
        }
    }

    // A soft assert of the shared blocks (the recipes' checks of what a window shows live
    // beside the windows, and fail when their reads fail).
    static bool sharedassert(const QString &a)
    {
        static const QRegularExpression shared(QStringLiteral("/(platform|wire|core|display)/[^/]+$"));
        return shared.match(a).hasMatch();
    }

    // Stores are answered here, the store under test refused with its code.
    void stubstores()
    {
        for (const QString &key : sim::Dispatcher::handledKeys())
            demo.rec->answer(key, [stub = m_stub](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
                if (!isstore(r))
                    return std::nullopt;
                std::lock_guard lock(stub->mutex);
                return sim::LocalReply{stub->failing && stub->failing->matches(r) ? stub->rc : 0, {}};
            });
    }
    // From now on the request fails: a read at the collector (its text fault), a store here.
    void failing(const Named &request, int rc)
    {
        if (request.store) {
            std::lock_guard lock(m_stub->mutex);
            m_stub->failing = request;
            m_stub->rc = rc;
            return;
        }
        faulttext(request, rc);
    }
    void allread()
    {
        clearfault();
        std::lock_guard lock(m_stub->mutex);
        m_stub->failing.reset();
    }

    // Opens the class and walks its actions with the plan's failures; steps: the actions
    // (found in this opening when null).
    Walk walk(const Plan &plan, QList<Step> *found = nullptr)
    {
        m_plan = plan;
        // The console's own collector and server tables are put back after the walk, as the
        // server's state is: an action may delete or change the collector a window asks.
        struct Tables
        {
            tcolarr cols = colarr;
            tservarr servs = servarr;
            int col = currentcol, serv = servernum;
            ~Tables()
            {
                colarr = cols;
                servarr = servs;
                currentcol = col;
                servernum = serv;
            }
        } const tables;
        Walk out;
        if (plan.opening)
            failing(plan.opening->first, plan.opening->second);
        const qsizetype mark = sent();
        const qsizetype boxes = m_ui.count();
        qsizetype built = 0;
        QPointer<Tjform> w = open(&built);
        out.opening = since(mark);
        out.built = built - mark;
        out.opened = w;
        out.shown = seen(boxes, {w});
        if (!w) {
            allread();
            return out;
        }
        out.title = w->windowTitle();
        const QList<smoke::Choice> here = actions(w);
        if (found)
            *found = stepsof(here);
        m_ui.entries(true);
        const qsizetype asserted = asserts.failures().size();
        for (qsizetype i = 0; i < m_steps.size() && w; ++i) {
            Done d;
            if (!plan.walks(i)) {
                d.skipped = true;
                out.steps << d;
                continue;
            }
            if (const auto it = plan.steps.find(int(i)); it != plan.steps.end())
                failing(it->second.first, it->second.second);
            const qsizetype m = sent();
            const qsizetype b = m_ui.count();
            gengrid_f()->hide();
            const QStringList before = seen(b, {w});
            const std::map<const QLabel *, int> notices = noticecounts(w);
            smoke::selectfirstrows(w);
            const smoke::Choice *c = find(here, m_steps[i]);
            if (c && c->button && !c->button->isVisible())
                reveal(c->button);
            if (c && c->usable()) {
                c->choose();
                QCoreApplication::processEvents();
                testsupport::spinUntil([&] { return smoke::settled(w); });
                if (smoke::removesrow(m_steps[i].caption) && w) {
                    w->updatecontent();
                    testsupport::spinUntil([&] { return smoke::settled(w); });
                }
            }
            const QList<QWidget *> windows = withopened(w);
            for (const QString &t : seen(b, windows))
                if (!before.contains(t))
                    d.shown << t;
            // A notice line the action set tells what it says, also in the words it showed
            // before: a failure told again as an earlier one was told.
            for (const QString &t : renewed(windows, notices))
                if (!d.shown.contains(t))
                    d.shown << t;
            d.sent = since(m);
            out.steps << d;
            if (plan.steps.count(int(i)))
                allread();
            if (plan.opening)
                failing(plan.opening->first, plan.opening->second);
            closeopened(w);
        }
        m_ui.entries(false);
        out.asserts = asserts.failures().mid(asserted);
        allread();
        close(w);
        return out;
    }

    // The popup entries and list-block buttons the popup sweep chooses, then the window's other
    // buttons, but those that close it or show help.
    static QList<smoke::Choice> actions(Tjform *w)
    {
        static const QRegularExpression passive(
            QStringLiteral("^(Close|Cancel|Exit|Quit|Help|\\?|Print.*|Save to file.*|Update now)$"),
            QRegularExpression::CaseInsensitiveOption);
        QList<smoke::Choice> all = smoke::choices(w);
        for (QPushButton *b : w->findChildren<QPushButton *>()) {
            const QString caption = QString(b->text()).remove(u'&').trimmed();
            if (caption.isEmpty() || b->isCheckable() || passive.match(caption).hasMatch() ||
                std::any_of(all.begin(), all.end(), [&](const smoke::Choice &c) { return c.button.data() == b; }))
                continue;
            all.append({nullptr, b});
        }
        // OK may close the window: last, after the actions that take their row away.
        std::stable_partition(all.begin(), all.end(), [](const smoke::Choice &c) {
            return !smoke::removesrow(c.caption()) && !closes(c);
        });
        std::stable_partition(all.begin(), all.end(), [](const smoke::Choice &c) { return !closes(c); });
        return all;
    }
    static bool closes(const smoke::Choice &c)
    {
        const QString caption = QString(c.caption()).remove(u'&').trimmed();
        return c.button && (c.button->objectName() == u"okbut" || caption.compare(u"OK", Qt::CaseInsensitive) == 0);
    }
    // A button on a page that does not show (another tab) is shown first, as a user would.
    static void reveal(QWidget *control)
    {
        for (QWidget *child = control, *p = control->parentWidget(); p; child = p, p = p->parentWidget())
            if (auto *stack = qobject_cast<QStackedWidget *>(p)) {
                if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                    tabs->setCurrentWidget(child);
                else
                    stack->setCurrentWidget(child);
            }
    }
    static QList<Step> stepsof(const QList<smoke::Choice> &choices)
    {
        QList<Step> out;
        for (const smoke::Choice &c : choices) {
            const QString caption = QString(c.caption()).remove(u'&');
            const int nth = int(std::count_if(out.begin(), out.end(), [&](const Step &s) { return s.caption == caption; }));
            out.append({caption, nth, c.button ? c.button->objectName() : QString(), out.size()});
        }
        return out;
    }
    static const smoke::Choice *find(const QList<smoke::Choice> &choices, const Step &step)
    {
        int nth = 0;
        for (const smoke::Choice &c : choices)
            if (QString(c.caption()).remove(u'&') == step.caption && nth++ == step.nth)
                return &c;
        // A button whose caption says what it will do ("Define ..." or "Delete ...").
        if (step.index < choices.size() && !step.object.isEmpty() && choices[step.index].button &&
            choices[step.index].button->objectName() == step.object)
            return &choices[step.index];
        return nullptr;
    }

    QPointer<Tjform> open(qsizetype *built) { return openclass(m_cls, built); }
    void close(QPointer<Tjform> &w) { closeclass(m_cls, w); }

    struct StoreStub
    {
        std::mutex mutex;
        std::optional<Named> failing;
        int rc = 0;
    };
    korv::WindowClass m_cls;
    std::shared_ptr<StoreStub> m_stub = std::make_shared<StoreStub>();
    QList<Step> m_steps;
    std::vector<bool> m_afteropening;
    Plan m_plan;
};

// --- a server that finds nothing --------------------------------------------------------------

// Every query and select (kinds C and S) is answered as a server that found nothing answers it:
// return code 11 and its "no match" message as the reply's only row; stores are answered here
// (return code 0) without reaching the server. Each class is opened so; then it is opened with
// everything read and its popup entries and list buttons are chosen in turn on its first rows
// while the server finds nothing (dialogs shown until they have read), and it is built again.
// No list of the window, of a window an action opened or of the console's generic grid shows the
// message as a row (any row of any column, shown or not): the server found nothing. The message
// views of the consoles, which show what the server said, are no lists.
class NoMatch : public Sweep
{
public:
    explicit NoMatch(korv::WindowClass cls)
        : m_cls(std::move(cls))
    {
        m_sweep = "NoMatch";
    }

    void TestBody() override
    {
        if (!m_cls.numbered && !m_cls.smoke.open)
            GTEST_SKIP() << "no smoke recipe";
        answer();
        m_nomatch->store(true);
        QPointer<Tjform> w = openclass(m_cls);
        look("opening", {w});
        closeclass(m_cls, w);

        m_nomatch->store(false);
        w = openclass(m_cls);
        ASSERT_TRUE(w) << "did not open";
        m_nomatch->store(true);
        m_ui.entries(true);
        gengrid_f()->hide();
        for (const smoke::Choice &c : smoke::choices(w)) {
            if (!w)
                break;
            smoke::selectfirstrows(w);
            if (!c.usable())
                continue;
            const std::string what = '"' + QString(c.caption()).remove(u'&').toStdString() + '"';
            c.choose();
            QCoreApplication::processEvents();
            testsupport::spinUntil([&] { return smoke::settled(w); });
            look(what, withopened(w));
            closeopened(w);
        }
        m_ui.entries(false);
        if (w) {
            w->updatecontent();
            testsupport::spinUntil([&] { return smoke::settled(w); });
            look("built again", {w});
        }
        closeclass(m_cls, w);
        report(m_cls.name);
    }

private:
    void answer()
    {
        for (const QString &key : sim::Dispatcher::handledKeys())
            demo.rec->answer(
                key, [on = m_nomatch](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
                    if (isstore(r))
                        return sim::LocalReply{0, {}};
                    if (!on->load() || (r.key != u"C" && r.key != u"S"))
                        return std::nullopt;
                    const QString head = r.key == u"S" ? QStringLiteral("SELECT") : QStringLiteral("QUERY");
                    return sim::LocalReply{korv::kRcNoMatch,
                                           {{QStringLiteral("ANR2034E ") + head +
                                             QStringLiteral(": No match found using this criteria.")}}};
                });
    }

    // Every list of the windows (a view not hidden itself; one on another page counts) with a
    // cell that starts with the message.
    void look(const std::string &when, const QList<QWidget *> &windows)
    {
        for (QWidget *win : windows) {
            if (!win)
                continue;
            for (const QAbstractItemView *v : win->findChildren<QAbstractItemView *>()) {
                const QAbstractItemModel *m = v->model();
                if (v->isHidden() || !m || qobject_cast<const korv::MsgLineView *>(v))
                    continue;
                const QString text = messagein(*m, v->rootIndex());
                if (!text.isEmpty())
                    problem(when + ": " + win->objectName().toStdString() + " list " +
                            v->objectName().toStdString() + " shows \"" + text.left(60).toStdString() +
                            "\" as a row");
            }
        }
    }
    static QString messagein(const QAbstractItemModel &m, const QModelIndex &root)
    {
        for (int r = 0; r < std::min(m.rowCount(root), 50); ++r)
            for (int c = 0; c < m.columnCount(root); ++c)
                if (const QString t = m.index(r, c, root).data().toString();
                    t.startsWith(QStringLiteral("ANR2034E")))
                    return t;
        return {};
    }

    korv::WindowClass m_cls;
    std::shared_ptr<std::atomic<bool>> m_nomatch = std::make_shared<std::atomic<bool>>(false);
};

// --- dialogs ---------------------------------------------------------------------------------

class DialogReads : public Sweep
{
public:
    explicit DialogReads(korv::DialogClass cls)
        : m_cls(std::move(cls))
    {
        m_sweep = "DialogReads";
    }

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        QPointer<Tjform> owner;
        ASSERT_TRUE(openowner(recipe, owner));

        // Everything read: what the dialog reads until it is shown, what its OK stores.
        Run normal = run(owner);
        ASSERT_TRUE(normal.shown) << "the dialog did not show";
        const QList<Req> reads = normal.reads;
        const QList<Req> stores = normal.stores;

        m_cancel = true;
        const Run cancelled = run(owner);
        m_cancel = false;
        normalrunended();
        if (!cancelled.storetexts.isEmpty())
            problem("Cancel is not quiet: " + showing(cancelled.storetexts));

        int n = 0;
        const auto check = [&](const std::string &what, int rc, const Run &r) {
            if (r.hits == 0) {
                problem(what + ": not read again");
                return;
            }
            if (!told(r.texts, rc))
                problem(what + ": not told; shows " + showing(r.texts));
            for (const Req &s : r.stores)
                if (!stores.contains(s) && !(r.define && carriesshown(s, r.values, normal.values)))
                    problem(what + ": then OK stores " + s.name());
        };
        for (const Req &read : kinds(reads)) {
            const int rc = n++ % 2 ? 12 : 9999;
            fault(read, rc);
            check(read.name() + " failing with " + std::to_string(rc), rc, run(owner));
        }
        // Then each read alone, by its text, where its kind reads more than one (a kind that
        // reads one failed alone above).
        const QList<Named> alone = distinctnamed(normal.sent, false);
        for (const Named &read : alone) {
            if (std::count_if(alone.begin(), alone.end(), [&](const Named &o) { return o.key == read.key; }) < 2)
                continue;
            const int rc = n++ % 2 ? 12 : 9999;
            faulttext(read, rc);
            check(read.name() + " failing alone with " + std::to_string(rc), rc, run(owner));
        }
        // A select of an update dialog that finds no row (return code 11) was read: the dialog
        // says what it did not find, never that something could not be read, and OK stores
        // nothing it would not store once everything was found. What was not found leaves its
        // fields empty, and an empty field is left out of the command: OK may then store a
        // command of the normal stores with parameters left out, each one it carries carried
        // the same there.
        for (const Named &read : normal.update ? alone : QList<Named>()) {
            if (read.key != u"S")
                continue;
            faulttext(read, 11);
            const Run r = run(owner);
            if (r.hits == 0)
                continue;
            const std::string what = read.name() + " finding no row";
            for (const QString &t : r.texts)
                if (t.contains(QStringLiteral("could not be read"), Qt::CaseInsensitive)) {
                    problem(what + ": says \"" + t.simplified().left(100).toStdString() + '"');
                    break;
                }
            for (const Req &s : r.stores)
                if (std::none_of(stores.begin(), stores.end(), [&](const Req &n) { return leavesout(s, n); }))
                    problem(what + ": then OK stores " + s.name());
        }

        n = 0;
        for (const Req &store : kinds(stores)) {
            const int rc = n++ % 2 ? 12 : 3;
            const std::string what = store.name() + " refused with " + std::to_string(rc);
            m_refuse = store;
            m_refuserc = rc;
            const Run r = run(owner);
            m_refuse.reset();
            if (r.hits == 0)
                problem(what + ": not stored again");
            else if (!told(r.storetexts, rc))
                problem(what + ": not told; shows " + showing(r.storetexts));
        }
        report(m_cls.name);
        RecordProperty("reads", int(reads.size()));
        RecordProperty("stores", int(stores.size()));
    }

private:
    struct Run
    {
        bool shown = false;
        bool define = false; // a define dialog: it reads no current values
        bool update = false; // an update dialog: it reads the object's current values
        int hits = 0;
        QList<Req> reads, stores;
        QList<sim::RecordedRequest> sent; // until the dialog had read
        QStringList texts;      // what was seen once the dialog had read
        QStringList storetexts; // what was seen after OK
        std::map<QString, QString> values; // the texts of the fields the user could change, at OK
    };

    // True when command is normal with parameters left out: the same request, the same
    // positional words, and each of its parameters in normal with the same value, in order.
    static bool leavesout(const Req &command, const Req &normal)
    {
        if (command == normal)
            return true;
        if (command.key != normal.key || command.server != normal.server || command.p2 != normal.p2 ||
            command.p3 != normal.p3 || command.p4 != normal.p4)
            return false;
        const sim::ParsedCommand c = sim::ParsedCommand::parse(command.p1);
        const sim::ParsedCommand n = sim::ParsedCommand::parse(normal.p1);
        if (c.words != n.words)
            return false;
        qsizetype at = 0;
        for (const auto &p : c.params) {
            while (at < n.params.size() && n.params[at] != p)
                ++at;
            if (at++ == n.params.size())
                return false;
        }
        return true;
    }

    // The texts of the line edits and drop-downs of dlg the user can change, by name.
    static std::map<QString, QString> shownvalues(const Teditform *dlg)
    {
        std::map<QString, QString> out;
        for (QWidget *ctl : dlg->boundcontrols()) {
            if (!ctl || !ctl->isEnabled() || ctl->isHidden())
                continue;
            const korv::EditValue v = dlg->editvalue(ctl);
            if (v.kind != korv::EditKind::Other)
                out[v.name] = v.text.trimmed();
        }
        return out;
    }
    // A define dialog's command after a failed read: every value shown is in it, and no field
    // that held a value once everything was read is empty now.
    static bool carriesshown(const Req &command, const std::map<QString, QString> &now,
                             const std::map<QString, QString> &normal)
    {
        for (const auto &[name, value] : normal)
            if (const auto it = now.find(name); !value.isEmpty() && (it == now.end() || it->second.isEmpty()))
                return false;
        return std::all_of(now.begin(), now.end(), [&](const auto &v) {
            return v.second.isEmpty() || command.p1.contains(v.second, Qt::CaseInsensitive);
        });
    }

    // Creates and runs the dialog: once shown with its values read, the recipe's values are
    // typed and OK pressed when enabled.
    Run run(Tjform *owner)
    {
        Run out;
        const SmokeRecipe &recipe = m_cls.smoke;
        Teditform *dlg = m_cls.create(owner);
        if (!dlg)
            return out;
        const qsizetype mark = sent();
        const qsizetype boxes = m_ui.count();
        m_ui.answers(recipe.dialogs);
        m_ui.drive([&](QDialog *d) {
            if (d != dlg || !dlg->formshown())
                return false;
            out.shown = true;
            out.reads = distinct(mark, false);
            out.sent = since(mark);
            // Told in the dialog: a notice in the window behind it is not seen.
            out.texts = seen(boxes, {d});
            if (m_refuse)
                fault(*m_refuse, m_refuserc, true);
            const qsizetype pressed = sent();
            const qsizetype okboxes = m_ui.count();
            if (m_cancel) {
                auto *cancel = d->findChild<QAbstractButton *>(QStringLiteral("cancelbut"));
                if (cancel && cancel->isEnabled())
                    cancel->click();
                else
                    d->reject();
                QCoreApplication::processEvents();
                out.storetexts = m_ui.shown(okboxes);
                return true;
            }
            // As a user would: a value the dialog cannot take (a choice its failed read left
            // out) is left as it is.
            for (const auto &[name, value] : recipe.values)
                if (QWidget *ctl = d->findChild<QWidget *>(name))
                    smoke::setcontrol(ctl, value);
            out.values = shownvalues(dlg);
            const auto *block = qobject_cast<const Tblockform *>(dlg);
            out.define = block && !block->spec().update;
            out.update = block && block->spec().update;
            if (auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("okbut")); ok && ok->isEnabled()) {
                ok->click();
                QCoreApplication::processEvents();
            }
            out.stores = distinct(pressed, true);
            out.storetexts = seen(okboxes, {d, owner});
            return true;
        });
        rundialog(dlg, recipe.t1, recipe.t2, recipe.t3);
        m_ui.drive(nullptr);
        m_ui.answers({});
        if (!out.shown)
            out.texts = seen(boxes, {owner});
        out.hits = hits();
        clearfault();
        flushdeletes();
        genlog_f()->hide();
        genlog_f()->clearlines();
        return out;
    }

    korv::DialogClass m_cls;
    std::optional<Req> m_refuse;
    int m_refuserc = 0;
    bool m_cancel = false;
};

void registersweep()
{
    for (const korv::WindowClass &cls : korv::windowclasses())
        ::testing::RegisterTest("FailSweep/WindowReads", ("ToldAndNothingStored/" + cls.name.toStdString()).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new WindowReads(cls); });
    for (const korv::WindowClass &cls : korv::windowclasses())
        ::testing::RegisterTest("FailSweep/OneRequest", ("ToldAndNothingBuiltFromIt/" + cls.name.toStdString()).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new OneRequest(cls); });
    for (const korv::WindowClass &cls : korv::windowclasses())
        ::testing::RegisterTest("FailSweep/NoMatch", ("NoMessageAsARow/" + cls.name.toStdString()).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new NoMatch(cls); });
    for (const korv::DialogClass &cls : korv::dialogclasses())
        ::testing::RegisterTest("FailSweep/DialogReads", ("ToldAndNothingStored/" + cls.name.toStdString()).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new DialogReads(cls); });
}

const bool registered = testsupport::addtestregistration(registersweep);

} // namespace

// Failed reads and refused stores over every registered window, detail view and dialog class,
// against the simulated collector with its demo data. Each class is opened once as its smoke
// recipe opens it, the requests it sends are recorded, and it is opened again once per kind of
// read (request key) with the reads of that kind failing (return code 9999 or 12, in turn) and
// once per kind of store with those stores refused (3 or 12, in turn):
//
//   FailSweep/WindowReads.ToldAndNothingStored/<class>
//   FailSweep/DialogReads.ToldAndNothingStored/<class>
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
// A dialog the user cancels once it has read stays quiet: no box after the cancel.
#include "tests/smoke/smokefixture.h"

#include "core/dialogblock.h"
#include "core/genlog.h"
#include "core/hintdisp.h"
#include "core/waitframe.h"
#include "wire/fanout.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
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
        m_shown.append(caption + QStringLiteral(": ") + prompt);
        return std::nullopt;
    }
    plat::Answer modalDialog(const QString &caption, const QString &text,
                             const std::function<plat::Answer()> &run) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_shown.append(caption + QStringLiteral(": ") + text);
        }
        if (!m_act)
            return plat::Answer::Cancel;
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

    QPointer<QDialog> driven;

private:
    mutable std::mutex m_mutex;
    QStringList m_shown;
    QList<plat::Answer> m_answers;
    std::function<bool(QDialog *)> m_act;
};

class Sweep : public Smoke
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Smoke::SetUp());
        plat::setUi(&m_ui);
        // A dialog run with exec() of its own (a file picker) is closed: the sweep answers none.
        m_watch.setInterval(20);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (d && d != m_ui.driven && !qobject_cast<Teditform *>(d)) {
                m_ui.note(QStringLiteral("(closed) ") + d->windowTitle());
                d->reject();
            }
        });
        m_watch.start();
    }

    void TearDown() override
    {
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
    void clearfault()
    {
        if (!m_faultkey.isEmpty())
            demo.rec->answer(m_faultkey, [](const sim::RecordedRequest &) { return std::nullopt; });
        m_faultkey.clear();
    }
    int hits() const { return m_hits ? m_hits->load() : 0; }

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
        for (QWidget *w : windows) {
            if (!w)
                continue;
            // A first build that could not read shows "(not read)" where a caption shows the
            // time of the data.
            out << w->windowTitle();
            for (const QLabel *l : w->findChildren<QLabel *>())
                if (l->isVisible())
                    out << l->text();
            for (const QPlainTextEdit *e : w->findChildren<QPlainTextEdit *>())
                if (e->isVisible())
                    out << e->toPlainText().left(20000);
            for (const QTextEdit *e : w->findChildren<QTextEdit *>())
                if (e->isVisible())
                    out << e->toPlainText().left(20000);
            // The help panel has no meta-object of its own: found among the frames.
            for (const QFrame *f : w->findChildren<QFrame *>())
                if (const auto *panel = dynamic_cast<const Thintdisp_f *>(f); panel && panel->isVisible())
                    out << panel->mytxt.left(20000);
        }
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

    // Collects what a class does wrong; fails the test at the end unless the class is in the
    // expected failure list.
    void problem(const std::string &text) { m_problems.push_back(text); }
    void report(const QString &cls)
    {
        std::string all;
        for (const std::string &p : m_problems)
            all += "\n  " + p;
        if (m_problems.empty())
            return;
        if (expectedfailures().count(cls)) {
            RecordProperty("expected_failures", all);
            std::cout << "[ expected ] " << cls.toStdString() << ":" << all << "\n";
            return;
        }
        ADD_FAILURE() << cls.toStdString() << ":" << all;
    }

    SweepUi m_ui;
    QTimer m_watch;
    QString m_faultkey;
    std::shared_ptr<std::atomic<int>> m_hits;
    std::vector<std::string> m_problems;
    QStringList m_normalasserts;
};

// --- windows and detail views ------------------------------------------------------------------

class WindowReads : public Sweep
{
public:
    explicit WindowReads(korv::WindowClass cls)
        : m_cls(std::move(cls))
    {}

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
    // Opens the class as its recipe says, for its server; built: the requests sent until its
    // first build ended, before the recipe's own steps in it.
    QPointer<Tjform> open(qsizetype *built = nullptr)
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        m_ui.answers(recipe.dialogs);
        QPointer<Tjform> w;
        if (m_cls.numbered) {
            if (recipe.level > 0)
                for (int s = 0; s < tservrow::count; ++s)
                    for (const int col : {0, -1})
                        if (tservrec &r = servarr.row(col)[s];
                            r.inuse() && r.con(tservrec::conName) == recipe.server)
                            r.setTsmvers(recipe.level);
            // A window may give up opening when its reads fail: no failure of the fixture's.
            const int slot = nav->startwindow(smoke::recipenumber(m_cls), recipe.server, QString(), -1);
            if (slot > 0)
                w = nav->openwindows[size_t(slot)].window;
        } else {
            w = recipe.open(nav.get());
        }
        if (built)
            *built = sent();
        if (w && recipe.drive)
            recipe.drive(w);
        if (w)
            w->show();
        QCoreApplication::processEvents();
        m_ui.answers({});
        return w;
    }

    void close(QPointer<Tjform> &w)
    {
        if (w)
            w->close();
        for (Tjform *f : nav->openforms())
            f->close();
        testsupport::spinUntil([&] {
            flushdeletes();
            return w.isNull() || !w->isVisible();
        });
        if (w && !m_cls.numbered)
            delete w.data();
        for (Tjform *f : nav->openforms())
            delete f;
        flushdeletes();
        genlog_f()->hide();
        genlog_f()->clearlines();
    }

    korv::WindowClass m_cls;
};

// --- dialogs ---------------------------------------------------------------------------------

class DialogReads : public Sweep
{
public:
    explicit DialogReads(korv::DialogClass cls)
        : m_cls(std::move(cls))
    {}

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
        for (const Req &read : kinds(reads)) {
            const int rc = n++ % 2 ? 12 : 9999;
            const std::string what = read.name() + " failing with " + std::to_string(rc);
            fault(read, rc);
            const Run r = run(owner);
            if (r.hits == 0) {
                problem(what + ": not read again");
                continue;
            }
            if (!told(r.texts, rc))
                problem(what + ": not told; shows " + showing(r.texts));
            for (const Req &s : r.stores)
                if (!stores.contains(s) && !(r.define && carriesshown(s, r.values, normal.values)))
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
        int hits = 0;
        QList<Req> reads, stores;
        QStringList texts;      // what was seen once the dialog had read
        QStringList storetexts; // what was seen after OK
        std::map<QString, QString> values; // the texts of the fields the user could change, at OK
    };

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
            out.texts = seen(boxes, {d, owner});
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
    for (const korv::DialogClass &cls : korv::dialogclasses())
        ::testing::RegisterTest("FailSweep/DialogReads", ("ToldAndNothingStored/" + cls.name.toStdString()).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new DialogReads(cls); });
}

const bool registered = testsupport::addtestregistration(registersweep);

} // namespace

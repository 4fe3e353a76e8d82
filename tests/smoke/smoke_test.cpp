// Smoke tests over every window and dialog class the console registers: the list of tests is
// made from the registry when the program starts, one test per class and its smoke recipe
// (core/registry.h), so that a class added with its recipe is tested with nothing else to do.
//
//   Smoke/WindowOpens.ForOneServer/<class>    opened for one server; then each of its popup
//                                              entries and list buttons, chosen on its first
//                                              row, sends only what the server knows
//   Smoke/WindowOpens.ForAllServers/<class>   opened for all servers that answer (cross-capable)
//   Smoke/DialogOks.WithItsValues/<class>     filled with its values and ended with OK; its help
//                                              panel's query and OK's commands answered 0
//
// Each runs the console logged on to the simulated collector with its demo data, fails on a
// dialog the recipe does not expect and on a soft assert.
#include "tests/smoke/entries.h"
#include "tests/smoke/smokefixture.h"

#include "core/handlerc.h"
#include "display/detrules.h"
#include "display/gridmodel.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/rowcmd.h"
#include "sim/collector/demo.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

using korv::SmokeRecipe;
using smoke::Choice;
using smoke::recipenumber;
using smoke::removesrow;
using smoke::selectfirstrows;
using smoke::settled;
using smoke::setcontrol;
using smoke::Smoke;

namespace {

// The UI port while popup entries are chosen: answers every box Yes (or OK), gives no text to an
// input query and shows each modal dialog until it has read its values, then cancels it; a
// window shown modally with an event loop of its own (not through the port) is closed the same
// way. A dialog opened through the port from inside a dialog is cancelled without being shown.
class EntryUi final : public plat::UiPort
{
public:
    EntryUi()
    {
        plat::setUi(this);
        m_guard.setInterval(0);
        QObject::connect(&m_guard, &QTimer::timeout, [this] { closemodal(); });
        m_guard.start();
    }
    ~EntryUi() override { plat::setUi(m_before); }
    EntryUi(const EntryUi &) = delete;
    EntryUi &operator=(const EntryUi &) = delete;

    plat::Answer messageBox(const QString &caption, const QString &text, plat::Buttons buttons) override
    {
        // A question is always captioned; a plain notice may go without where the design says so.
        EXPECT_TRUE(buttons == plat::Buttons::Ok || !caption.trimmed().isEmpty())
            << "a question without a caption: " << text.toStdString();
        return buttons == plat::Buttons::YesNo || buttons == plat::Buttons::YesNoCancel ? plat::Answer::Yes
                                                                                        : plat::Answer::Ok;
    }
    std::optional<QString> inputQuery(const QString &caption, const QString &prompt, const QString &,
                                      bool) override
    {
        EXPECT_FALSE(caption.trimmed().isEmpty()) << "a query without a caption: " << prompt.toStdString();
        return std::nullopt;
    }
    plat::Answer modalDialog(const QString &, const QString &,
                             const std::function<plat::Answer()> &run) override
    {
        if (m_depth > 0)
            return plat::Answer::Cancel;
        ++m_depth;
        const plat::Answer a = run();
        --m_depth;
        return a;
    }

private:
    // An update dialog reads its values once shown: it gets some turns of the loop for that.
    void closemodal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            m_turns = 0;
            return;
        }
        auto *edit = qobject_cast<Teditform *>(modal);
        if (edit && !edit->formshown() && m_turns++ < 200)
            return;
        m_turns = 0;
        if (auto *dlg = qobject_cast<QDialog *>(modal))
            dlg->reject();
        else
            modal->close();
    }

    plat::UiPort *m_before = &plat::ui();
    QTimer m_guard;
    int m_depth = 0;
    int m_turns = 0;
};

// Chooses each popup entry and list-block button of the window in turn on its first rows,
// questions answered Yes, the dialogs they open shown until they have read their values, then
// cancelled; the windows they opened are closed again. What they sent is what the server knows,
// in the form it takes: no ISP command unknown to it or malformed for it (return codes 2 and 3;
// it may still refuse one for the object's state, 4 and up, or find nothing, 11), no help
// panel's query (X/B) it cannot run (a query of something the first row lacks, as the space
// trigger of a pool that has none, finds nothing: 11), no select it cannot run (3).
void chooseentries(const QPointer<Tjform> &w, testsupport::DemoConsole &demo, Tnavigator_f &nav)
{
    const QList<Choice> all = smoke::choices(w);
    const qsizetype sent = demo.rec->requests().size();
    {
        EntryUi entryui;
        for (const Choice &c : all) {
            if (!w)
                break;
            selectfirstrows(w);
            if (!c.usable())
                continue;
            const QString caption = c.caption();
            c.choose();
            QCoreApplication::processEvents();
            EXPECT_TRUE(testsupport::spinUntil([&] { return settled(w); }))
                << caption.toStdString() << " did not end";
            // The next removal acts on the row that is first now.
            if (removesrow(caption) && w) {
                w->updatecontent();
                EXPECT_TRUE(testsupport::spinUntil([&] { return settled(w); }));
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    for (Tjform *other : nav.openforms())
        if (other != w)
            delete other;
    for (const sim::RecordedRequest &r : demo.rec->requests().mid(sent)) {
        if (r.key == u'C' || r.key == u'F' || r.key == u'M') {
            EXPECT_NE(r.rc, 2) << "popup entry, unknown to the server: " << r.p1.toStdString();
            EXPECT_NE(r.rc, 3) << "popup entry, malformed for the server: " << r.p1.toStdString();
        } else if (r.key == u"X/B") {
            EXPECT_TRUE(r.rc == 0 || r.rc == 11)
                << "popup entry, help panel: " << r.p2.toStdString() << " rc " << r.rc;
        } else if (r.key == u'S') {
            EXPECT_NE(r.rc, 3) << "popup entry, select: " << r.p1.toStdString();
        }
    }
}

// Every column drawn with an info icon has the detail rule its click opens, on a frame whose
// clicks reach the window.
void checkinfoicons(Tjform *w)
{
    auto *t = qobject_cast<Tjtform *>(w);
    if (!t)
        return;
    for (Theadgrid_f *hg : t->findChildren<Theadgrid_f *>()) {
        const bool reaches = std::find(t->hgframes.begin(), t->hgframes.end(), hg) != t->hgframes.end();
        for (int c = 0; c < hg->columncount(); ++c) {
            if (!korv::splitformatcode(hg->model->columncode(c)).info || hg->localgrid->isColumnHidden(c))
                continue;
            const bool rule = korv::finddetrule(w->winnum(), hg->tag, c, false) ||
                              korv::finddetrule(w->winnum(), hg->tag, c, true);
            EXPECT_TRUE(reaches && rule) << "column \"" << hg->column(c).text.toStdString() << "\" of frame "
                                         << hg->tag << " has an info icon that opens nothing";
        }
    }
}

// A drop-down of the window's own that chooses among the collector's servers: the server chosen
// is the one the window's requests go to, and its caption names it.
void checkserverchoice(const QPointer<Tjform> &w)
{
    QStringList servers;
    for (int s = 0; s < tservrow::count; ++s)
        if (const tservrec &r = servarr.row(-1)[s]; r.inuse())
            servers << r.con(tservrec::conName).toUpper();
    // Another server of the demo that answers.
    const QString next = QStringLiteral("PROD02");
    for (QComboBox *box : w->findChildren<QComboBox *>()) {
        int named = 0, other = -1;
        for (int i = 0; i < box->count(); ++i) {
            const QString text = box->itemText(i).trimmed().toUpper();
            named += servers.contains(text);
            if (text == next && next.compare(w->mytserv(), Qt::CaseInsensitive) != 0)
                other = i;
        }
        if (named < 2 || other < 0 || !box->isVisible())
            continue;
        const QString chosen = box->itemText(other).trimmed();
        box->setCurrentIndex(other);
        Q_EMIT box->activated(other);
        EXPECT_TRUE(testsupport::spinUntil([&] { return !w || !w->busy(); }));
        if (!w || w->mytserv().compare(chosen, Qt::CaseInsensitive) != 0)
            continue;
        if (!korv::consolewide(w->winnum())) {
            EXPECT_TRUE(w->windowTitle().startsWith(w->mytserv() + QStringLiteral(" : ")))
                << box->objectName().toStdString() << " chose " << chosen.toStdString() << ", the caption is "
                << w->windowTitle().toStdString();
        }
    }
}

class WindowOpens : public Smoke
{
public:
    WindowOpens(korv::WindowClass cls, bool allservers)
        : m_cls(std::move(cls))
        , m_all(allservers)
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        if (!m_cls.numbered && !recipe.open)
            GTEST_SKIP() << "no smoke recipe";
        QPointer<Tjform> w = openrecipe(m_cls, m_all);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->crossmode, m_all);
        checkdialogs(recipe);
        EXPECT_FALSE(w->busy()) << "the build did not end";
        if (recipe.drive)
            recipe.drive(w);

        // The demo data has rows for every list.
        if (auto *t = qobject_cast<Tjtform *>(w.data())) {
            for (size_t i = 0; i < t->hgframes.size(); ++i) {
                EXPECT_GT(t->hgframes[i]->rowcount(), 0) << "header-grid frame " << i;
            }
        }
        checkinfoicons(w);
        // Its popup entries, once, for one server; then its own choice of a server.
        if (!m_all) {
            chooseentries(w, demo, *nav);
            if (w)
                checkserverchoice(w);
        }
        ASSERT_TRUE(w) << "a popup entry closed the window";

        // Closed, it is gone with its slot and leaves nothing running.
        w->close();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            flushdeletes();
            return w.isNull();
        })) << "the window did not close";
        EXPECT_TRUE(nav->openforms().isEmpty());
        EXPECT_EQ(korv::pendinghandlerc(), 0);
    }

private:
    korv::WindowClass m_cls;
    bool m_all;
};

class DialogOks : public Smoke
{
public:
    explicit DialogOks(korv::DialogClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        QPointer<Tjform> owner;
        ASSERT_TRUE(openowner(recipe, owner));

        Teditform *dlg = m_cls.create(owner);
        ASSERT_NE(dlg, nullptr);
        const qsizetype sent = demo.rec->requests().size();
        expectdialogs(recipe);
        bool pressed = false;
        driving.drive(QString(), [&](QDialog *d) {
            if (pressed)
                return true;
            // Update dialogs read their values and fill their lists once shown.
            if (d != dlg || !dlg->formshown())
                return false;
            pressed = true;
            fillvalues(d, recipe);
            auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("okbut"));
            EXPECT_TRUE(ok && ok->isEnabled()) << "no enabled okbut";
            if (ok)
                ok->click();
            return true;
        });
        const int result = rundialog(dlg, recipe.t1, recipe.t2, recipe.t3);
        EXPECT_EQ(driving.pending(), 0) << "the dialog did not run";
        EXPECT_EQ(result, recipe.staysopen ? kDialogCancel : kDialogOk);
        checkdialogs(recipe);

        // What the dialog sent was accepted: the help panel's fill (X/B, the object's detailed
        // query) found its object, and every ISP command and every upload of OK answered 0.
        const QList<sim::RecordedRequest> requests = demo.rec->requests().mid(sent);
        int commands = 0;
        for (const sim::RecordedRequest &r : requests) {
            const bool command = r.key == u'C' || r.key == u'F' || r.key == u'M';
            if (r.key == u"X/B") {
                EXPECT_EQ(r.rc, 0) << "help panel: " << r.p2.toStdString();
                continue;
            }
            if (!command && !r.key.startsWith(u'Z'))
                continue;
            commands += command;
            EXPECT_EQ(r.rc, 0) << r.key.toStdString() << " " << r.p1.toStdString();
        }
        if (!recipe.savesonly) {
            EXPECT_GT(commands, 0) << "OK sent no command";
        }
    }

private:
    korv::DialogClass m_cls;
};

void registersmoketests()
{
    for (const korv::WindowClass &cls : korv::windowclasses()) {
        const std::string name = cls.name.toStdString();
        ::testing::RegisterTest("Smoke/WindowOpens", ("ForOneServer/" + name).c_str(), nullptr, nullptr,
                                __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new WindowOpens(cls, false); });
        if (cls.numbered && korv::formdescriptor(recipenumber(cls)).cross)
            ::testing::RegisterTest("Smoke/WindowOpens", ("ForAllServers/" + name).c_str(), nullptr, nullptr,
                                    __FILE__, __LINE__,
                                    [cls]() -> Smoke * { return new WindowOpens(cls, true); });
    }
    for (const korv::DialogClass &cls : korv::dialogclasses()) {
        const std::string name = cls.name.toStdString();
        ::testing::RegisterTest("Smoke/DialogOks", ("WithItsValues/" + name).c_str(), nullptr, nullptr,
                                __FILE__, __LINE__, [cls]() -> Smoke * { return new DialogOks(cls); });
    }
}

const bool registered = testsupport::addtestregistration(registersmoketests);

} // namespace

// The popup entries of every registered list window, against the simulated collector: the
// window opened for its recipe's server with its first row selected, each entry of its popup
// menus is chosen in turn, questions answered Yes, the dialogs an entry opens shown until they
// have read what they show, then cancelled. Whatever an entry sends is a request the simulated
// collector knows and answers in the form the console reads:
// - an ISP command (C, F, M) is never unknown to the server nor malformed for it (ANR2000E,
//   ANR2004E, ANR2020E: return codes 2 and 3); the server may still refuse it for the object's
//   state (a volume with data, an object in use);
// - a dialog's help panel (X/B, the object's detailed query) finds its object;
// - a select is never one the server cannot run (return code 3).
//
//   Smoke/PopupEntries.OnTheFirstRow/<class>
#include "tests/smoke/smokefixture.h"

#include <QMenu>
#include <QTimer>

using korv::SmokeRecipe;
using smoke::recipenumber;
using smoke::Smoke;

namespace {

// Answers every box Yes (or OK), gives no text to an input query and shows each modal dialog
// until it has read its values, then cancels it (also one that does not go through the port); a
// dialog opened through the port from inside a dialog is cancelled without being shown.
class SweepUi final : public plat::UiPort
{
public:
    SweepUi()
    {
        plat::setUi(this);
        m_guard.setInterval(0);
        QObject::connect(&m_guard, &QTimer::timeout, [this] { closemodal(); });
        m_guard.start();
    }
    ~SweepUi() override { plat::setUi(m_before); }

    plat::Answer messageBox(const QString &caption, const QString &text, plat::Buttons buttons) override
    {
        boxes << caption + QStringLiteral(": ") + text;
        return buttons == plat::Buttons::YesNo || buttons == plat::Buttons::YesNoCancel ? plat::Answer::Yes
                                                                                        : plat::Answer::Ok;
    }
    std::optional<QString> inputQuery(const QString &, const QString &, const QString &, bool) override
    {
        return std::nullopt;
    }
    plat::Answer modalDialog(const QString &caption, const QString &, const std::function<plat::Answer()> &run) override
    {
        if (m_depth > 0)
            return plat::Answer::Cancel;
        dialogs << caption;
        ++m_depth;
        const plat::Answer a = run();
        --m_depth;
        return a;
    }

    QStringList boxes;
    QStringList dialogs;

private:
    // An update dialog reads its values once shown: it gets some turns of the loop for that.
    void closemodal()
    {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) {
            m_turns = 0;
            return;
        }
        auto *edit = qobject_cast<Teditform *>(dlg);
        if (edit && !edit->formshown() && m_turns++ < 200)
            return;
        m_turns = 0;
        dlg->reject();
    }

    plat::UiPort *m_before = &plat::ui();
    QTimer m_guard;
    int m_depth = 0;
    int m_turns = 0;
};

// Entries every list window shares, which send nothing to the server or only read the window
// again.
bool sharedentry(const QString &text)
{
    static const QStringList shared = {QStringLiteral("Print"), QStringLiteral("Save to file"),
                                       QStringLiteral("Update now"),
                                       QStringLiteral("Export row or column to clipboard")};
    return shared.contains(QString(text).remove(u'&'));
}

class PopupEntries : public Smoke
{
public:
    explicit PopupEntries(korv::WindowClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        QPointer<Tjform> w = openrecipe(m_cls);
        ASSERT_TRUE(w);
        checkdialogs(m_cls.smoke);
        if (m_cls.smoke.drive)
            m_cls.smoke.drive(w);
        auto *t = qobject_cast<Tjtform *>(w.data());
        if (t && !t->hgframes.empty() && t->hgframes.front()->rowcount() > 0)
            t->hgframes.front()->selectrow(0);

        QList<QAction *> entries;
        for (QMenu *menu : w->findChildren<QMenu *>())
            for (QAction *a : menu->actions())
                if (!a->isSeparator() && !a->menu() && !sharedentry(a->text()) && !entries.contains(a))
                    entries << a;
        if (entries.isEmpty())
            GTEST_SKIP() << "no popup entries";

        const qsizetype sent = demo.rec->requests().size();
        SweepUi sweep;
        int chosen = 0;
        for (const QPointer<QAction> a : entries) {
            if (!w || !a || !a->isEnabled())
                continue;
            SCOPED_TRACE(a->text().toStdString());
            a->trigger();
            ++chosen;
            flushdeletes();
        }
        RecordProperty("entries", chosen);

        for (const sim::RecordedRequest &r : demo.rec->requests().mid(sent)) {
            const bool command = r.key == u'C' || r.key == u'F' || r.key == u'M';
            if (command) {
                EXPECT_NE(r.rc, 2) << "unknown to the server: " << r.p1.toStdString();
                EXPECT_NE(r.rc, 3) << "malformed for the server: " << r.p1.toStdString();
            } else if (r.key == u"X/B") {
                EXPECT_EQ(r.rc, 0) << "help panel: " << r.p2.toStdString();
            } else if (r.key == u'S') {
                EXPECT_NE(r.rc, 3) << "select: " << r.p1.toStdString();
            }
        }
    }

private:
    korv::WindowClass m_cls;
};

void registerpopuptests()
{
    for (const korv::WindowClass &cls : korv::windowclasses()) {
        if (!cls.numbered && !cls.smoke.open)
            continue;
        ::testing::RegisterTest("Smoke/PopupEntries", ("OnTheFirstRow/" + cls.name.toStdString()).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new PopupEntries(cls); });
    }
}

const bool popupsregistered = testsupport::addtestregistration(registerpopuptests);

} // namespace

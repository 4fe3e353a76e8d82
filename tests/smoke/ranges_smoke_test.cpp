// The value checks of every registered dialog built from a control table, driven through the
// smoke machinery: the dialog is opened as its smoke recipe says and filled with the recipe's
// values, then each control whose table row gives a kind, a range or a required value gets a
// value outside it in turn and OK is pressed. Each must be refused with an error naming the
// field, nothing sent, the field focused and its text as typed.
//
//   Smoke/DialogRanges.Refused/<class>
#include "core/dialogblock.h"
#include "core/flatbutton.h"
#include "tests/smoke/smokefixture.h"

#include <QTabWidget>

using korv::Ctl;
using korv::DialogControl;
using korv::SmokeRecipe;
using korv::Val;
using smoke::Smoke;

namespace {

// Values outside what a row takes; empty when the row checks nothing.
QStringList badvalues(const DialogControl &c)
{
    QStringList out;
    switch (c.val) {
    case Val::Any:
        break;
    case Val::Number:
        out << QString::number(c.hi + 1) << QString::number(c.lo - 1) << QStringLiteral("12x");
        break;
    case Val::TimeOfDay:
        out << QStringLiteral("25:99:00") << QStringLiteral("12:60");
        break;
    case Val::CalendarDate:
        out << QStringLiteral("02/30/2026") << QStringLiteral("13/01/2026");
        break;
    }
    if (c.required)
        out << QString();
    const QStringList words = korv::tableitems(c.words);
    out.removeIf([&](const QString &v) { return words.contains(v, Qt::CaseInsensitive); });
    return out;
}

// The control's text as the user sees it.
QString shown(QWidget *ctl)
{
    if (auto *e = qobject_cast<QLineEdit *>(ctl))
        return e->text();
    if (auto *cb = qobject_cast<QComboBox *>(ctl))
        return cb->currentText();
    return {};
}

void put(QWidget *ctl, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(ctl))
        e->setText(text);
    else if (auto *cb = qobject_cast<QComboBox *>(ctl)) {
        if (cb->isEditable())
            cb->setEditText(text);
        else
            cb->setCurrentIndex(cb->findText(text, Qt::MatchFixedString));
    }
}

int commandssince(const testsupport::DemoConsole &demo, qsizetype from)
{
    int n = 0;
    for (const sim::RecordedRequest &r : demo.rec->requests().mid(from))
        n += r.key == u'C' || r.key == u'F' || r.key == u'M' || r.key.startsWith(u'Z');
    return n;
}

class DialogRanges : public Smoke
{
public:
    explicit DialogRanges(korv::DialogClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        QPointer<Tjform> owner;
        ASSERT_TRUE(openowner(recipe, owner));
        Teditform *created = m_cls.create(owner);
        ASSERT_NE(created, nullptr);
        auto *dlg = qobject_cast<Tblockform *>(created);
        if (!dlg) {
            delete created;
            GTEST_SKIP() << "not built from a control table";
        }
        const std::span<const DialogControl> rows = dlg->spec().controls;
        if (std::none_of(rows.begin(), rows.end(),
                         [](const DialogControl &c) { return !badvalues(c).isEmpty(); })) {
            delete dlg;
            GTEST_SKIP() << "no value checks in its table";
        }

        int driven = 0;
        bool done = false;
        driving.drive(QString(), [&](QDialog *d) {
            if (done)
                return true;
            if (d != dlg || !dlg->formshown())
                return false;
            done = true;
            fillvalues(d, recipe);
            for (const DialogControl &c : rows) {
                QWidget *ctl = dlg->control(c.name);
                if (!ctl || !ctl->isEnabled() || ctl->isHidden())
                    continue; // not sent on this server or in this state
                const QString good = shown(ctl);
                for (const QString &bad : badvalues(c)) {
                    SCOPED_TRACE(std::string(c.name) + " = '" + bad.toStdString() + "'");
                    put(ctl, bad);
                    if (shown(ctl) != bad)
                        continue; // the control cannot hold it (a list without an empty item)
                    ++driven;
                    const qsizetype sent = demo.rec->requests().size();
                    const int boxes = ui.count();
                    ui.answer(plat::Answer::Ok);
                    dlg->okbut->click();
                    if (ui.count() != boxes + 1) {
                        ADD_FAILURE() << "not refused";
                        return true;
                    }
                    const testsupport::ShownDialog box = ui.shown().back();
                    EXPECT_EQ(box.caption.toStdString(), "Error");
                    EXPECT_TRUE(box.text.contains(korv::fieldname(c))) << box.text.toStdString();
                    EXPECT_EQ(commandssince(demo, sent), 0) << "sent although refused";
                    EXPECT_TRUE(dlg->isVisible()) << "closed although refused";
                    EXPECT_EQ(shown(ctl).toStdString(), bad.toStdString()) << "the input was not kept";
                    QWidget *focus = dlg->focusWidget();
                    EXPECT_TRUE(focus && (focus == ctl || ctl->isAncestorOf(focus)))
                        << "focus on " << (focus ? focus->objectName().toStdString() : "nothing");
                    if (dlg->pages && dlg->pages->isAncestorOf(ctl)) {
                        EXPECT_TRUE(dlg->pages->currentWidget()->isAncestorOf(ctl))
                            << "its page is not shown";
                    }
                }
                put(ctl, good);
            }
            dlg->reject();
            return true;
        });
        rundialog(dlg, recipe.t1, recipe.t2, recipe.t3);
        EXPECT_EQ(driving.pending(), 0) << "the dialog did not run";
        EXPECT_GT(driven, 0) << "no checked control could be driven on the demo server";
    }

private:
    korv::DialogClass m_cls;
};

void registerrangetests()
{
    for (const korv::DialogClass &cls : korv::dialogclasses()) {
        const std::string name = cls.name.toStdString();
        ::testing::RegisterTest("Smoke/DialogRanges", ("Refused/" + name).c_str(), nullptr, nullptr, __FILE__,
                                __LINE__, [cls]() -> Smoke * { return new DialogRanges(cls); });
    }
}

const bool registered = testsupport::addtestregistration(registerrangetests);

} // namespace

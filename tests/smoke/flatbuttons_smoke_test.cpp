// The push buttons in view of every registered window and dialog, opened against the demo
// collector as the smoke tests open them, are the console's flat buttons: filled light grey ($E0E0E0) inside
// a one-pixel grey frame ($808080), silver ($C0C0C0) while pressed, whatever the form made them of. The top
// bar's speed buttons (flat push buttons) and colour samples (a button showing a colour of its own) are no
// such buttons and are left out.
//
//   Smoke/FlatButtons.InWindow/<class>
//   Smoke/FlatButtons.InDialog/<class>
#include "core/flatbutton.h"
#include "tests/smoke/smokefixture.h"

#include <QImage>
#include <QPushButton>

using korv::SmokeRecipe;
using smoke::Smoke;

namespace {

const QColor kFill(0xE0, 0xE0, 0xE0);
const QColor kPressed(0xC0, 0xC0, 0xC0);
const QColor kFrame(0x80, 0x80, 0x80);

QString buttonname(const QPushButton *b)
{
    return (b->objectName().isEmpty() ? QStringLiteral("\"") + b->text() + u'"' : b->objectName());
}

// What differs from the flat look, released and pressed, one line per button.
QStringList notflat(QWidget *top)
{
    QStringList found;
    for (QPushButton *b : top->findChildren<QPushButton *>()) {
        if (!b->isVisibleTo(top) || (b->isFlat() && !dynamic_cast<TButton *>(b)) ||
            !b->styleSheet().isEmpty())
            continue;
        for (const bool pressed : {false, true}) {
            b->setDown(pressed);
            const QImage shot = b->grab().toImage();
            b->setDown(false);
            const QColor fill = shot.pixelColor(2, 2);
            const QColor corners[] = {shot.pixelColor(0, 0),
                                      shot.pixelColor(shot.width() - 1, shot.height() - 1)};
            if (fill != (pressed ? kPressed : kFill) || corners[0] != kFrame || corners[1] != kFrame)
                found << QStringLiteral("%1%2: fill %3, frame %4 and %5 (%6 x %7)")
                             .arg(buttonname(b), pressed ? QStringLiteral(" pressed") : QString(),
                                  fill.name(), corners[0].name(), corners[1].name())
                             .arg(shot.width())
                             .arg(shot.height());
        }
    }
    return found;
}

class FlatButtons : public Smoke
{
public:
    explicit FlatButtons(korv::WindowClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        if (!m_cls.numbered && !m_cls.smoke.open)
            GTEST_SKIP() << "no smoke recipe";
        QPointer<Tjform> w = openrecipe(m_cls);
        ASSERT_TRUE(w);
        checkdialogs(m_cls.smoke);
        const QStringList found = notflat(w);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }

private:
    korv::WindowClass m_cls;
};

class DialogFlatButtons : public Smoke
{
public:
    explicit DialogFlatButtons(korv::DialogClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        QPointer<Tjform> owner;
        ASSERT_TRUE(openowner(recipe, owner));
        Teditform *dlg = m_cls.create(owner);
        ASSERT_NE(dlg, nullptr);
        bool seen = false;
        driving.drive(QString(), [&](QDialog *d) {
            if (seen)
                return true;
            // Update dialogs read their values and fill their lists once shown.
            if (d != dlg || !dlg->formshown())
                return false;
            seen = true;
            const QStringList found = notflat(d);
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
            d->reject();
            return true;
        });
        rundialog(dlg, recipe.t1, recipe.t2, recipe.t3);
        EXPECT_TRUE(seen) << "the dialog did not show";
    }

private:
    korv::DialogClass m_cls;
};

void registerflatbuttontests()
{
    for (const korv::WindowClass &cls : korv::windowclasses())
        ::testing::RegisterTest("Smoke/FlatButtons", ("InWindow/" + cls.name.toStdString()).c_str(), nullptr,
                                nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new FlatButtons(cls); });
    for (const korv::DialogClass &cls : korv::dialogclasses())
        ::testing::RegisterTest("Smoke/FlatButtons", ("InDialog/" + cls.name.toStdString()).c_str(), nullptr,
                                nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new DialogFlatButtons(cls); });
}

const bool flatbuttonsregistered = testsupport::addtestregistration(registerflatbuttontests);

} // namespace

// Every registered dialog with its first read held back by the simulated collector, opened as its
// smoke recipe opens it (owner window and row):
//
//   ReadFirst/HeldRead.SendsNothingUntilRead/<class>
//
// While the reply is held the dialog shows its form defaults (and, in an action dialog, not yet
// the object it was opened for): OK and every other button that could send are pressed, and no
// ISP command may leave. Once the reply is let go and the dialog has filled itself, an update
// dialog's OK with the values as read must leave the server's object as it was: the dialog's own
// selects answer the same before and after the command.
#include "tests/smoke/smokefixture.h"

#include "core/dialogblock.h"
#include "platform/stringgrid.h"

#include <QAbstractSpinBox>
#include <QPushButton>

#include <algorithm>
#include <memory>

using korv::SmokeRecipe;
using smoke::Smoke;

// A namespace of its own: the file shares a unity batch with the other smoke tests.
namespace readfirst {

// Buttons of dialogs that open something of their own or work on the dialog's own view and send
// no command; every other push button but Cancel is pressed while the read is held.
const char *const kNotSending[] = {
    "Edit in external editor", // the script's lines in the user's editor
    "Select agent nodes...",   // a pick list of nodes
    "Copy to clipboard",
    "Select all",
    "Deselect all",
    "Go", // reads the list again with its filters
    "Find value...",
    "Find next",
};

bool iscommand(const sim::RecordedRequest &r)
{
    return r.key == u'C' || r.key == u'F' || r.key == u'M' || r.key.startsWith(u'Z');
}

// The buttons a user could press to send something.
QList<QAbstractButton *> sendingbuttons(QDialog *d)
{
    QList<QAbstractButton *> out;
    for (QPushButton *b : d->findChildren<QPushButton *>()) {
        if (b->objectName() == u"cancelbut" || !b->isVisibleTo(d))
            continue;
        QString caption = b->text();
        caption.remove(u'&');
        bool sends = true;
        for (const char *n : kNotSending)
            sends = sends && caption != QLatin1String(n);
        if (sends)
            out << b;
    }
    return out;
}

// The empty text fields a user can type into get a value; they are returned to be emptied again.
QList<QLineEdit *> typeintoempty(QDialog *d)
{
    QList<QLineEdit *> out;
    for (QLineEdit *e : d->findChildren<QLineEdit *>()) {
        if (!e->text().isEmpty() || !e->isEnabled() || e->isReadOnly() || !e->isVisibleTo(d) ||
            qobject_cast<QAbstractSpinBox *>(e->parentWidget()) || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        e->setText(QStringLiteral("Readfirst1"));
        out << e;
    }
    return out;
}

// A dialog that shows an object's current values and sends them back to it on OK (not one that
// reads an object to define a copy of it).
bool isupdate(Teditform *d)
{
    const auto *b = qobject_cast<Tblockform *>(d);
    return b && b->spec().update && QByteArray(b->spec().verb).startsWith("upd ");
}

// The server takes a value in any letter case, a date as yyyy-mm-dd or mm/dd/yyyy and a list of
// words by their abbreviations ("mo,we" for "MON,WED"): two cells that are the same value so.
bool samevalue(const QString &a, const QString &b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    const auto date = [](const QString &t) {
        const QDate iso = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        return iso.isValid() ? iso : QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    };
    if (date(a).isValid() && date(a) == date(b))
        return true;
    const QStringList wa = a.split(u','), wb = b.split(u',');
    if (wa.size() < 2 || wa.size() != wb.size())
        return false;
    for (qsizetype i = 0; i < wa.size(); ++i) {
        const QString x = wa[i].trimmed(), y = wb[i].trimmed();
        if (x.isEmpty() || y.isEmpty() || !(x.startsWith(y, Qt::CaseInsensitive) || y.startsWith(x, Qt::CaseInsensitive)))
            return false;
    }
    return true;
}

// Two answers of one select that hold the same values.
bool sameanswer(const QString &a, const QString &b)
{
    const QStringList la = a.split(u'\n'), lb = b.split(u'\n');
    if (la.size() != lb.size())
        return false;
    for (qsizetype r = 0; r < la.size(); ++r) {
        const QStringList ca = la[r].split(u'|'), cb = lb[r].split(u'|');
        if (ca.size() != cb.size())
            return false;
        for (qsizetype c = 0; c < ca.size(); ++c)
            if (!samevalue(ca[c], cb[c]))
                return false;
    }
    return true;
}

// The rows a select answers on the dialog's server, as text (one line per row).
QString answerof(const Teditform *d, const QString &select)
{
    plat::StringGrid grid;
    int rc = 0;
    testcmd(u'S', select, {}, {}, {}, d->mytserv, korv::Receiver::of(grid), d->mytcol, rc, nullptr, 0);
    QStringList rows{QStringLiteral("rc=%1").arg(rc)};
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.colCount(); ++c)
            cells << grid.cell(c, r);
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

class HeldRead : public Smoke
{
public:
    explicit HeldRead(korv::DialogClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        QPointer<Tjform> owner;
        ASSERT_TRUE(openowner(recipe, owner));
        Teditform *dlg = m_cls.create(owner);
        ASSERT_NE(dlg, nullptr);
        bool update = false;
        const qsizetype start = demo.rec->requests().size();
        // The first request the dialog sends waits for the test.
        const std::shared_ptr<sim::HoldGate> gate = demo.svc->hold(QChar());

        enum class Phase { Held, Filled, Done } phase = Phase::Held;
        bool held = false, refused = false;
        int pressed = 0;
        QStringList heldsent, okcommands, changed;
        driving.drive(QString(), [&](QDialog *d) {
            if (d != dlg)
                return false;
            if (phase == Phase::Held) {
                if (gate->arrived()) {
                    held = true;
                    // The user types into the empty fields (a password, say) and presses.
                    const QList<QLineEdit *> typed = typeintoempty(d);
                    const qsizetype before = demo.rec->requests().size();
                    for (QAbstractButton *b : sendingbuttons(d)) {
                        ++pressed;
                        b->click();
                        if (!d->isVisible())
                            break;
                    }
                    for (const sim::RecordedRequest &r : demo.rec->requests().mid(before))
                        if (iscommand(r))
                            heldsent << r.p1;
                    for (QLineEdit *e : typed)
                        e->clear();
                } else if (!dlg->formshown()) {
                    return false;
                }
                // Also a dialog that read nothing: its command must not meet the gate.
                gate->release();
                phase = Phase::Filled;
            }
            if (!d->isVisible())
                return true;
            if (phase != Phase::Filled || !dlg->formshown())
                return false;
            phase = Phase::Done;
            update = isupdate(dlg);
            if (!update)
                return true;
            expectdialogs(recipe);

            // OK with the values as read: what the dialog read of the server stays as it was.
            QStringList selects;
            for (const sim::RecordedRequest &r : demo.rec->requests().mid(start))
                if (r.key == u'S' && r.rc == 0 && !selects.contains(r.p1))
                    selects << r.p1;
            QStringList before;
            for (const QString &s : selects)
                before << answerof(dlg, s);
            auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("okbut"));
            EXPECT_TRUE(ok && ok->isEnabled()) << "no enabled okbut once the values were read";
            if (!ok)
                return true;
            const qsizetype sent = demo.rec->requests().size();
            ok->click();
            for (const sim::RecordedRequest &r : demo.rec->requests().mid(sent))
                if (iscommand(r)) {
                    okcommands << r.p1 + QStringLiteral(" (rc %1)").arg(r.rc);
                    refused = refused || r.rc != 0;
                }
            for (qsizetype i = 0; i < selects.size(); ++i) {
                const QString after = answerof(dlg, selects[i]);
                if (!sameanswer(after, before[i]))
                    changed << selects[i] + QStringLiteral("\n  before: ") + before[i] +
                                   QStringLiteral("\n  after:  ") + after;
            }
            return true;
        });
        rundialog(dlg, recipe.t1, recipe.t2, recipe.t3);
        gate->release();
        EXPECT_EQ(driving.pending(), 0) << "the dialog did not run";
        EXPECT_TRUE(heldsent.isEmpty()) << "sent while its first read was held (" << pressed
                                        << " buttons pressed): " << heldsent.join(u'\n').toStdString();
        if (update) {
            EXPECT_TRUE(held) << "an update dialog that read nothing";
            EXPECT_FALSE(okcommands.isEmpty()) << "OK sent nothing";
            EXPECT_FALSE(refused) << "the server refused the values as read: "
                                  << okcommands.join(u'\n').toStdString();
            EXPECT_TRUE(changed.isEmpty()) << okcommands.join(u'\n').toStdString() << "\nchanged:\n"
                                           << changed.join(u'\n').toStdString();
            checkdialogs(recipe);
        }
        RecordProperty("held", held);
        RecordProperty("pressed", pressed);
    }

private:
    korv::DialogClass m_cls;
};

// Opened without a volume (from the navigator), the DRM media move sends nothing until one is
// given: the server moves nothing without it.
class ReadFirst : public Smoke
{};

TEST_F(ReadFirst, MoveDrmMediaWithoutAVolumeSendsNothing)
{
    const auto classes = korv::dialogclasses();
    const auto cls = std::find_if(classes.begin(), classes.end(),
                                  [](const korv::DialogClass &c) { return c.name == u"Tmovedrm_f"; });
    ASSERT_NE(cls, classes.end());
    QPointer<Tjform> owner;
    ASSERT_TRUE(openowner(cls->smoke, owner));
    Teditform *dlg = cls->create(owner);
    ui.answer(plat::Answer::Ok);
    const int boxes = ui.count();
    const qsizetype start = demo.rec->requests().size();
    driving.drive(QString(), [&](QDialog *d) {
        if (!dlg->formshown())
            return false;
        auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("okbut"));
        EXPECT_TRUE(ok && ok->isEnabled());
        if (ok)
            ok->click();
        return true;
    });
    EXPECT_EQ(rundialog(dlg), kDialogCancel);
    for (const sim::RecordedRequest &r : demo.rec->requests().mid(start))
        EXPECT_FALSE(iscommand(r)) << r.p1.toStdString();
    ASSERT_EQ(ui.count(), boxes + 1);
    EXPECT_EQ(ui.shown().back().text, QStringLiteral("Volume name must be given"));
}

void registerreadfirsttests()
{
    for (const korv::DialogClass &cls : korv::dialogclasses()) {
        const std::string name = cls.name.toStdString();
        ::testing::RegisterTest("ReadFirst/HeldRead", ("SendsNothingUntilRead/" + name).c_str(), nullptr,
                                nullptr, __FILE__, __LINE__, [cls]() -> Smoke * { return new HeldRead(cls); });
    }
}

const bool registered = testsupport::addtestregistration(registerreadfirsttests);

} // namespace readfirst

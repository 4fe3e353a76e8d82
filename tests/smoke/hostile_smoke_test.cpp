// Hostile values through the console's dialogs, against the simulated collector: every text
// control of every registered dialog takes each value of a table of values that try to add a
// parameter, split a value or redirect output, and OK is pressed. Each value either reaches the
// server as exactly one value that the server's parser reads back unchanged, or is refused
// before anything is sent. The server answers every command with an error here, so that the
// dialog stays open for the next value.
//
//   Hostile/DialogValues.OneValueOrRefused/<class>   the table through the dialog's text controls
//   Hostile.PasswordsAreOneValueAndNeverWritten        passwords in the command, trace, log, files
//   Hostile.ConsoleAndExecuteCommandRefuseRedirection  "q node >f" in both command lines
#include "tests/smoke/smokefixture.h"

#include "core/cmdrun.h"
#include "core/genlog.h"
#include "operations/perfshow.h"
#include "shell/cmdline.h"
#include "shell/monitor.h"
#include "sim/collector/ispcmd.h"
#include "wire/quoting.h"
#include "wire/trace.h"

#include <QAbstractSpinBox>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using korv::SmokeRecipe;
using smoke::setcontrol;
using smoke::Smoke;

namespace {

// Each value carries the marker "Qz" and its two-digit number, so that any part of it in a
// command shows.
const char16_t *const kHostile[] = {
    u"Qz01' sessionsec='STRICT", // an even number of single quotes and a keyword
    u"Qz02\" desc=\"evil",       // the same with double quotes
    u"Qz03=v",                   // k=v
    u"Qz04  two   blanks",       // blanks
    u"Qz05 it's \"both\" kinds", // both kinds of quote
    u"Qz06 >/tmp/korvout",       // redirection
    u"-Qz07",                    // a leading "-"
    u"Qz08\\dir\\",              // backslashes
    u"Qz09\nq node",             // a line break
    u"Qz10 \u03a9\u20ac",        // a character outside Windows-1252 (and one inside)
    u"''Qz11''",                 // quotes only, doubled
};

// What the server's parser makes of a command: its positional words and parameter values.
QStringList servertokens(const QString &sent)
{
    const sim::ParsedCommand pc = sim::ParsedCommand::parse(sim::unescapeCommand(sent));
    QStringList tokens = pc.words;
    for (const auto &p : pc.params)
        tokens << p.second;
    return tokens;
}

// Answers every box (Yes where it asks) and records it; drives the first modal dialog through
// the fixture's driving port and cancels any dialog a dialog opens.
class TolerantUi final : public plat::UiPort
{
public:
    explicit TolerantUi(testsupport::DrivingUi &driving)
        : m_driving(driving)
    {
        plat::setUi(this);
    }
    ~TolerantUi() override { plat::setUi(&m_driving); }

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
    plat::Answer modalDialog(const QString &caption, const QString &text,
                             const std::function<plat::Answer()> &run) override
    {
        if (m_depth > 0)
            return plat::Answer::Cancel;
        ++m_depth;
        const plat::Answer a = m_driving.modalDialog(caption, text, run);
        --m_depth;
        return a;
    }

    QStringList boxes;

private:
    testsupport::DrivingUi &m_driving;
    int m_depth = 0;
};

bool iscommand(const sim::RecordedRequest &r)
{
    return r.key == u'C' || r.key == u'F' || r.key == u'M';
}

// The text controls a user types into: line edits and editable drop-downs, not spin boxes.
QList<QLineEdit *> textcontrols(QDialog *d)
{
    QList<QLineEdit *> out;
    for (QLineEdit *e : d->findChildren<QLineEdit *>()) {
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()) || e->isReadOnly() || !e->isEnabled() ||
            !e->isVisibleTo(d))
            continue;
        out << e;
    }
    return out;
}

class DialogValues : public Smoke
{
public:
    explicit DialogValues(korv::DialogClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        if (recipe.savesonly)
            GTEST_SKIP() << "saves local data, sends no command";
        QPointer<Tjform> owner;
        ASSERT_TRUE(openowner(recipe, owner));
        Teditform *dlg = m_cls.create(owner);
        ASSERT_NE(dlg, nullptr);

        // Every command is refused by the server, after it was recorded.
        const auto refuse = [](const sim::RecordedRequest &) {
            return std::optional<sim::LocalReply>(
                sim::LocalReply{11, {{QStringLiteral("ANR2020E The command was not run by the test.")}}});
        };
        for (const char *key : {"C", "F", "M"})
            demo.rec->answer(QLatin1String(key), refuse);

        TolerantUi tolerant(driving);
        int tried = 0;
        driving.drive(QString(), [&](QDialog *d) {
            if (d != dlg || !dlg->formshown())
                return false;
            for (const auto &[name, value] : recipe.values)
                if (QWidget *ctl = d->findChild<QWidget *>(name))
                    setcontrol(ctl, value);
            auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("okbut"));
            if (!ok)
                return true;
            for (QLineEdit *ctl : textcontrols(d)) {
                const QString before = ctl->text();
                for (const char16_t *hostile : kHostile) {
                    if (!d->isVisible() || !ok->isEnabled())
                        return true;
                    ctl->setText(QString::fromUtf16(hostile));
                    check(ctl, ok);
                    ++tried;
                }
                ctl->setText(before);
            }
            return true;
        });
        rundialog(dlg, recipe.t1, recipe.t2, recipe.t3);
        EXPECT_EQ(driving.pending(), 0) << "the dialog did not run";
        if (tried == 0)
            GTEST_SKIP() << "no text control to type into";
        RecordProperty("tried", tried);
        RecordProperty("reached", m_reached);
    }

private:
    // OK with one hostile value in ctl: every command that holds any of it holds it as one
    // whole value, as typed.
    void check(QLineEdit *ctl, QAbstractButton *ok)
    {
        const QString typed = ctl->text().trimmed();
        const qsizetype at = typed.indexOf(QStringLiteral("Qz"));
        const QString marker = at < 0 ? QString() : typed.mid(at, 4);
        const qsizetype sent = demo.rec->requests().size();
        ok->click();
        for (const sim::RecordedRequest &r : demo.rec->requests().mid(sent)) {
            if (marker.isEmpty() || !iscommand(r) ||
                !sim::unescapeCommand(r.p1).contains(marker, Qt::CaseInsensitive))
                continue;
            ++m_reached;
            const QStringList tokens = servertokens(r.p1);
            // The objects of a client schedule or action holding a blank are one file
            // specification: the one value holds the text in double quotes.
            const bool objects = ctl->objectName() == u"obj" || ctl->objectName() == u"sc4";
            const bool whole = std::any_of(tokens.begin(), tokens.end(), [&](const QString &t) {
                return t.compare(typed, Qt::CaseInsensitive) == 0 ||
                       (objects && t.compare(u'"' + typed + u'"', Qt::CaseInsensitive) == 0);
            });
            EXPECT_TRUE(whole) << ctl->objectName().toStdString() << " = " << typed.toStdString()
                               << " reached the server as: " << r.p1.toStdString();
            // What cannot be sent unaltered is never sent.
            EXPECT_TRUE(korv::sendable(u"x", typed).ok()) << r.p1.toStdString();
            EXPECT_FALSE(korv::unquotedredirection(sim::unescapeCommand(r.p1))) << r.p1.toStdString();
        }
    }

    korv::DialogClass m_cls;
    int m_reached = 0; // values that reached the server in a command
};

void registerhostiletests()
{
    for (const korv::DialogClass &cls : korv::dialogclasses()) {
        const std::string name = cls.name.toStdString();
        ::testing::RegisterTest("Hostile/DialogValues", ("OneValueOrRefused/" + name).c_str(), nullptr,
                                nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new DialogValues(cls); });
    }
}

const bool registered = testsupport::addtestregistration(registerhostiletests);

// --- passwords -------------------------------------------------------------------------------

class Hostile : public Smoke
{
};

TEST_F(Hostile, PasswordsAreOneValueAndNeverWritten)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    korv::state().datafolder = data.path() + u'/';
    ASSERT_TRUE(startdebuglog(korv::datafolder()));

    const char16_t *const passwords[] = {
        u"pass=word", u"passexp=0", u"abc=def", u"two words",   u"it's",
        u"say \"x\"", u"a>b",       u"-dash",   u"back\\slash", u"Qz' forcepw='yes",
    };
    korv::DialogClass reg;
    for (const korv::DialogClass &c : korv::dialogclasses())
        if (c.name == u"Tregadmin_f")
            reg = c;
    ASSERT_TRUE(reg.create);
    QStringList logged;
    int n = 0;
    for (const char16_t *p : passwords) {
        const QString password = QString::fromUtf16(p);
        const QString admin = QStringLiteral("PWADM%1").arg(++n);
        SCOPED_TRACE(password.toStdString());
        QPointer<Tjform> owner = openwindow(QStringLiteral("Tadmins_f"), reg.smoke.ownerwin, QString(), -1);
        ASSERT_TRUE(owner);
        Teditform *dlg = reg.create(owner);
        const qsizetype sent = demo.rec->requests().size();
        driving.drive(QString(), [&](QDialog *d) {
            if (d != dlg || !dlg->formshown())
                return false;
            setcontrol(d->findChild<QWidget *>(QStringLiteral("adminname")), admin);
            setcontrol(d->findChild<QWidget *>(QStringLiteral("password")), password);
            d->findChild<QAbstractButton *>(QStringLiteral("okbut"))->click();
            return true;
        });
        EXPECT_EQ(rundialog(dlg), kDialogOk);

        // The server got the password as the one value after the name, and keeps it.
        QString command;
        for (const sim::RecordedRequest &r : demo.rec->requests().mid(sent))
            if (iscommand(r) && r.p1.startsWith(QStringLiteral("reg admin")))
                command = r.p1;
        const sim::ParsedCommand pc = sim::ParsedCommand::parse(sim::unescapeCommand(command));
        ASSERT_GE(pc.words.size(), 4) << command.toStdString();
        EXPECT_EQ(pc.words[3], password) << command.toStdString();

        // A failing command shows its text in the log window: the same command again fails.
        demo.rec->answer(QStringLiteral("C"), [](const sim::RecordedRequest &) {
            return std::optional<sim::LocalReply>(
                sim::LocalReply{11, {{QStringLiteral("ANR2020E refused")}}});
        });
        EXPECT_FALSE(performcmd(command, QString(), -1, QString()));
        demo.rec->answer(QStringLiteral("C"), [](const sim::RecordedRequest &) { return std::nullopt; });
        logged << genlog_f()->lines();
        delete owner.data();
        flushdeletes();
    }
    stopdebuglog();

    QStringList files;
    for (QDirIterator it(data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files << f.fileName() + QStringLiteral(": ") + QString::fromLatin1(f.readAll());
    }
    ASSERT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const QString &f) { return f.contains(QStringLiteral("KORV_viewer.log")); }));
    ASSERT_FALSE(logged.isEmpty());
    for (const char16_t *p : passwords) {
        const QString password = QString::fromUtf16(p);
        for (const QString &f : files)
            EXPECT_FALSE(f.contains(password))
                << password.toStdString() << " written in " << f.left(200).toStdString();
        for (const QString &line : logged)
            EXPECT_FALSE(line.contains(password))
                << password.toStdString() << " shown as " << line.toStdString();
    }
}

// --- redirection -----------------------------------------------------------------------------

TEST_F(Hostile, ConsoleAndExecuteCommandRefuseRedirection)
{
    const QString refusal = QString::fromUtf16(korv::kRedirectionRefused);
    const auto xo = [this] {
        int n = 0;
        for (const sim::RecordedRequest &r : demo.rec->requests())
            n += r.key == QLatin1String("X/O") || iscommand(r);
        return n;
    };

    auto *exec = qobject_cast<Tperfshow_f *>(openwindow(QStringLiteral("Tperfshow_f"), 172, QString(), -1));
    ASSERT_NE(exec, nullptr);
    auto *console = qobject_cast<Tmonitor_f *>(openwindow(QStringLiteral("Tmonitor_f"), 120, QString(), -1));
    ASSERT_NE(console, nullptr);
    const int before = xo();
    for (const char *cmd : {"q node >f", "q node>>f", ">out.txt", "q node 'it''s' >f"}) {
        SCOPED_TRACE(cmd);
        const qsizetype shown = ui.count();
        ui.answer(plat::Answer::Ok);
        exec->cmdedit->setText(QLatin1String(cmd));
        exec->executebut->click();
        ui.answer(plat::Answer::Ok);
        console->cmd->cmdline->setText(QLatin1String(cmd));
        console->cmd->enter();
        ASSERT_EQ(ui.count(), shown + 2);
        EXPECT_EQ(ui.shown()[size_t(shown)].text, refusal);
        EXPECT_EQ(ui.shown()[size_t(shown) + 1].text, refusal);
    }
    EXPECT_EQ(xo(), before) << "a refused command was sent";

    // A ">" inside a quoted value is part of the value: sent, escaped for the collector.
    exec->cmdedit->setText(QStringLiteral("q act search='a>b'"));
    exec->executebut->click();
    ASSERT_FALSE(demo.rec->requests().isEmpty());
    EXPECT_EQ(demo.rec->requests().last().p2, QStringLiteral("q act search='a\\>b'"));
}

} // namespace

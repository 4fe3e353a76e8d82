// The dialog base against the simulated collector: a dialog bound like a storage pool update
// fills from the server, sends the exact command text (read back from the recording front),
// refuses values it cannot send, keeps OK disabled without current values, stays open when
// the command fails, and shows label help in its panel instead of a balloon.
#include "core/dialogblock.h"
#include "core/editform.h"
#include "core/flatbutton.h"
#include "core/genlog.h"
#include "core/helphints.h"
#include "core/hintdisp.h"
#include "core/myhint.h"
#include "core/picklists.h"
#include "wire/quoting.h"
#include "core/registry.h"
#include "core/widgetui.h"
#include "tests/support/dialogsim.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QScrollArea>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::spinUntil;

namespace {

// Row n of this table belongs to the control bound with number n, so row order and the numbers
// passed to bind() must agree. In each row the column name is followed by the version it needs,
// then by the condition's column, operator and text. The reclaim row tests column 0 of the select,
// which is pooltype, against COPY. The 999 for compression lies above the simulated server's
// version, so that control stays disabled.
const Teditformrec kPoolRows[] = {
    {"description", 0, 0, 0, ""},   // 1 desc
    {"nextstgpool", 0, 0, 0, ""},   // 2 next
    {"maxsize", 0, 0, 0, ""},       // 3 maxsi
    {"highmig", 0, 0, 0, ""},       // 4 highmig
    {"compression", 999, 0, 0, ""}, // 5 compr: a later version
    {"reclaim", 0, 0, 1, "COPY"},   // 6 reclaim: copy pools only
};

// Bound the way the storage pool update dialog binds its controls.
class Tpooltest_f : public Teditform
{
public:
    // Creates the controls, binds them to their parameter names and table rows, then lays them
    // out. Every widget gets the dialog as parent, so Qt deletes them with it and the raw pointers
    // below need no delete.
    explicit Tpooltest_f(QWidget *owner) : Teditform(owner)
    {
        setWindowTitle(QStringLiteral("Update storage pool"));
        descl = new QLabel(QStringLiteral("Description:"), this);
        descl->setToolTip(QStringLiteral("#203001"));
        desc = new QLineEdit(this);
        next = new QComboBox(this);
        next->setEditable(true);
        maxsi = new QLineEdit(this);
        highmig = new QLineEdit(this);
        compr = new QComboBox(this);
        compr->addItems({QStringLiteral("YES"), QStringLiteral("NO")});
        reclaim = new QLineEdit(this);
        hd = new Thintdisp_f(this);
        // The panel carries the detail key as its own tooltip. Hovering over the panel therefore
        // requests the object's detail text, just as hovering over a label requests that label's
        // help.
        hd->setToolTip(QString::fromUtf16(korv::kDetailKey));
        okbut = new TButton(QStringLiteral("OK"), this);
        cancelbut = new TButton(QStringLiteral("Cancel"), this);
        // The arguments after the control are its parameter name, its row number in the table
        // counted from 1, and its tag. The tag affects how the parameter is sent: the tests below
        // show a tagged combo box sent quoted and even when empty, as in next='', while here the
        // untagged one goes out as next=TAPEPOOL.
        bind(desc, QStringLiteral("desc"), 1, 1);
        bind(next, QStringLiteral("next"), 2, 0);
        bind(maxsi, QStringLiteral("maxsi"), 3, 0);
        bind(highmig, QStringLiteral("highmig"), 4, 0);
        bind(compr, QStringLiteral("compr"), 5, 0);
        bind(reclaim, QStringLiteral("reclaim"), 6, 0);

        auto *form = new QVBoxLayout;
        form->addWidget(descl);
        // The layout is made from the list of bound controls, so all bind() calls have to come
        // first. A control bound after this loop would not be placed in the form.
        for (QWidget *w : boundcontrols())
            form->addWidget(w);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(okbut);
        buttons->addWidget(cancelbut);
        form->addLayout(buttons);
        auto *lay = new QHBoxLayout(this);
        lay->addLayout(form);
        lay->addWidget(hd, 1);

        connect(okbut, &QPushButton::clicked, this, [this] { okbutClick(); });
        connect(cancelbut, &QPushButton::clicked, this, &QDialog::reject);
        // Tells the base which button sends and which others go with it. While a command runs the
        // base disables both, and without current values it disables OK but leaves Cancel usable.
        setbuttons(okbut, {cancelbut});
    }

    // Pass 3 collects the control values into cmdarg and returns false when one cannot be sent, so
    // nothing goes out after a refusal. The dialog closes as accepted when the command succeeds
    // and stays open when it fails.
    void okbutClick()
    {
        if (!compsetup(3, kPoolRows))
            return;
        // No blank is added between the two parts because cmdarg starts with one: BACKUPPOOL and "
        // desc='...'" join to "upd stg BACKUPPOOL desc='...'".
        runcommand(QStringLiteral("upd stg ") + mydata + cmdarg);
    }

    QLabel *descl;
    QLineEdit *desc, *maxsi, *highmig, *reclaim;
    QComboBox *next, *compr;
    Thintdisp_f *hd;
    TButton *okbut, *cancelbut;
    // Kept as a member so that a test can still compare the outcome of the detail request with the
    // text in buf after the dialog has been filled.
    korv::RequestResult detail;

protected:
    // The order of the steps matters. Pass 1 builds dbcols, the select needs dbcols, and pass 2
    // needs the row that was read, because the reclaim condition depends on its pooltype. The pick
    // list is filled before pass 2, so the combo box has its items by the time the current value
    // is set.
    void FormShow() override
    {
        myhd = hd;
        detail = initfill(QStringLiteral("-displ=list q stg ") + mydata + QStringLiteral(" f=d"));
        // One column, pooltype, stands before dbcols in the select. The number tells the base
        // where the values of the bound controls begin; it has to change together with the columns
        // written ahead of dbcols below.
        preselects = 1;
        compsetup(1, kPoolRows);
        // The object name goes through sqlstring(), which makes it a quoted SQL literal. Pasting
        // mydata in directly would break the statement for a name that holds a quote.
        selectcurrent(QStringLiteral("select pooltype,") + dbcols + QStringLiteral(" from stgpools where stgpool_name=")
                      + korv::sqlstring(u"Storage pool", mydata).text);
        korv::fillcombo(next, [this](QStringList &l) { return liststgpools(l, QStringLiteral(" "), mytcol, mytserv); });
        compsetup(2, kPoolRows);
    }
};

} // namespace

// Fixture for the hand-bound dialog. From its base it uses the recording front (rec), the scripted
// message boxes (ui), the simulated service (svc), the current server's slot and isp(), which runs
// a statement directly and returns its rows and return code.
struct EditForm : testsupport::DialogSim
{
    // The dialog is created without a parent, so this pointer is its owner. Opening another pool
    // in the same test replaces the earlier dialog.
    std::unique_ptr<Tpooltest_f> dlg;

    // The dialog for pool, shown and filled.
    void open(const char *pool)
    {
        // begindialog() hands over the object name before the dialog is shown, because FormShow()
        // uses it in its requests. The wait is needed since the fill finishes through the event
        // loop and not inside show().
        dlg = std::make_unique<Tpooltest_f>(nullptr);
        ASSERT_TRUE(dlg->begindialog(QLatin1String(pool)));
        dlg->show();
        ASSERT_TRUE(spinUntil([this] { return dlg->formshown(); }));
    }
};

TEST_F(EditForm, FillsFromTheServerAndSendsTheExactCommand)
{
    open("BACKUPPOOL");
    // Without a list window as owner the dialog addresses the current server.
    EXPECT_EQ(dlg->mytserv, QStringLiteral("SRV1"));
    // Column -1 goes with the current server rather than a list column. FormShow() passes the same
    // value on to liststgpools().
    EXPECT_EQ(dlg->mytcol, -1);
    EXPECT_EQ(dlg->mytservnum, slot);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("SRV1 : Update storage pool"));

    // Compression is missing because its version is too high, and so the server is never asked for
    // a column it may not know. Reclaim is present although its control ends up disabled: its
    // condition can be judged only once pooltype has been read.
    EXPECT_EQ(dlg->dbcols, QStringLiteral("description,nextstgpool,maxsize,highmig,reclaim"));
    EXPECT_EQ(dlg->desc->text(), QStringLiteral("Disk pool of the nightly backups"));
    EXPECT_EQ(dlg->next->currentText(), QStringLiteral("TAPEPOOL"));
    // The blank item comes from the second argument of liststgpools(). It gives the user a way to
    // choose no next pool.
    EXPECT_EQ(dlg->next->itemText(0), QStringLiteral(" "));
    EXPECT_EQ(dlg->maxsi->text(), QStringLiteral("1610612736"));
    EXPECT_EQ(dlg->highmig->text(), QStringLiteral("90"));
    EXPECT_FALSE(dlg->compr->isEnabled());
    EXPECT_FALSE(dlg->reclaim->isEnabled());
    EXPECT_TRUE(dlg->okbut->isEnabled());
    EXPECT_TRUE(dlg->hd->mytxt.contains(QStringLiteral("Storage Pool Name: BACKUPPOOL")));
    EXPECT_TRUE(dlg->hd->fixmode);
    EXPECT_TRUE(dlg->detail.complete());
    // The count reported for the request equals the length of the buffer, which shows that no part
    // of the detail text was lost between receiving and storing it.
    EXPECT_EQ(dlg->detail.count, dlg->buf.size());

    dlg->desc->setText(QStringLiteral("Main \"disk\" pool"));
    dlg->maxsi->setText(QStringLiteral("10G"));
    // The recording is emptied after the fill, so the list compared below holds only what the
    // click sent and not the queries made on opening.
    rec->clear();
    dlg->okbut->click();

    // The whole command is compared. Each double quote in the description gets a backslash, the
    // unchanged next and highmig are sent along, and the two disabled controls contribute nothing.
    EXPECT_EQ(rec->commands(),
              QStringList{QStringLiteral("upd stg BACKUPPOOL desc='Main \\\"disk\\\" pool' next=TAPEPOOL maxsi='10G' "
                                         "highmig='90'")});
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(ui->count(), 0);
    // Reading the row back proves that the server undid the quoting: the backslashes are gone from
    // the description. 10G is stored in bytes, 10 * 1024 * 1024 * 1024 = 10737418240.
    const sim::IspResult now = isp(QStringLiteral("select description,maxsize from stgpools where stgpool_name='BACKUPPOOL'"));
    ASSERT_EQ(now.rows.size(), 1);
    EXPECT_EQ(now.rows[0], (QStringList{QStringLiteral("Main \"disk\" pool"), QStringLiteral("10737418240")}));
}

TEST_F(EditForm, ALongDetailTextIsKeptWhole)
{
    // A description far beyond twenty thousand characters, its end marked.
    const QString desc = QString(30000, u'x') + QStringLiteral("TAILMARK");
    // The description is set before the dialog opens, because the detail is read during the fill.
    // It is 30008 characters long, 30000 plus the 8 of the marker, so finding the marker in the
    // panel means that the end survived.
    ASSERT_EQ(isp(QStringLiteral("upd stg BACKUPPOOL desc='%1'").arg(desc)).rc, 0);
    open("BACKUPPOOL");
    EXPECT_GT(dlg->buf.size(), 30000);
    EXPECT_TRUE(dlg->detailtext().contains(desc));
    EXPECT_TRUE(dlg->hd->mytxt.contains(QStringLiteral("TAILMARK")));
    EXPECT_EQ(dlg->detail.count, dlg->buf.size());
}

TEST_F(EditForm, AValueThatCannotTravelIsNotSent)
{
    open("BACKUPPOOL");
    // The \a in the literal is the bell character, code 7, followed by "pool". The apostrophe is
    // harmless, as the second half of the test shows; the control character alone causes the
    // refusal.
    dlg->desc->setText(QStringLiteral("Bob's\apool"));
    rec->clear();
    // The answer has to be queued before the click, since the message box appears and is answered
    // while click() is still running.
    ui->answer(plat::Answer::Ok);
    dlg->okbut->click();
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(
        ui->shown()[0].text,
        QStringLiteral("The value of desc contains a control character that cannot be sent to the server"));
    EXPECT_TRUE(rec->commands().isEmpty());
    EXPECT_TRUE(dlg->isVisible());
    // A refused value must leave OK enabled, so that the user can correct the text and try again
    // in the same dialog, as the next step does.
    EXPECT_TRUE(dlg->okbut->isEnabled());

    // An odd number of quotes is one value all the same.
    dlg->desc->setText(QStringLiteral("Bob's pool"));
    dlg->okbut->click();
    ASSERT_FALSE(rec->commands().isEmpty());
    // The apostrophe is doubled inside the quoted value, so the server reads one value and not the
    // end of the text after Bob.
    EXPECT_TRUE(rec->commands().last().contains(QStringLiteral(" desc='Bob''s pool'")))
        << rec->commands().last().toStdString();
}

TEST_F(EditForm, WithoutCurrentValuesOkStaysDisabled)
{
    // Queued before open() because the message about the missing values comes up during the fill.
    ui->answer(plat::Answer::Ok);
    open("NOSUCHPOOL");
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(
        ui->shown()[0].text,
        QStringLiteral("The current values of NOSUCHPOOL were not found on SRV1: nothing can be sent."));
    EXPECT_FALSE(dlg->currentread());
    EXPECT_FALSE(dlg->okbut->isEnabled());
    EXPECT_TRUE(dlg->cancelbut->isEnabled());
    // The error row of the failed select is no current value.
    EXPECT_EQ(dlg->desc->text(), QString());
    rec->clear();
    // Qt ignores click() on a disabled button, so the empty recording confirms that the disabled
    // state really blocks sending.
    dlg->okbut->click();
    EXPECT_TRUE(rec->commands().isEmpty());
}

TEST_F(EditForm, AFailingCommandKeepsTheDialogOpenWithTheOutputInTheLog)
{
    open("BACKUPPOOL");
    // A pool is deleted only when it holds no volumes.
    for (const QStringList &v :
         isp(QStringLiteral("select volume_name from volumes where stgpool_name='BACKUPPOOL'")).rows)
        isp(QStringLiteral("delete volume ") + v.value(0) + QStringLiteral(" discarddata=yes"));
    // The pool is removed after the dialog has read it. OK is therefore enabled and every value is
    // valid, but the update itself fails on the server.
    ASSERT_EQ(isp(QStringLiteral("delete stgpool BACKUPPOOL")).rc, 0);
    dlg->okbut->click();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(dlg->okbut->isEnabled());
    const QStringList log = genlog_f()->lines();
    EXPECT_TRUE(log.contains(QStringLiteral("This command was issued on SRV1:"))) << log.join(u'|').toStdString();
    // The message must be in the log exactly once: none would hide the failure from the user, and
    // two would mean that the output was logged twice.
    EXPECT_TRUE(log.filter(QStringLiteral("ANR2034E")).size() == 1) << log.join(u'|').toStdString();
    EXPECT_EQ(ui->count(), 0);
}

TEST_F(EditForm, ButtonsAreDisabledWhileTheCommandRuns)
{
    open("BACKUPPOOL");
    // Holds back the reply so that the dialog stays in its running state until release(). Without
    // it the command could finish before any of the checks below had run.
    const auto gate = svc->hold(u'C'); // the command's reply waits for the checks below
    rec->clear();
    bool checked = false;
    // Queued before the click, because click() does not return until the command is done. The
    // lambda runs from the event loop that turns during that wait. It may capture locals by
    // reference since the test is still inside click() at that time.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            EXPECT_TRUE(gate->waitArrived());
            EXPECT_TRUE(dlg->running());
            EXPECT_FALSE(dlg->okbut->isEnabled());
            EXPECT_FALSE(dlg->cancelbut->isEnabled());
            // Called directly because the disabled button would swallow a click. This tests the
            // guard in the command path itself; the count of one command at the end shows that the
            // second call sent nothing.
            dlg->okbutClick(); // a second OK while the first waits
            dlg->reject();     // and an attempt to close
            EXPECT_TRUE(dlg->isVisible());
            checked = true;
            gate->release();
        },
        Qt::QueuedConnection);
    dlg->okbut->click();
    // Without this check the test could pass although the queued lambda, and with it every check
    // of the running state, never ran.
    EXPECT_TRUE(checked);
    EXPECT_EQ(rec->commands().size(), 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(EditForm, LabelHelpGoesToThePanelNeverToABalloon)
{
    // Each entry is a key line followed by its text. The literal is split after \xA4 because a hex
    // escape takes in every hex digit that follows, so the A of "Aup" would become part of the
    // number. The byte arrives in the panel as U+00A4.
    korv::helphints().load(QByteArray("#203001\nThe pool's description, \xA4" "Aup to 255 characters.\n#002001\nA hint\n"));
    // A function returning false turns the balloons off. Label help must still reach the panel,
    // since inside a dialog it does not depend on that setting.
    korv::installhinthandler([] { return false; });
    open("BACKUPPOOL");
    korv::hintwindow()->hide();

    // Sends the tooltip event straight to the widget, so the test needs neither a mouse pointer
    // nor the usual hover delay. Going through QApplication lets event filters see it as they
    // would a real one.
    auto hover = [](QWidget *w) {
        QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &e);
    };
    hover(dlg->descl);
    EXPECT_FALSE(korv::hintwindow()->isVisible());
    // The heading comes from the label's own text, "Description:", with a blank in place of the
    // colon.
    EXPECT_EQ(dlg->hd->head->text(), QStringLiteral("Description "));
    EXPECT_EQ(dlg->hd->mytxt, QString::fromUtf16(u"The pool's description, \u00A4Aup to 255 characters."));
    // fixmode is true while the panel shows the object's detail text and false while it shows help
    // for a label.
    EXPECT_FALSE(dlg->hd->fixmode);
    EXPECT_EQ(dlg->descl->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));

    // The panel's own key brings the detail text back and the label back to normal.
    hover(dlg->hd);
    EXPECT_TRUE(dlg->hd->fixmode);
    EXPECT_TRUE(dlg->hd->mytxt.contains(QStringLiteral("Storage Pool Name: BACKUPPOOL")));
    EXPECT_NE(dlg->descl->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));

    // A key without a text still marks its label.
    dlg->descl->setToolTip(QStringLiteral("#203999"));
    // The key 203999 is not in the loaded texts, so the panel falls back to a fixed sentence
    // instead of keeping the previous label's help.
    hover(dlg->descl);
    EXPECT_EQ(dlg->hd->mytxt, QStringLiteral("No help for this item"));
    EXPECT_FALSE(korv::hintwindow()->isVisible());

    // Outside dialogs a hint key shows the balloon, unless hints are off.
    QWidget plain;
    plain.setToolTip(QStringLiteral("#002001"));
    plain.show();
    hover(&plain);
    EXPECT_FALSE(korv::hintwindow()->isVisible());
    // With no function installed the hints count as switched on, so the same widget and key that
    // showed nothing just before now bring up the balloon.
    korv::installhinthandler(nullptr);
    hover(&plain);
    EXPECT_TRUE(korv::hintwindow()->isVisible());
    EXPECT_EQ(korv::hintwindow()->text(), QStringLiteral("A hint"));
    korv::hintwindow()->hide();
    // The handler and the hint texts are shared by the whole process. They are taken back here so
    // that later tests do not start with them in place.
    korv::removehinthandler();
    korv::helphints().clear();
}

TEST_F(EditForm, ADetailNotReadIsToldAgainWhenThePanelShowsTheDetail)
{
    // The fault is added before open() because the detail request is made during the fill. Its
    // return code 12 reappears in the panel's message.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@X/B")));
    open("BACKUPPOOL");
    const QString told = dlg->hd->mytxt;
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("The details of this object could not be read: return code 12")))
        << told.toStdString();
    // A label's help, then the panel's own key: the failure comes back, not an empty detail.
    dlg->display(QStringLiteral("#203001"));
    EXPECT_NE(dlg->hd->mytxt, told);
    // Asking for the detail again must repeat the stored failure message. An empty panel would
    // look as if the object had no details.
    dlg->display(QString::fromUtf16(korv::kDetailKey));
    EXPECT_EQ(dlg->hd->mytxt, told);
    EXPECT_TRUE(dlg->hd->fixmode);
}

TEST(EditDialogClasses, BindingsOfEveryDialogAreSound)
{
    testsupport::CleanState clean;
    // Registering the test dialog puts at least one class into the registry, so the loop below
    // cannot pass by having nothing to check. selfcheck() returns a list of complaints, and an
    // empty list means that the bindings match the rows.
    ASSERT_TRUE(korv::registerdialog(
        {QStringLiteral("Tpooltest_f"), [](QWidget *o) { return new Tpooltest_f(o); }, kPoolRows, {}}));
    for (const korv::DialogClass &cls : korv::dialogclasses())
        EXPECT_EQ(korv::selfcheck(cls), QStringList()) << cls.name.toStdString();
}

// --- dialogs built from their control table ---------------------------------------------------

namespace {

using enum korv::Ctl;

// A storage pool update of eight controls. The control numbers differ from the table's order,
// which is the order of the parameters; compression comes with 7.1.5, reclaim applies to copy
// pools only, and the check box adds its parameter through the dialog's own step.
// clang-format off
const korv::DialogControl kUpdPool[] = {
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .tag = 1, .maxlen = 255, .help = "#203001"},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .colname = "access", .items = "READWRITE|READONLY|UNAVAILABLE"},
    {.name = "next", .label = "Next storage pool :", .kind = Combo, .ctlno = 5, .colname = "nextstgpool", .tag = 1, .maxlen = 30},
    {.name = "maxsi", .label = "Maximum file size :", .ctlno = 3, .colname = "maxsize"},
    {.name = "hi", .label = "High migration percent :", .ctlno = 4, .colname = "highmig", .page = 1},
    {.name = "reclaim", .label = "Reclaim percent :", .ctlno = 6, .colname = "reclaim", .page = 1, .condcol = 0, .condopr = 1, .condstr = "COPY"},
    {.name = "compression", .label = "Compression :", .kind = List, .ctlno = 7, .colname = "compression", .vers = 715, .items = "|NO|YES", .page = 1, .group = "Data"},
    {.name = "dedup", .label = "Deduplicate data", .kind = Check, .ctlno = 8, .vers = 720, .page = 1, .group = "Data"},
};
// clang-format on

const korv::DialogSpec kUpdPoolSpec{.caption = "Update storage pool",
                                    .controls = kUpdPool,
                                    .pages = "General|Migration",
                                    .update = true,
                                    .query = "q stg",
                                    .precols = "pooltype",
                                    .from = "stgpools",
                                    .key = "stgpool_name",
                                    .verb = "upd stg"};

// The same kind of update dialog, but built by Tblockform from a table and a spec. Only two steps
// are written by hand: filling the pick list, and adding the parameter of the check box, which has
// no select column of its own.
class Tupdpooltest_f : public Tblockform
{
public:
    explicit Tupdpooltest_f(QWidget *owner)
        : Tblockform(owner, kUpdPoolSpec)
    {}

protected:
    void picklists() override
    {
        korv::fillcombo(combo("next"), [this](QStringList &l) {
            return liststgpools(l, QStringLiteral(" "), mytcol, mytserv);
        });
    }
    QString command() const override
    {
        // An empty command from the base means that there is nothing to send. It is returned as it
        // is, because appending to it would turn it into " dedup=yes" and send that as a command.
        const QString cmd = Tblockform::command();
        return cmd.isEmpty() || !check("dedup")->isChecked() ? cmd : cmd + QStringLiteral(" dedup=yes");
    }
};

} // namespace

struct BlockDialog : testsupport::DialogSim
{
    // A guarded pointer, since a dialog can be deleted from elsewhere; it then becomes null and
    // the delete in TearDown() does nothing.
    QPointer<Tupdpooltest_f> dlg;

    void TearDown() override
    {
        delete dlg;
        DialogSim::TearDown();
    }

    // Call this before open(): the version decides which columns are selected and which controls
    // are enabled while the dialog fills. It is set in both row 0 and row -1, and dialogs without
    // a list window work with column -1.
    void setversion(int vers)
    {
        servarr.row(0)[slot].setTsmvers(vers);
        servarr.row(-1)[slot].setTsmvers(vers);
    }

    void open(const char *pool)
    {
        dlg = new Tupdpooltest_f(nullptr);
        ASSERT_TRUE(dlg->begindialog(QLatin1String(pool)));
        dlg->show();
        ASSERT_TRUE(spinUntil([this] { return dlg->formshown(); }));
    }
};

TEST_F(BlockDialog, SendsTheTableOrderWithVersionsAndConditionsApplied)
{
    struct Case
    {
        int vers;
        const char *pool;
        const char *dbcols;
        bool newer;   // compression and dedup enabled
        bool reclaim; // the condition holds
        const char *desc; // the demo pool's description
        const char *command;
    };
    // Version 710 lies below the 715 of compression and the 720 of dedup, so both drop out; 810
    // passes both. In both commands next comes before maxsi, although their numbers are 5 and 3,
    // because parameters follow table order. For COPYPOOL the tagged next is sent empty, while the
    // untagged hi is left out.
    const Case cases[] = {
        {710, "BACKUPPOOL", "description,access,nextstgpool,maxsize,highmig,reclaim", false, false,
         "Disk pool of the nightly backups",
         "upd stg BACKUPPOOL desc='Main pool' acc=READONLY next='TAPEPOOL' maxsi='10G' hi='90'"},
        {810, "COPYPOOL", "description,access,nextstgpool,maxsize,highmig,reclaim,compression", true, true,
         "Off-site copies",
         "upd stg COPYPOOL desc='Main pool' acc=READONLY next='' maxsi='10G' reclaim='60' compression=YES "
         "dedup=yes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pool);
        setversion(c.vers);
        open(c.pool);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("SRV1 : Update storage pool"));
        EXPECT_EQ(dlg->dbcols, QLatin1String(c.dbcols));
        EXPECT_TRUE(dlg->hd->mytxt.contains(QStringLiteral("Storage Pool Name: ") + QLatin1String(c.pool)));
        EXPECT_EQ(dlg->edit("desc")->text(), QLatin1String(c.desc));
        for (const char *name : {"compression", "dedup"}) {
            EXPECT_EQ(dlg->control(name)->isEnabled(), c.newer) << name;
            EXPECT_EQ(dlg->labelof(name)->isEnabled(), c.newer) << name;
        }
        EXPECT_EQ(dlg->edit("reclaim")->isEnabled(), c.reclaim);
        EXPECT_EQ(dlg->labelof("reclaim")->isEnabled(), c.reclaim);

        dlg->edit("desc")->setText(QStringLiteral("Main pool"));
        dlg->combo("acc")->setCurrentText(QStringLiteral("READONLY"));
        dlg->edit("maxsi")->setText(QStringLiteral("10G"));
        if (c.newer) {
            dlg->combo("compression")->setCurrentText(QStringLiteral("YES"));
            dlg->check("dedup")->setChecked(true);
        }
        rec->clear();
        dlg->okbut->click();
        EXPECT_EQ(rec->commands(), QStringList{QLatin1String(c.command)});
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(ui->count(), 0);
        // Each case needs a dialog filled under its own version. Deleting it here also keeps
        // open() from overwriting the pointer to a dialog that still exists.
        delete dlg;
    }
    const sim::IspResult now =
        isp(QStringLiteral("select description,access from stgpools where stgpool_name='COPYPOOL'"));
    ASSERT_EQ(now.rows.size(), 1);
    EXPECT_EQ(now.rows[0], (QStringList{QStringLiteral("Main pool"), QStringLiteral("READONLY")}));
}

// A pool the server does not have: the fields its values fill stay empty and may be filled in;
// only what is filled in is sent, also of the fields that are always sent (an empty one would
// clear a value nobody read).
TEST_F(BlockDialog, AnObjectNotFoundSendsOnlyTheFieldsFilledIn)
{
    setversion(810);
    ui->answer(plat::Answer::Ok);
    open("GONEPOOL");
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(ui->shown()[0].text,
              QStringLiteral("The current values of GONEPOOL were not found on SRV1: the "
                             "fields are left empty, and only what you fill in is sent."));
    // Unlike the hand-bound dialog, which keeps OK disabled for a missing pool, a dialog built
    // from a table counts as read and lets the user continue with empty fields.
    EXPECT_TRUE(dlg->currentread());
    EXPECT_TRUE(dlg->okbut->isEnabled());
    for (const char *name : {"desc", "maxsi", "hi"})
        EXPECT_EQ(dlg->edit(name)->text(), QString()) << name;
    // The access list has no blank item, so an empty text means that no item is selected. Falling
    // back to the first one would send acc=READWRITE without the user having chosen it.
    EXPECT_EQ(dlg->combo("acc")->currentText(), QString());
    EXPECT_EQ(dlg->combo("next")->currentText(), QString());
    dlg->edit("maxsi")->setText(QStringLiteral("10G"));
    rec->clear();
    dlg->okbut->click();
    // desc and next have tag 1 and would normally go out even when empty. Here they are missing,
    // so nothing on the server is cleared by mistake.
    EXPECT_EQ(rec->commands(), QStringList{QStringLiteral("upd stg GONEPOOL maxsi='10G'")});
}

// A define dialog has no settings of its object to show: its help panel is not left empty.
TEST_F(BlockDialog, ADefineDialogsHelpPanelIsNotBlank)
{
    // A changed copy of the update spec, with the same controls but no object to query. It is
    // declared before the dialog and so outlives it.
    korv::DialogSpec spec = kUpdPoolSpec;
    spec.caption = "Define storage pool";
    spec.update = false;
    spec.verb = "def stg";
    QPointer<Tblockform> d = new Tblockform(nullptr, spec);
    ASSERT_TRUE(d->begindialog(QString()));
    d->show();
    ASSERT_TRUE(spinUntil([&] { return d->formshown(); }));
    ASSERT_NE(d->hd, nullptr);
    EXPECT_FALSE(d->hd->mytxt.isEmpty());
    delete d;
}

// A define dialog whose pick list could not be read sends no command without that list's
// choice: OK names the field and sends nothing until the user gives a value or the list is read.
TEST_F(BlockDialog, ADefineSendsNoCommandWithoutTheChoiceOfAListNotRead)
{
    // Both tables are static because the local struct below refers to the spec in its constructor,
    // and a local class may not use the automatic variables of the function around it.
    static const korv::DialogControl kRows[] = {
        {.name = "pool", .label = "Pool name :", .required = true},
        {.name = "next", .label = "Next storage pool :", .kind = Combo, .ctlno = 1, .tag = 1},
    };
    static const korv::DialogSpec kSpec{.caption = "Define storage pool", .controls = kRows, .verb = "def stg"};
    struct Tdefpooltest_f : Tblockform
    {
        Tdefpooltest_f()
            : Tblockform(nullptr, kSpec)
        {}
        void picklists() override
        {
            korv::fillcombo(combo("next"), [this](QStringList &l) {
                return liststgpools(l, QStringLiteral(" "), mytcol, mytserv);
            });
        }
        // The pool control has no number, so no pass puts it into cmdarg. Its text is inserted
        // here by hand as the object name.
        QString command() const override { return QStringLiteral("def stg ") + edit("pool")->text() + cmdarg; }
    };
    // Runs one scenario in a fresh dialog, because the pick list is read on opening and a failed
    // read stays with that dialog. The pool name is filled in first, so that the required field is
    // not what stops OK.
    const auto run = [&](const std::function<void(Tdefpooltest_f &)> &act) {
        QPointer<Tdefpooltest_f> d = new Tdefpooltest_f;
        EXPECT_TRUE(d->begindialog(QString()));
        d->show();
        EXPECT_TRUE(spinUntil([&] { return d->formshown(); }));
        d->edit("pool")->setText(QStringLiteral("NEWPOOL"));
        rec->clear();
        act(*d);
        delete d;
    };

    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S")));
    ui->answer(plat::Answer::Ok); // the failed fill
    ui->answer(plat::Answer::Ok); // the refused OK
    run([&](Tdefpooltest_f &d) {
        d.okbut->click();
        EXPECT_EQ(rec->commands(), QStringList());
        EXPECT_NE(d.result(), QDialog::Accepted);
        // Exactly two messages: one when the list could not be read during the fill, one when OK
        // was refused. They use up the two answers queued above, in that order.
        ASSERT_EQ(ui->count(), 2);
        EXPECT_EQ(ui->shown().back().text,
                  QStringLiteral("The choices of Next storage pool could not be read, and none is given. "
                                 "Nothing was sent: open the dialog again to read them."));
        // A value the user types is a choice: it is sent.
        d.combo("next")->setEditText(QStringLiteral("TAPEPOOL"));
        d.okbut->click();
        EXPECT_EQ(rec->commands(), QStringList{QStringLiteral("def stg NEWPOOL next='TAPEPOOL'")});
    });

    // Read, the list's blank first item is a choice like any other.
    svc->clearFaults();
    run([&](Tdefpooltest_f &d) {
        // Item 0 is the single blank from liststgpools(). It is sent as next='', since the list
        // was read and the blank is now a deliberate choice.
        d.combo("next")->setCurrentIndex(0);
        d.okbut->click();
        EXPECT_EQ(rec->commands(), QStringList{QStringLiteral("def stg NEWPOOL next=''")});
    });
    // Still two, both from the first run, so the second run showed no message at all.
    EXPECT_EQ(ui->count(), 2);
}

TEST_F(BlockDialog, LayoutIsDerivedFromTheTable)
{
    open("BACKUPPOOL");
    // Every control under its parameter name, each with its label beside it, in table order.
    ASSERT_NE(dlg->pages, nullptr);
    // The spec's "General|Migration" is split at the bar into two tabs. Rows without a page number
    // go to page 0, which is why the first form holds just the four names listed next.
    ASSERT_EQ(dlg->pages->count(), 2);
    EXPECT_EQ(dlg->pages->tabText(1), QStringLiteral("Migration"));
    const QStringList first{"desc", "acc", "next", "maxsi"};
    const auto *form = dlg->pages->widget(0)->findChild<QFormLayout *>();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->rowCount(), first.size());
    for (int r = 0; r < form->rowCount(); ++r) {
        QWidget *field = form->itemAt(r, QFormLayout::FieldRole)->widget();
        EXPECT_EQ(field->objectName(), first[r]);
        EXPECT_EQ(dlg->findChild<QWidget *>(first[r]), field);
        auto *label = qobject_cast<QLabel *>(form->itemAt(r, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr);
        // The buddy link lets a label's keyboard shortcut move the focus to its field, so it has
        // to point to the field in the same row.
        EXPECT_EQ(label->buddy(), field);
        EXPECT_EQ(label, dlg->labelof(first[r].toLatin1().constData()));
    }
    EXPECT_EQ(dlg->labelof("desc")->toolTip(), QStringLiteral("#203001"));
    // compression and dedup both name the group "Data" and must share one box instead of getting
    // one each.
    auto *group = dlg->findChild<QGroupBox *>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Data"));
    EXPECT_TRUE(group->isAncestorOf(dlg->control("compression")));
    EXPECT_TRUE(group->isAncestorOf(dlg->check("dedup")));
    EXPECT_EQ(dlg->check("dedup")->text(), QStringLiteral("Deduplicate data"));

    // Fields are sized for what they hold, drop-downs for their longest item.
    const int avg = dlg->edit("desc")->fontMetrics().averageCharWidth();
    // The field must be at least 40 average characters wide. The 255 of the table limits what can
    // be typed and does not have to fit on screen.
    EXPECT_GE(dlg->edit("desc")->minimumWidth(), 40 * avg);
    EXPECT_EQ(dlg->edit("desc")->maxLength(), 255);
    EXPECT_GE(dlg->combo("acc")->minimumSizeHint().width(),
              dlg->combo("acc")->fontMetrics().horizontalAdvance(QStringLiteral("UNAVAILABLE")));

    // One button row, named as before.
    ASSERT_NE(dlg->buttonbox, nullptr);
    EXPECT_EQ(dlg->findChild<QPushButton *>(QStringLiteral("okbut")), dlg->okbut);
    EXPECT_EQ(dlg->okbut->text(), QStringLiteral("Save and exit"));
    EXPECT_EQ(dlg->buttonbox->buttonRole(dlg->cancelbut), QDialogButtonBox::RejectRole);
    dlg->cancelbut->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
}

TEST(DialogTable, RowsFollowControlNumbersAndFaultsAreNamed)
{
    const std::vector<Teditformrec> rows = korv::editrows(kUpdPool);
    ASSERT_EQ(rows.size(), 8u);
    // editrows() puts the row for control number n at index n - 1. nextstgpool is third in the
    // table but has number 5, so it is found at index 4.
    EXPECT_STREQ(rows[4].colname, "nextstgpool"); // control number 5
    EXPECT_EQ(rows[6].vers, 715);
    EXPECT_EQ(rows[5].condopr, 1);
    EXPECT_EQ(korv::checktable(kUpdPool, 2), QStringList());

    // The first row is valid; each later one breaks at least one rule. "A" clashes with "a" in
    // name, as case is ignored, and also in number. The row without a name also has number 51, so
    // these two rows give two messages each.
    const korv::DialogControl bad[] = {
        {.name = "a", .ctlno = 1},      {.name = "A", .ctlno = 1},
        {.name = "", .ctlno = 51},      {.name = "box", .kind = Check, .ctlno = 2, .colname = "x"},
        {.name = "free", .condopr = 1}, {.name = "far", .page = 1},
        {.name = "on", .kind = Check, .required = true},
        {.name = "span", .val = korv::Val::Number, .lo = 5, .hi = 4},
    };
    // Called without a page count, so page 1 does not exist. Complaints come in table order, and
    // all faults of a row are reported rather than just the first.
    EXPECT_EQ(korv::checktable(bad),
              (QStringList{
                  QStringLiteral("the name A is used twice"), QStringLiteral("A: number 1 is used twice"),
                  QStringLiteral("a control without a name"), QStringLiteral(": number 51 is outside 0..50"),
                  QStringLiteral("box: a select column or tag on a control in no pass"),
                  QStringLiteral("free: a condition on a control without a number"),
                  QStringLiteral("far: page 1 does not exist"),
                  QStringLiteral("on: a value check on a control without a text"),
                  QStringLiteral("span: the range 5 to 4 is empty")}));
}

// The value checks a dialog runs on its plain values before anything is sent.
TEST(DialogValues, KindsRangesAndRequiredValues)
{
    using korv::Val;
    const korv::DialogControl port{.name = "lla", .label = "&Port :", .val = Val::Number, .lo = 1, .hi = 65535};
    const korv::DialogControl limit{.name = "maxwr", .label = "Max. writers :", .val = Val::Number, .lo = 1,
                                    .hi = 99999, .words = "NOLIMIT"};
    const korv::DialogControl start{.name = "startt", .label = "Start time :", .val = Val::TimeOfDay};
    const korv::DialogControl day{.name = "startd", .label = "Start date :", .val = Val::CalendarDate};
    const korv::DialogControl dev{.name = "dev", .kind = korv::Ctl::List, .required = true};
    // Pairs a control with a typed text and whether it is accepted. An empty optional value
    // passes, outer blanks are ignored, and words match in any case. The number of twenty nines
    // exceeds 64 bits and must be refused, not wrap into the range. 02/29 passes for 2028, a leap
    // year, and fails for 2026.
    const struct
    {
        const korv::DialogControl &c;
        const char *value;
        bool taken;
    } cases[] = {
        {port, "1", true},           {port, "65535", true},       {port, " 1500 ", true},
        {port, "", true},            {port, "0", false},          {port, "65536", false},
        {port, "99999", false},      {port, "15x", false},        {port, "1.5", false},
        {port, "99999999999999999999", false},
        {limit, "nolimit", true},    {limit, "NOLIMIT", true},    {limit, "NO", false},
        {start, "00:00", true},      {start, "23:59:59", true},   {start, "7:05", true},
        {start, "NOW", true},        {start, "now+02:30", true},  {start, "+00:15", true},
        {start, "NOW-1:00", true},   {start, "25:99:00", false},  {start, "24:00", false},
        {start, "12:60", false},     {start, "12:00:60", false},  {start, "NOW+2", false},
        {start, "noon", false},
        {day, "02/29/2028", true},   {day, "12/31/2026", true},   {day, "TODAY", true},
        {day, "today-7", true},      {day, "+30", true},          {day, "02/29/2026", false},
        {day, "02/30/2026", false},  {day, "13/01/2026", false},  {day, "2026-01-31", false},
        {day, "TODAY+", false},
        {dev, "FILECLASS", true},    {dev, "", false},            {dev, "  ", false},
    };
    for (const auto &t : cases) {
        // checkvalue() returns the reason for a refusal, so an empty string means that the value
        // is accepted.
        const QString why = korv::checkvalue(t.c, QString::fromUtf8(t.value));
        EXPECT_EQ(why.isEmpty(), t.taken) << t.c.name << " = '" << t.value << "': " << why.toStdString();
    }
    // The message names the field as labelled, what it takes and what was typed.
    EXPECT_EQ(korv::checkvalue(port, QStringLiteral("99999")),
              QStringLiteral("Port must be a whole number from 1 to 65535 (not 99999)"));
    EXPECT_EQ(korv::checkvalue(limit, QStringLiteral("0")),
              QStringLiteral("Max. writers must be a whole number from 1 to 99999 or NOLIMIT (not 0)"));
    EXPECT_TRUE(korv::checkvalue(start, QStringLiteral("25:99:00")).startsWith(u"Start time must be a time"));
    // This control has no label, so the message falls back to its name.
    EXPECT_EQ(korv::checkvalue(dev, QString()), QStringLiteral("dev must be given"));

    // A whole table: the first refused value among the active ones.
    const korv::DialogControl table[] = {port, start, day};
    // The second member says whether the field is active. The port's 0 is out of range but
    // inactive, so it is skipped; start at row 1 is reported, and the equally wrong date in row 2
    // is not reached.
    const korv::FieldValue values[] = {{QStringLiteral("0"), false}, {QStringLiteral("25:99:00")},
                                       {QStringLiteral("02/30/2026")}};
    const korv::Refusal r = korv::checkvalues(table, values);
    EXPECT_EQ(r.row, 1);
    EXPECT_TRUE(r.message.contains(u"25:99:00"));
    const korv::FieldValue fine[] = {{QStringLiteral("1500")}, {QStringLiteral("NOW")}, {QStringLiteral("TODAY")}};
    EXPECT_EQ(korv::checkvalues(table, fine).row, -1);
}

TEST_F(BlockDialog, RundialogReleasesTheDialogAndAnswersCancelWithoutOne)
{
    EXPECT_EQ(rundialog(nullptr, QStringLiteral("X")), kDialogCancel);
    for (const plat::Answer a : {plat::Answer::Ok, plat::Answer::Cancel}) {
        QPointer<Teditform> d = new Tupdpooltest_f(nullptr);
        ui->answer(a);
        EXPECT_EQ(rundialog(d, QStringLiteral("BACKUPPOOL")),
                  a == plat::Answer::Ok ? kDialogOk : kDialogCancel);
        // The dialog must survive rundialog(), so that the caller can still read its values. It is
        // only marked for deletion, and since no event loop runs here, the deferred delete has to
        // be delivered by hand before the pointer turns null.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->mydata, QStringLiteral("BACKUPPOOL"));
        EXPECT_EQ(d->datagrid, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(d);
    }
    // A target chosen by the caller wins over the current server.
    QPointer<Teditform> d = new Tupdpooltest_f(nullptr);
    // Set before the dialog runs. begindialog() must keep this target and not replace it with the
    // current server, and the window title follows it.
    d->presettarget(QStringLiteral("OTHER"), 0, 3);
    ui->answer(plat::Answer::Cancel);
    rundialog(d);
    EXPECT_EQ(d->mytserv, QStringLiteral("OTHER"));
    EXPECT_EQ(d->mytservnum, 3);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("OTHER : Update storage pool"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BlockDialog, RundialogSurvivesItsOwnerClosingWhileItRuns)
{
    korv::WidgetUi real; // the dialog really runs
    plat::setUi(&real);
    auto *owner = new QWidget;
    QPointer<Teditform> d = new Teditform(owner);
    // The timer fires once the dialog's own event loop runs. Deleting the owner takes the dialog
    // with it as its child, so rundialog() must notice that its dialog is gone and not touch it
    // again.
    QTimer::singleShot(0, qApp, [owner] { delete owner; });
    EXPECT_EQ(rundialog(d), kDialogCancel);
    EXPECT_FALSE(d);
    // The recording front has to be back before the function ends, because "real" is a local and
    // the global pointer would otherwise refer to a destroyed object.
    plat::setUi(ui.get());
}

// The server aligns the field names of its list output with leading blanks. In the panel each
// line starts at the margin, so that a name is not wrapped away from its value.
TEST(HelpPanel, DetailLinesStartAtTheMargin)
{
    Thintdisp_f hd;
    hd.resize(300, 200);
    hd.show();
    QCoreApplication::processEvents();
    const QString pad(40, u' ');
    // Besides the padding, the panel drops the leading line that echoes the command and the empty
    // line after it. The second field has two more blanks than the first, so cutting a fixed
    // number of blanks would not be enough.
    hd.disp_detail(QStringLiteral("800 ANS8000I Server command: 'q drive LIB1 DRIVE01 f=d'\n\n") + pad +
                   QStringLiteral("Library Name: LIB1\n") + pad + QStringLiteral("  Drive Name: DRIVE01\n"));
    EXPECT_EQ(hd.mytxt, QStringLiteral("Library Name: LIB1\nDrive Name: DRIVE01\n"));
    // Two lines of text, not four.
    const QFontMetrics fm(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // At a width of 300 the 40 blanks would push each value onto a line of its own, giving four
    // lines. A height below three lines rules that out and leaves some room for margins.
    EXPECT_LT(hd.ScrollBox->widget()->height(), 3 * fm.height());
}

// The balloon's corners and the sides of its pointer show the screen beneath it, not black.
TEST(HintBalloon, TheScreenBeneathIsItsBackground)
{
    QWidget under;
    // Without a frame the green area starts exactly at the window's position, so the balloon
    // placed at 100,100 has nothing but green beneath it.
    under.setWindowFlag(Qt::FramelessWindowHint);
    under.setAutoFillBackground(true);
    QPalette pal = under.palette();
    pal.setColor(QPalette::Window, QColor(0x12, 0x9A, 0x34));
    under.setPalette(pal);
    under.setGeometry(0, 0, 600, 400);
    under.show();
    // The green window has to be painted before the balloon comes up, because the balloon's
    // background is meant to show what is already on the screen.
    QCoreApplication::processEvents();
    Tmyhint *hint = korv::hintwindow();
    hint->activate(QStringLiteral("A hint over a green window"), QPoint(100, 100));
    QCoreApplication::processEvents();
    // The two points tested below lie outside the balloon's shape only for this orientation; in
    // another one they could fall on the body or the pointer.
    ASSERT_EQ(hint->orientation(), korv::kHintTopLeft);
    ASSERT_TRUE(QRect(0, 0, 600, 400).contains(hint->geometry())) << hint->geometry().x();
    const QImage img = hint->grab().toImage();
    // The top left corner outside the body, and beside the pointer at its right.
    for (const QPoint at : {QPoint(1, img.height() - 2), QPoint(img.width() - 3, 2)})
        EXPECT_EQ(QColor(img.pixel(at)).name(), QStringLiteral("#129a34")) << at.x() << "," << at.y();
    // The hint window is shared, so it is hidden again to keep it from showing up in another test.
    hint->hide();
}

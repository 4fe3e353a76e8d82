// The dialog base against the simulated collector: a dialog bound like a storage pool update
// fills from the server, sends the exact command text (read back from the recording front),
// refuses values it cannot send, keeps OK disabled without current values, stays open when
// the command fails, and shows label help in its panel instead of a balloon.
#include "core/editform.h"
#include "core/flatbutton.h"
#include "core/genlog.h"
#include "core/helphints.h"
#include "core/hintdisp.h"
#include "core/myhint.h"
#include "core/picklists.h"
#include "core/quoting.h"
#include "core/registry.h"
#include "tests/support/dialogsim.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::spinUntil;

namespace {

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
        hd->setToolTip(QString::fromUtf16(korv::kDetailKey));
        okbut = new TButton(QStringLiteral("OK"), this);
        cancelbut = new TButton(QStringLiteral("Cancel"), this);
        bind(desc, QStringLiteral("desc"), 1, 1);
        bind(next, QStringLiteral("next"), 2, 0);
        bind(maxsi, QStringLiteral("maxsi"), 3, 0);
        bind(highmig, QStringLiteral("highmig"), 4, 0);
        bind(compr, QStringLiteral("compr"), 5, 0);
        bind(reclaim, QStringLiteral("reclaim"), 6, 0);

        auto *form = new QVBoxLayout;
        form->addWidget(descl);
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
        setbuttons(okbut, {cancelbut});
    }

    void okbutClick()
    {
        if (!compsetup(3, kPoolRows))
            return;
        runcommand(QStringLiteral("upd stg ") + mydata + cmdarg);
    }

    QLabel *descl;
    QLineEdit *desc, *maxsi, *highmig, *reclaim;
    QComboBox *next, *compr;
    Thintdisp_f *hd;
    TButton *okbut, *cancelbut;

protected:
    void FormShow() override
    {
        myhd = hd;
        initfill(QStringLiteral("-displ=list q stg ") + mydata + QStringLiteral(" f=d"));
        preselects = 1;
        compsetup(1, kPoolRows);
        selectcurrent(QStringLiteral("select pooltype,") + dbcols + QStringLiteral(" from stgpools where stgpool_name=")
                      + korv::sqlstring(u"Storage pool", mydata).text);
        korv::fillcombo(next, [this](QStringList &l) { return liststgpools(l, QStringLiteral(" "), mytcol, mytserv); });
        compsetup(2, kPoolRows);
    }
};

} // namespace

struct EditForm : testsupport::DialogSim
{
    std::unique_ptr<Tpooltest_f> dlg;

    // The dialog for pool, shown and filled.
    void open(const char *pool)
    {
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
    EXPECT_EQ(dlg->mytcol, -1);
    EXPECT_EQ(dlg->mytservnum, slot);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("SRV1 : Update storage pool"));

    EXPECT_EQ(dlg->dbcols, QStringLiteral("description,nextstgpool,maxsize,highmig,reclaim"));
    EXPECT_EQ(dlg->desc->text(), QStringLiteral("backuppool storage pool"));
    EXPECT_EQ(dlg->next->currentText(), QStringLiteral("TAPEPOOL"));
    EXPECT_EQ(dlg->next->itemText(0), QStringLiteral(" "));
    EXPECT_EQ(dlg->maxsi->text(), QStringLiteral("No Limit"));
    EXPECT_EQ(dlg->highmig->text(), QStringLiteral("90"));
    EXPECT_FALSE(dlg->compr->isEnabled());
    EXPECT_FALSE(dlg->reclaim->isEnabled());
    EXPECT_TRUE(dlg->okbut->isEnabled());
    EXPECT_TRUE(dlg->hd->mytxt.contains(QStringLiteral("Storage Pool Name: BACKUPPOOL")));
    EXPECT_TRUE(dlg->hd->fixmode);

    dlg->desc->setText(QStringLiteral("Main \"disk\" pool"));
    dlg->maxsi->setText(QStringLiteral("10G"));
    rec->clear();
    dlg->okbut->click();

    EXPECT_EQ(rec->commands(),
              QStringList{QStringLiteral("upd stg BACKUPPOOL desc='Main \\\"disk\\\" pool' next=TAPEPOOL maxsi='10G' "
                                         "highmig='90'")});
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(ui->count(), 0);
    const sim::IspResult now = isp(QStringLiteral("select description,maxsize from stgpools where stgpool_name='BACKUPPOOL'"));
    ASSERT_EQ(now.rows.size(), 1);
    EXPECT_EQ(now.rows[0], (QStringList{QStringLiteral("Main \"disk\" pool"), QStringLiteral("10G")}));
}

TEST_F(EditForm, AnUnbalancedQuoteIsNotSent)
{
    open("BACKUPPOOL");
    dlg->desc->setText(QStringLiteral("Bob's pool"));
    rec->clear();
    ui->answer(plat::Answer::Ok);
    dlg->okbut->click();
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(ui->shown()[0].text, QStringLiteral("There is an uneven number of single quotes in this parameter : desc"));
    EXPECT_TRUE(rec->commands().isEmpty());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->okbut->isEnabled());
}

TEST_F(EditForm, WithoutCurrentValuesOkStaysDisabled)
{
    ui->answer(plat::Answer::Ok);
    open("NOSUCHPOOL");
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].text, QStringLiteral("The current values could not be read"));
    EXPECT_FALSE(dlg->currentread());
    EXPECT_FALSE(dlg->okbut->isEnabled());
    EXPECT_TRUE(dlg->cancelbut->isEnabled());
    // The error row of the failed select is no current value.
    EXPECT_EQ(dlg->desc->text(), QString());
    rec->clear();
    dlg->okbut->click();
    EXPECT_TRUE(rec->commands().isEmpty());
}

TEST_F(EditForm, AFailingCommandKeepsTheDialogOpenWithTheOutputInTheLog)
{
    open("BACKUPPOOL");
    isp(QStringLiteral("delete stgpool BACKUPPOOL"));
    dlg->okbut->click();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(dlg->okbut->isEnabled());
    const QStringList log = genlog_f()->lines();
    EXPECT_TRUE(log.contains(QStringLiteral("This command was issued on SRV1:"))) << log.join(u'|').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("ANR2034E")).size() == 1) << log.join(u'|').toStdString();
    EXPECT_EQ(ui->count(), 0);
}

TEST_F(EditForm, ButtonsAreDisabledWhileTheCommandRuns)
{
    open("BACKUPPOOL");
    svc->addFault(*sim::parseFault(QStringLiteral("delay=400,once@C")));
    rec->clear();
    bool checked = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            EXPECT_TRUE(dlg->running());
            EXPECT_FALSE(dlg->okbut->isEnabled());
            EXPECT_FALSE(dlg->cancelbut->isEnabled());
            dlg->okbutClick(); // a second OK while the first waits
            dlg->reject();     // and an attempt to close
            EXPECT_TRUE(dlg->isVisible());
            checked = true;
        },
        Qt::QueuedConnection);
    dlg->okbut->click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(rec->commands().size(), 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(EditForm, LabelHelpGoesToThePanelNeverToABalloon)
{
    korv::helphints().load(QByteArray("#203001\nThe pool's description, \xA4" "Aup to 255 characters.\n#002001\nA hint\n"));
    korv::installhinthandler([] { return false; });
    open("BACKUPPOOL");
    korv::hintwindow()->hide();

    auto hover = [](QWidget *w) {
        QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &e);
    };
    hover(dlg->descl);
    EXPECT_FALSE(korv::hintwindow()->isVisible());
    EXPECT_EQ(dlg->hd->head->text(), QStringLiteral("Description "));
    EXPECT_EQ(dlg->hd->mytxt, QString::fromUtf16(u"The pool's description, \u00A4Aup to 255 characters."));
    EXPECT_FALSE(dlg->hd->fixmode);
    EXPECT_EQ(dlg->descl->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));

    // The panel's own key brings the detail text back and the label back to normal.
    hover(dlg->hd);
    EXPECT_TRUE(dlg->hd->fixmode);
    EXPECT_TRUE(dlg->hd->mytxt.contains(QStringLiteral("Storage Pool Name: BACKUPPOOL")));
    EXPECT_NE(dlg->descl->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));

    // A key without a text still marks its label.
    dlg->descl->setToolTip(QStringLiteral("#203999"));
    hover(dlg->descl);
    EXPECT_EQ(dlg->hd->mytxt, QStringLiteral("No help for this item"));
    EXPECT_FALSE(korv::hintwindow()->isVisible());

    // Outside dialogs a hint key shows the balloon, unless hints are off.
    QWidget plain;
    plain.setToolTip(QStringLiteral("#002001"));
    plain.show();
    hover(&plain);
    EXPECT_FALSE(korv::hintwindow()->isVisible());
    korv::installhinthandler(nullptr);
    hover(&plain);
    EXPECT_TRUE(korv::hintwindow()->isVisible());
    EXPECT_EQ(korv::hintwindow()->text(), QStringLiteral("A hint"));
    korv::hintwindow()->hide();
    korv::removehinthandler();
    korv::helphints().clear();
}

TEST(EditDialogClasses, BindingsOfEveryDialogAreSound)
{
    testsupport::CleanState clean;
    ASSERT_TRUE(korv::registerdialog(
        {QStringLiteral("Tpooltest_f"), [](QWidget *o) { return new Tpooltest_f(o); }, kPoolRows, {}}));
    for (const korv::DialogClass &cls : korv::dialogclasses())
        EXPECT_EQ(korv::selfcheck(cls), QStringList()) << cls.name.toStdString();
}

// The virtual machine selection frame and dialog: the selection text and its descriptions, two
// frames keeping their own choices, the dialog's checks, and the stored sets going to the
// collector of the frame's own server while the main window's current server is elsewhere.
#include "display/comboframe.h"
#include "display/repload.h"
#include "display/vmsel.h"
#include "sim/collector/faults.h"
#include "sim/collector/collector.h"
#include "sim/collector/filestore.h"
#include "sim/collector/service.h"
#include "tests/support/dialogsim.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(VmSelection, TextRoundTripsAndDescribes)
{
    const struct
    {
        korv::VmChoice choice;
        const char *text;
        const char *description;
    } table[] = {
        {{u'A', {}, {}}, "A,dummy", "All VMs"},
        {{u'E', QStringLiteral("WEB"), {}}, "E,WEB", "VMs prefixed by WEB"},
        {{u'O', QStringLiteral("_PROD"), {}}, "O,_PROD", "VMs postfixed by _PROD"},
        // A name with a blank and one with a quote come back whole.
        {{u'S', {}, {QStringLiteral("FILE SRV03"), QStringLiteral("O\"NEIL"), QStringLiteral("DB1")}},
         "S,\"FILE SRV03\",\"O\"\"NEIL\",DB1",
         "3 specific VMs"},
    };
    for (const auto &row : table) {
        const QString text = korv::vmselectiontext(row.choice);
        EXPECT_EQ(text, QLatin1String(row.text));
        const korv::VmChoice back = korv::parsevmselection(text);
        EXPECT_EQ(back.kind, row.choice.kind) << row.text;
        EXPECT_EQ(back.parm, row.choice.parm) << row.text;
        EXPECT_EQ(back.names, row.choice.names) << row.text;
        EXPECT_EQ(korv::vmseldescription(text), QLatin1String(row.description)) << row.text;
    }
}

TEST(VmSelection, ShortOrUnknownTextsSelectAllWithoutDescription)
{
    for (const char *text : {"", "A", ",WEB", "X,WEB", "E", "Sx,A"}) {
        EXPECT_EQ(korv::vmseldescription(QLatin1String(text)), QString()) << text;
        EXPECT_EQ(korv::parsevmselection(QLatin1String(text)).kind, QChar(u'A')) << text;
    }
}

TEST(VmSelection, MissingValuesAreRefusedWithTheirControl)
{
    QString message, focus;
    EXPECT_EQ(korv::collectvmselection({u'E', {}, {}}, &message, &focus), QString());
    EXPECT_EQ(message, QStringLiteral("You need to specify the prefix or postfix string"));
    EXPECT_EQ(focus, QStringLiteral("prepostfix"));
    EXPECT_EQ(korv::collectvmselection({u'S', {}, {}}, &message, &focus), QString());
    EXPECT_EQ(message, QStringLiteral("You need to specify at least one VM"));
    EXPECT_EQ(focus, QStringLiteral("listspecific"));
    EXPECT_EQ(korv::collectvmselection({u'O', QStringLiteral("X"), {}}), QStringLiteral("O,X"));
}

// --- the dialog on the simulated collector --------------------------------------------------

struct VmSelDialog : testsupport::DialogSim
{
    static Trepload_f *picker()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<Trepload_f *>(w); p)
                return p;
        return nullptr;
    }
    sim::FileStore files() { return svc->collector().files(sim::Area::Files); }
};

TEST_F(VmSelDialog, TwoFramesKeepTheirOwnSelections)
{
    Tvmsel_f first;
    first.setselection(QStringLiteral("E,WEB"));
    EXPECT_EQ(first.seltext->text(), QStringLiteral("VMs prefixed by WEB"));
    Tvmsel_f second;
    EXPECT_EQ(second.selection(), QStringLiteral("A,dummy"));
    EXPECT_EQ(first.selection(), QStringLiteral("E,WEB"));

    // The dialog of the second frame lists the server's machines and hands its choice to that
    // frame only.
    Tvmselfull_f dlg(nullptr, &second);
    dlg.settarget(QStringLiteral("SRV1"), 0);
    ASSERT_GT(dlg.listspecific->count(), 1);
    EXPECT_TRUE(dlg.radioall->isChecked());
    dlg.radiospecific->setChecked(true);
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(dlg.localclosequery());
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("You need to specify at least one VM"));
    const QString vm = dlg.listspecific->item(1);
    dlg.listspecific->check(vm, true);
    EXPECT_TRUE(dlg.localclosequery());
    EXPECT_EQ(korv::parsevmselection(second.selection()).names, QStringList{vm});
    EXPECT_EQ(second.seltext->text(), QStringLiteral("1 specific VMs"));
    EXPECT_EQ(first.selection(), QStringLiteral("E,WEB"));
}

// Names that cannot be read cannot be shown checked: the specific names chosen before stay,
// with no complaint about the user's choice.
TEST_F(VmSelDialog, UnreadNamesKeepTheSpecificSelection)
{
    Tvmsel_f frame;
    frame.setselection(QStringLiteral("S,A,B"));
    svc->addFault(*sim::parseFault(QStringLiteral("rc=9999@N/B")));
    Tvmselfull_f dlg(nullptr, &frame);
    dlg.settarget(QStringLiteral("SRV1"), 0);
    EXPECT_EQ(dlg.listspecific->count(), 0);
    EXPECT_TRUE(dlg.radiospecific->isChecked());
    EXPECT_TRUE(dlg.localclosequery());
    EXPECT_EQ(ui->count(), 0);
    EXPECT_EQ(frame.selection(), QStringLiteral("S,A,B"));
    EXPECT_EQ(frame.seltext->text(), QStringLiteral("2 specific VMs"));
}

TEST_F(VmSelDialog, SetsGoToTheCollectorOfTheFramesServer)
{
    // A second collector is the main window's current one; the frame works on SRV1 of the
    // first.
    QTemporaryDir otherdir;
    sim::CollectorConfig otherconfig = config;
    otherconfig.stateDir = otherdir.path();
    sim::CollectorService other(otherconfig);
    QString error;
    ASSERT_TRUE(other.start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    colarr[1].setInuse(true);
    colarr[1].setOnline(true);
    colarr[1].setHost(u"127.0.0.1");
    colarr[1].setPort(other.endpoint().port);
    colarr[1].setName(u"COL2");
    currentcol = 1;

    Tvmsel_f frame;
    frame.mytserv = QStringLiteral("SRV1");
    frame.mytcol = 0;
    Tvmselfull_f dlg(nullptr, &frame);
    dlg.settarget(frame.mytserv, frame.mytcol);
    dlg.radiopostfix->setChecked(true);
    dlg.prepostfix->setText(QStringLiteral("_PROD"));
    ui->whileOpen([&] {
        Trepload_f *p = picker();
        ASSERT_TRUE(p);
        p->fname->setText(QStringLiteral("Prod vms"));
    });
    ui->answer(plat::Answer::Ok);
    dlg.butsaveClick();
    EXPECT_EQ(files().read(QStringLiteral("Prod vms.vms")).value_or(QByteArray()), QByteArray("O,_PROD"));
    EXPECT_FALSE(other.collector().files(sim::Area::Files).exists(QStringLiteral("Prod vms.vms")));

    // Loaded back from the same collector: the text comes back unchanged.
    dlg.radioall->setChecked(true);
    ui->whileOpen([&] {
        Trepload_f *p = picker();
        ASSERT_TRUE(p);
        ASSERT_GT(p->list->count(), 0);
        p->listClick(p->list->findItems(QStringLiteral("Prod vms"), Qt::MatchExactly).value(0));
    });
    ui->answer(plat::Answer::Ok);
    dlg.butloadClick();
    EXPECT_EQ(dlg.current, QStringLiteral("O,_PROD"));
    EXPECT_TRUE(dlg.radiopostfix->isChecked());
    EXPECT_EQ(dlg.prepostfix->text(), QStringLiteral("_PROD"));
}

} // namespace

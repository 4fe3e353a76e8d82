// The vaulting windows against the simulated collector: records stored only when read whole
// and only on the window's own server, vault numbers, the checkout's one rebuild and the vault
// contents kept by vault number.
#include "display/headgrid.h"
#include "display/listwin.h"
#include "sim/collector/faults.h"
#include "sim/collector/ispvaulting.h"
#include "storage/vaultcont.h"
#include "storage/vaulting.h"
#include "storage/vaultset.h"
#include "tests/operations/opsfixture.h"
#include "wire/clock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct Vaulting : testsupport::OpsSim
{
    void SetUp() override
    {
        OpsSim::SetUp();
        if (HasFatalFailure())
            return;
        sim::writeDemoVaulting(svc->collector());
        korv::setClock(&clock);
    }
    void TearDown() override
    {
        for (QPointer<Tjform> &w : wins)
            delete w.data();
        korv::setClock(nullptr);
        OpsSim::TearDown();
    }
    template <class W> W *open(const QString &server)
    {
        auto *w = new W(nullptr, false, W::kWinnum);
        wins.append(w);
        w->settarget(server, 0);
        return w;
    }
    QStringList keys(const QString &key) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == key)
                out << r.server + u'|' + r.p1 + u'|' + r.p2 + u'|' + r.p3 + u'|' + r.p4;
        return out;
    }
    int uploads() const
    {
        int n = 0;
        for (const sim::RecordedRequest &r : rec->requests())
            n += r.key.startsWith(u"Z");
        return n;
    }
    korv::ManualClock clock;
    QList<QPointer<Tjform>> wins;
};

TEST_F(Vaulting, SettingsNotReadWholeAreNeverStored)
{
    svc->addFault(*sim::parseFault(QStringLiteral("rc=3@X/U")));
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    rec->clear();
    ui->answer(plat::Answer::Ok); // nothing is stored
    w->okbut->click();
    EXPECT_EQ(uploads(), 0);
    EXPECT_TRUE(keys(QStringLiteral("P/L")).isEmpty());
    const auto shown = ui->shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().text.contains(u"nothing is stored")) << shown.back().text.toStdString();
}

TEST_F(Vaulting, StoresOnItsOwnServerOnly)
{
    const QByteArray srv1before = svc->collector().record('D', slots[0]);
    tsetrec global;
    ASSERT_TRUE(global.takedownload(svc->collector().record('A', -1)));
    ASSERT_TRUE(global.setStr(1, u"smtp.test"));
    ASSERT_EQ(svc->collector().storeRecord('A', -1, global.bytes()), 0);
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV2"));
    w->corecv->setText(QStringLiteral("srv2-only@example.net"));
    w->okbut->click();
    tvaultrec two, one;
    ASSERT_TRUE(two.takedownload(svc->collector().record('D', slots[1])));
    EXPECT_EQ(two.str(5), u"srv2-only@example.net");
    EXPECT_EQ(svc->collector().record('D', slots[0]), srv1before);
    tsetrec set;
    ASSERT_TRUE(set.takedownload(svc->collector().record('A', -1)));
    EXPECT_EQ(set.str(1), u"smtp.test"); // the rest of the global settings came back unchanged
}

TEST_F(Vaulting, NewVaultsTakeTheLowestFreeNumberAndVaultsInUseStay)
{
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    w->addvault->click();
    w->vaultname->setText(QStringLiteral("VAULT3"));
    w->savevault->click();
    EXPECT_TRUE(w->vaultctrl.inuse(3));
    EXPECT_EQ(w->vaultctrl.name(3), u"VAULT3");

    // Vault 1 is the servers' default: the collector refuses to let it go.
    for (int i = 0; i < w->vaultlist->count(); ++i)
        if (w->vaultlist->item(i)->data(Qt::UserRole).toInt() == 1)
            w->vaultlist->setCurrentRow(i);
    ui->answer(plat::Answer::Ok);
    w->delvault->click();
    EXPECT_EQ(ui->shown().back().text,
              u"There are still one or more servers using this vault, you cannot delete it");
    EXPECT_TRUE(w->vaultctrl.inuse(1));

    // With 1 to 29 taken, "Save" of a new vault says so.
    for (int n = 1; n < 30; ++n)
        w->vaultctrl.setInuse(n, true);
    w->addvault->click();
    w->vaultname->setText(QStringLiteral("ONE MORE"));
    ui->answer(plat::Answer::Ok);
    w->savevault->click();
    EXPECT_TRUE(ui->shown().back().text.contains(u"1 to 29"));
}

TEST_F(Vaulting, ACheckoutJobEndsInOneRebuild)
{
    Tvaulting_f *w = open<Tvaulting_f>(QStringLiteral("SRV1"));
    const int row = w->hg1->hg->locaterow(1, QStringLiteral("Checkout"));
    ASSERT_GE(row, 0);
    w->hg1->hg->selectrow(row);

    // A start the collector refuses is not reported as started.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=3,once@V/C")));
    w->executejob();
    for (const auto &d : ui->shown())
        EXPECT_NE(d.text, u"Job has been started");

    ui->answer(plat::Answer::Ok);
    w->executejob();
    EXPECT_EQ(ui->shown().back().text, u"Job has been started");
    const int before = w->builds();
    for (int tick = 0; tick < 6; ++tick) {
        clock.advance(Tvaulting_f::kStatusMs);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(w->builds(), before + 1);
}

TEST_F(Vaulting, VaultContentsKeepTheirVaultByNumber)
{
    Tvaultcont_f *w = open<Tvaultcont_f>(QStringLiteral("SRV1"));
    w->selectvault(2);
    EXPECT_EQ(w->vaultselect->currentText(), u"VAULT2");
    // Another console adds a vault ahead of it.
    tvaultctrl list;
    ASSERT_TRUE(list.takedownload(svc->collector().record('G', -1)));
    list.setInuse(1, false);
    list.setInuse(1, true);
    ASSERT_TRUE(list.setName(1, u"AHEAD"));
    list.setInuse(0, false);
    ASSERT_EQ(svc->collector().storeRecord('G', -1, list.bytes()), 0);
    w->updatecontent();
    EXPECT_EQ(w->vault(), 2);
    EXPECT_EQ(w->vaultselect->currentText(), u"VAULT2");

    rec->clear();
    ASSERT_TRUE(w->setslot(QStringLiteral("3"), QStringLiteral("c00003l8")));
    ASSERT_TRUE(w->setslot(QStringLiteral("3"), QString()));
    EXPECT_EQ(keys(QStringLiteral("V/N")),
              (QStringList{QStringLiteral("SRV1|N|2|3|C00003L8"), QStringLiteral("SRV1|N|2|3|")}));
}

} // namespace

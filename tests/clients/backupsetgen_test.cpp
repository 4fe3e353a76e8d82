// The collector's backup-set generation: the 460-byte record read and saved unchanged, the tag
// rules, a failed read that must not be saved over the collector's settings, the stored node
// list kept whole when the server's lists cannot be read, and the status window's actions.
#include "clients/backupsetgen.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "sim/collector/faults.h"
#include "tests/clients/clientsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

TEST(BackupsetRecord, TagRules)
{
    QLineEdit retain, letters, empty, devname;
    QCheckBox active;
    QSpinBox hour;
    hour.setRange(0, 23);
    QComboBox dow, none;
    dow.addItems({QStringLiteral("Any day"), QStringLiteral("Monday"), QStringLiteral("Tuesday")});
    none.addItems({QStringLiteral("a"), QStringLiteral("b")});
    const korv::TagBindings b{{&retain, 101, {}}, {&letters, 102, {}}, {&empty, 103, {}},
                              {&active, 213, {}}, {&hour, 326, {}},    {&dow, 528, {}},
                              {&none, 533, {}},   {&devname, 402, {}}};
    tbackupsetrec rec;
    retain.setText(QStringLiteral(" 24 "));
    letters.setText(QStringLiteral("abc"));
    active.setChecked(true);
    hour.setValue(22);
    dow.setCurrentIndex(2);
    none.setCurrentIndex(-1);
    devname.setText(QString(45, u'D'));
    ASSERT_TRUE(korv::backupsetsave(b, rec).isEmpty());
    const struct
    {
        int offset;
        int32_t value;
    } ints[] = {{208, 24}, {212, 12}, {216, 12}, {308, 22}, {316, 2}, {336, -1}};
    for (const auto &i : ints) {
        SCOPED_TRACE(i.offset);
        EXPECT_EQ(rec.i32(i.offset), i.value);
    }
    EXPECT_EQ(rec.u8(420), 1);
    EXPECT_EQ(rec.u8(41), 40);
    EXPECT_EQ(rec.str(2), QString(40, u'D'));

    // Read back into fresh controls: every value where it came from.
    QLineEdit r1;
    QSpinBox h2;
    h2.setRange(0, 23);
    QComboBox d2;
    d2.addItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    korv::backupsetload({{&r1, 101, {}}, {&h2, 326, {}}, {&d2, 533, {}}}, rec);
    EXPECT_EQ(r1.text(), QStringLiteral("24"));
    EXPECT_EQ(h2.value(), 22);
    EXPECT_EQ(d2.currentIndex(), -1);

    devname.setText(QStringLiteral("omega \u03a9"));
    const tbackupsetrec before = rec;
    EXPECT_FALSE(korv::backupsetsave(b, rec).isEmpty());
    EXPECT_TRUE(rec == before);
}

TEST(BackupsetRecord, NodeListsPrunedOnlyAgainstListsThatCameBack)
{
    const QStringList known{QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("GRP1")};
    const QStringList stored{QStringLiteral("N2"), QStringLiteral("GONE"), QStringLiteral("GRP1")};
    const korv::BackupsetNodeLists read = korv::backupsetnodelists(known, stored, true);
    EXPECT_EQ(read.generated, (QStringList{QStringLiteral("GRP1"), QStringLiteral("N2")}));
    EXPECT_EQ(read.notgenerated, QStringList{QStringLiteral("N1")});
    const korv::BackupsetNodeLists failed = korv::backupsetnodelists({}, stored, false);
    EXPECT_EQ(failed.generated,
              (QStringList{QStringLiteral("GONE"), QStringLiteral("GRP1"), QStringLiteral("N2")}));
}

struct BackupsetGen : testsupport::ClientsSim
{
    QPointer<Tjtform> win;

    void TearDown() override
    {
        delete win.data();
        ClientsSim::TearDown();
    }
    Tbackupsetset_f *open()
    {
        auto *w = new Tbackupsetset_f(nullptr);
        win = w;
        w->settarget(QStringLiteral("SRV1"), 0);
        return w;
    }
    // A record whose bound slots hold values the controls can show and every other byte is
    // set: string 1 names no device class the server has.
    static QByteArray golden()
    {
        QByteArray b(tbackupsetrec::kSize, '\0');
        for (int i = 0; i < b.size(); ++i)
            b[i] = char((i * 7 + 3) & 0xff);
        tbackupsetrec r;
        r.assign(b);
        r.setStr(1, QStringLiteral("OLDCLASS"));
        for (int m = 1; m <= 12; ++m) {
            r.setIntv(m, m + 3);
            r.setBol(m, m % 2 == 0);
        }
        const std::pair<int, int32_t> ints[] = {{25, 3}, {26, 21}, {28, 5}, {29, 4},
                                                {31, 7}, {32, 18}, {33, 9}, {34, 2}};
        for (const auto &[n, v] : ints)
            r.setIntv(n, v);
        r.setBol(13, true);
        r.setBol(14, false);
        return r.bytes();
    }
};

TEST_F(BackupsetGen, ReadAndSavedUnchangedGivesTheSameBytes)
{
    const QByteArray bytes = golden();
    ASSERT_EQ(svc->collector().storeRecord('E', slots[0], bytes), 0);
    Tbackupsetset_f *w = open();
    ASSERT_TRUE(w->recordread.isread());
    EXPECT_EQ(w->combdevclass->currentIndex(), -1);
    EXPECT_EQ(w->findChild<QSpinBox *>(QStringLiteral("starthour"))->value(), 21);
    ASSERT_TRUE(w->savedata());
    EXPECT_EQ(svc->collector().record('E', slots[0]), bytes);
    // Another server's record is its own.
    EXPECT_NE(svc->collector().record('E', slots[1]), bytes);

    // A chosen device class replaces string 1 only.
    w->combdevclass->setCurrentIndex(0);
    ASSERT_TRUE(w->savedata());
    tbackupsetrec saved;
    ASSERT_TRUE(saved.assign(svc->collector().record('E', slots[0])));
    EXPECT_EQ(saved.str(1), w->combdevclass->currentText());
    EXPECT_EQ(saved.bytes().mid(41), bytes.mid(41));
}

// The months stand right under the heading of the retention group, whatever its height.
TEST_F(BackupsetGen, MonthsStandUnderTheirHeading)
{
    Tbackupsetset_f *w = open();
    w->resize(860, 620);
    w->show();
    QCoreApplication::processEvents();
    const QLabel *heading = nullptr;
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == u"Month          Active    Months to retain")
            heading = l;
    ASSERT_NE(heading, nullptr);
    const QWidget *january = w->findChild<QCheckBox *>(QStringLiteral("month1"));
    ASSERT_NE(january, nullptr);
    EXPECT_LE(january->y() - heading->y(), 40) << "heading " << heading->height() << " high";
}

TEST_F(BackupsetGen, FailedReadIsNeverSaved)
{
    const QByteArray bytes = golden();
    ASSERT_EQ(svc->collector().storeRecord('E', slots[0], bytes), 0);
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12,once@X/M")));
    ui->answer(plat::Answer::Ok);
    Tbackupsetset_f *w = open();
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
    EXPECT_FALSE(w->recordread.isread());
    rec->clear();
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(w->savedata());
    EXPECT_EQ(
        ui->shown().back().text,
        QStringLiteral("The backupset generation settings could not be read from the collector. Nothing "
                       "is saved, so that the collector keeps what it holds."));
    for (const sim::RecordedRequest &r : rec->requests())
        EXPECT_FALSE(r.key.startsWith(u'Z') || r.key == u"K") << r.key.toStdString();
    EXPECT_EQ(svc->collector().record('E', slots[0]), bytes);
}

// The collector's answer to the settings read decides what shows and whether Ok stores: a
// record of zeros, and an empty answer from a collector that holds nothing for the server yet,
// show the zeroed record (the empty answer with no drop-down chosen) and are stored; a failure,
// a cut reply or one a byte short are told and nothing is stored.
TEST_F(BackupsetGen, SettingsReplyDecidesWhatShowsAndWhetherOkStores)
{
    const struct
    {
        const char *name;
        const char *fault; // the collector's fault for the read, if any
        int bytes;         // else a reply of this many zero bytes, if not -1
        int told;          // the boxes the user is shown on opening: the failure, then what it means
        bool stores;
        int32_t dow; // shown and stored by Ok: the day-of-week index
    } cases[] = {
        // clang-format off
        {"record of zeros", nullptr, -1, 0, true, 0},
        {"empty, rc 0", "rc=0,once@X/M", -1, 0, true, -1},
        {"rc 12", "rc=12,once@X/M", -1, 1, false, 0},
        {"cut", "cut,once@X/M", -1, 2, false, 0},
        {"459 bytes", nullptr, 459, 1, false, 0},
        // clang-format on
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        delete win.data();
        // A collector holding nothing for the server answers a record of zeros.
        const QByteArray before = c.stores ? QByteArray(tbackupsetrec::kSize, '\0') : golden();
        ASSERT_EQ(svc->collector().storeRecord('E', slots[0], before), 0);
        if (c.fault)
            svc->addFault(*sim::parseFault(QLatin1String(c.fault)));
        const int bytes = c.bytes;
        rec->answer(QStringLiteral("X/M"),
                    [bytes](const sim::RecordedRequest &) -> std::optional<sim::LocalReply> {
                        if (bytes < 0)
                            return std::nullopt;
                        return sim::LocalReply{0, {}, QByteArray(bytes, '\0')};
                    });
        const int shown = ui->count();
        for (int i = 0; i < c.told; ++i)
            ui->answer(plat::Answer::Ok);
        Tbackupsetset_f *w = open();
        rec->answer(QStringLiteral("X/M"),
                    [](const sim::RecordedRequest &) { return std::optional<sim::LocalReply>(); });
        ASSERT_EQ(ui->count() - shown, c.told);
        if (c.stores) {
            EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("retain1"))->text(), QStringLiteral("0"));
            EXPECT_FALSE(w->findChild<QCheckBox *>(QStringLiteral("month1"))->isChecked());
            EXPECT_EQ(w->findChild<QSpinBox *>(QStringLiteral("startday"))->value(), 1);
            EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("startdow"))->currentIndex(), c.dow);
            EXPECT_EQ(w->combdevclass->currentIndex(), -1);
        } else {
            EXPECT_TRUE(ui->shown().back().text.startsWith(
                QStringLiteral("The backupset generation settings could not be read from the collector.")));
            ui->answer(plat::Answer::Ok);
        }
        rec->clear();
        EXPECT_EQ(w->savedata(), c.stores);
        QStringList stored;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key.startsWith(u'Z') || r.key == u"K")
                stored << r.key;
        EXPECT_EQ(stored,
                  c.stores ? QStringList({QStringLiteral("Z/E"), QStringLiteral("K")}) : QStringList());
        tbackupsetrec after;
        ASSERT_TRUE(after.assign(svc->collector().record('E', slots[0])));
        if (c.stores) {
            EXPECT_EQ(after.intv(28), c.dow);
            EXPECT_EQ(after.intv(25), 1);
            EXPECT_EQ(after.intv(1), 0);
        } else {
            EXPECT_EQ(after.bytes(), before);
        }
    }
}

TEST_F(BackupsetGen, StoredNodeListKeptWholeWhenTheNodesCannotBeRead)
{
    const QString node =
        db(0, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE NODETYPE='CLIENT'")).value(0);
    ASSERT_TRUE(
        svc->collector()
            .files(sim::Area::Server, slots[0])
            .write(QStringLiteral("backupsetnodes.txt"), (QStringLiteral("GONE\r\n") + node).toUtf8()));
    rec->answer(QStringLiteral("S"), [](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
        if (r.p1.contains(QStringLiteral("from nodes")))
            return sim::LocalReply{12, {}};
        return std::nullopt;
    });
    Tbackupsetset_f *w = open();
    EXPECT_EQ(w->listgen->count(), 2);
    rec->clear();
    ASSERT_TRUE(w->savedata());
    QString stored;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"K")
            stored = r.p1;
    QStringList names = stored.split(QStringLiteral("\r\n"));
    names.sort();
    EXPECT_EQ(names, (QStringList{node, QStringLiteral("GONE")}));

    // With the lists read, the node gone from the server leaves the list.
    rec->answer(QStringLiteral("S"),
                [](const sim::RecordedRequest &) { return std::optional<sim::LocalReply>(); });
    delete win.data();
    Tbackupsetset_f *again = open();
    ASSERT_EQ(again->listgen->count(), 1);
    EXPECT_EQ(again->listgen->item(0)->text(), node);
}

TEST_F(BackupsetGen, StatusActionsReachTheCollector)
{
    auto *w = new Tbackupsetstat_f(nullptr);
    win = w;
    w->settarget(QStringLiteral("SRV1"), 0);
    ASSERT_GT(w->list->hg->rowcount(), 1);
    int failed = -1;
    for (int r = 0; r < w->list->hg->rowcount(); ++r)
        if (w->list->hg->cellat(1, r) == u"Failed")
            failed = r;
    ASSERT_GE(failed, 0);
    const QString node = w->list->hg->cellat(0, failed);
    w->list->hg->selectrow(failed);
    rec->clear();
    w->redoselbutClick();
    QStringList sent;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key.startsWith(u'W'))
            sent << r.key + u' ' + r.p2;
    EXPECT_EQ(sent, (QStringList{QStringLiteral("W/B ") + node, QStringLiteral("W/A ")}));
    const int row = w->list->hg->locaterow(0, node);
    ASSERT_GE(row, 0);
    EXPECT_EQ(w->list->hg->cellat(1, row), QStringLiteral("Running"));
    w->stopbutClick();
    for (int r = 0; r < w->list->hg->rowcount(); ++r)
        EXPECT_NE(w->list->hg->cellat(1, r), QStringLiteral("Waiting"));
}

} // namespace

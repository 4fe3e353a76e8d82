// The storage pool define, update and action dialogs against the simulated server: the exact
// command of each case, MAXSIZE kept as it was, the tables' soundness, the cloud password
// quoted and masked, file spaces and directories with blanks quoted.
#include "core/dialogblock.h"
#include "core/flatbutton.h"
#include "storage/stgaction.h"
#include "storage/stgpooldlg.h"
#include "tests/operations/opsdialog.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using Edits = QList<std::pair<const char *, const char *>>;

// checktable returns the list of problems found, so an empty list means a sound table. Its second
// argument is the number of pages, 2 when the description names a first page and 1 otherwise.
TEST(PoolDialogTables, EveryTableIsSound)
{
    for (const korv::PoolDialogDesc &d : korv::pooldialogs())
        EXPECT_EQ(korv::checktable(d.spec.controls, d.spec.pages[0] ? 2 : 1), QStringList()) << d.cls;
    for (const korv::ActionDialogDesc &d : korv::actiondialogs())
        EXPECT_EQ(korv::checktable(d.spec.controls), QStringList()) << d.cls;
    // The fixed sizes catch an entry that drops out of a table, which the loops above would pass
    // over in silence. They have to be raised when a dialog is added.
    EXPECT_EQ(korv::pooldialogs().size(), 18u);
    EXPECT_EQ(korv::actiondialogs().size(), 12u);
}

// Mode 1 writes the bytes in the largest unit that divides them without a remainder. 1610612736 is
// 1.5 x 1024^3 but exactly 1536 x 1024^2, hence 1536M; 1500 is no multiple of 1024 and stays as it
// is.
TEST(PoolDialogTables, MaxsizeWordsKeepTheValue)
{
    // Each tuple is the value read, the mode and the text shown. Modes 1 and 2 differ on an empty
    // value: NOLIMIT in the first, empty in the second, where "0" is empty as well. Mode 0 passes
    // the value through, and so does mode 1 with a text that is no number.
    const std::tuple<const char *, int, const char *> cases[] = {
        {"1610612736", 1, "1536M"}, // 1.5 GB: never rounded to 2G
        {"53687091200", 1, "50G"},
        {"1099511627776", 1, "1T"},
        {"1024", 1, "1K"},
        {"1500", 1, "1500"},
        {"", 1, "NOLIMIT"},
        {"", 2, ""},
        {"0", 2, ""},
        {"No Limit", 1, "No Limit"},
        {"1610612736", 0, "1610612736"}};
    for (const auto &[read, mode, shown] : cases)
        EXPECT_EQ(korv::shownmaxsize(QLatin1String(read), mode), QLatin1String(shown)) << read << " " << mode;
}

TEST(PoolDialogTables, FileSpacesWithBlanksAreQuoted)
{
    // Without a blank or a quote the name is left bare, as the server's own syntax allows.
    EXPECT_EQ(korv::filespaceword(QStringLiteral("/db2")).text, QStringLiteral("/db2"));
    EXPECT_EQ(korv::filespaceword(QStringLiteral(R"(\\filesrv01\d$ data)")).text,
              QStringLiteral(R"('\\filesrv01\d$ data')"));
    // Inside the single quotes a single quote is doubled and a double quote gets a backslash. The
    // backslashes of a UNC name, as in the check above, are left alone.
    EXPECT_EQ(korv::filespaceword(QStringLiteral("it's \"both\"")).text,
              QStringLiteral("'it''s \\\"both\\\"'"));
    // A line break cannot be carried in one word, so the error is filled for the caller to refuse
    // the input.
    EXPECT_FALSE(korv::filespaceword(QStringLiteral("two\nlines")).error.isEmpty());
}

// Shared by the dialog tests. run() leaves the dialog in dlg, so a test can look at it after OK; a
// test that opens another one deletes the first before it calls run() again.
struct PoolDialog : testsupport::OpsDialog<Tblockform>
{
    // Opens a dialog by class, types the edits and presses OK; the commands sent.
    QStringList run(const char *cls, int vers, const QString &t1, const Edits &edits, const QString &t2 = {},
                    const QString &t3 = {})
    {
        // The level is set before the dialog is built, since it decides which parameters the
        // command gets: the same update of FILEPOOL has dedup= at 810 and not at 530.
        setversion(vers);
        Tblockform *d = nullptr;
        if (const korv::PoolDialogDesc *pd = korv::pooldialog(QLatin1String(cls)))
            d = new Tstgpooldlg_f(nullptr, *pd);
        // The class name is looked up in both tables, pool dialogs and actions, and picks the form
        // that is built. The action constructor takes its description by reference to the table's
        // entry.
        for (const korv::ActionDialogDesc &ad : korv::actiondialogs())
            if (QLatin1String(ad.cls) == QLatin1String(cls))
                d = new Tstgaction_f(nullptr, ad);
        // A class in neither table is a mistake in the test's own data. It is reported and nothing
        // is opened, instead of running on with a null dialog.
        if (!d) {
            ADD_FAILURE() << cls;
            return {};
        }
        dlg = d;
        EXPECT_TRUE(dlg->begindialog(t1, t2, t3));
        dlg->show();
        // The form is shown through the event loop, so the edits wait until it reports itself
        // shown. Typed earlier, they could be overwritten by the values the form loads.
        EXPECT_TRUE(testsupport::spinUntil([this] { return dlg->formshown(); }));
        for (const auto &[name, value] : edits) {
            QWidget *w = dlg->findChild<QWidget *>(QLatin1String(name));
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setText(QLatin1String(value));
            else if (auto *c = qobject_cast<QComboBox *>(w)) {
                // An editable box accepts a text outside its list, which lets a test enter an
                // undefined pool. A fixed one can only be set by index, and findText gives -1 for
                // an unknown text, which leaves the box without a choice.
                if (c->isEditable())
                    c->setCurrentText(QLatin1String(value));
                else
                    c->setCurrentIndex(c->findText(QLatin1String(value)));
            } else
                ADD_FAILURE() << "no control " << name;
        }
        // The reads made while the dialog opened are dropped, so what is recorded from here on
        // comes from OK.
        rec->clear();
        dlg->okbut->click();
        QStringList out;
        // Key C marks commands, as S marks selects. The list keeps the order of sending and is
        // empty when the dialog refused its input.
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"C")
                out << r.p1;
        return out;
    }
    // Asks the simulated server's own database and not the dialog, so it shows what a command
    // really changed. The result is the first column of the first row; no row and an empty value
    // both come back as an empty text.
    QString dbvalue(const char *sql)
    {
        QString v;
        svc->collector().withIsp(slot, [&](sim::IspServer &s) {
            QList<QVariantList> rows;
            s.db().query(QLatin1String(sql), {}, &rows);
            if (!rows.isEmpty())
                v = rows.first().value(0).toString();
            // The caller's result is of no use here; the value leaves the lambda through v.
            return sim::IspResult{};
        });
        return v;
    }
};

// With no edits the command still carries the values loaded into the form, and empty ones go as ''
// as in next='' and ovflo=''. The tape pool gets no dedup=, unlike the FILE pool in the table of
// cases below.
TEST_F(PoolDialog, SequentialUpdateSendsEveryFilledValue)
{
    const QStringList sent = run("Tupdstgseq_f", 810, QStringLiteral("TAPEPOOL"), {});
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0],
              QStringLiteral("upd stg TAPEPOOL desc='LTO-8 primary tape pool' acc=READWRITE maxsi='NOLIMIT' "
                             "crcd=NO next='' hi='90' lo='70' rec='60' reclaimpr='1' reclaimstg='' col=GROUP "
                             "maxscr='200' reu='0' ovflo='' migd='0' migc=YES migpr='1' copystg='' copyc=YES "
                             "activedata='' identifypr='1'"));
    // After a command the server accepted, the dialog is either closed or already destroyed, and
    // both count.
    EXPECT_TRUE(dlg.isNull() || !dlg->isVisible());
}

TEST_F(PoolDialog, MaxsizeSurvivesAnUpdateThatDidNotTouchIt)
{
    // The starting value is checked first, otherwise the same check after the update could pass on
    // a value that never was 1.5 GB.
    EXPECT_EQ(dbvalue("SELECT MAXSIZE FROM STGPOOLS WHERE STGPOOL_NAME='BACKUPPOOL'"),
              QStringLiteral("1610612736"));
    const QStringList sent = run("Tupdstgdisk_f", 810, QStringLiteral("BACKUPPOOL"), {{"desc", "Nightly"}});
    ASSERT_EQ(sent.size(), 1);
    // maxsi is sent though only the description was edited, so its text must stand for the same
    // number of bytes. 1536M does and the stored value is unchanged; 2G would have raised the
    // limit to 2147483648.
    EXPECT_TRUE(sent[0].contains(QStringLiteral(" maxsi='1536M' "))) << sent[0].toStdString();
    EXPECT_EQ(dbvalue("SELECT MAXSIZE FROM STGPOOLS WHERE STGPOOL_NAME='BACKUPPOOL'"),
              QStringLiteral("1610612736"));
    EXPECT_EQ(dbvalue("SELECT DESCRIPTION FROM STGPOOLS WHERE STGPOOL_NAME='BACKUPPOOL'"),
              QStringLiteral("Nightly"));
}

TEST_F(PoolDialog, CommandsOfEachCase)
{
    // t1 is the pool the dialog opens on and is empty for the define dialogs, which take the name
    // as the edit of poolname. The edits are keyed by the control's object name.
    struct Case
    {
        const char *cls;
        int vers;
        const char *t1;
        Edits edits;
        const char *expected;
    };
    // The texts are compared character by character, double blanks and parameter order included.
    // The rows share one simulated server and run in order: the first FILEPOOL row expects a
    // description that the second one empties, so these two cannot change places.
    const Case cases[] = {
        // A FILE pool keeps its deduplicate value.
        {"Tupdstgseq_f",
         810,
         "FILEPOOL",
         {},
         "upd stg FILEPOOL desc='Deduplicated file pool' acc=READWRITE maxsi='50G' crcd=NO next='TAPEPOOL' "
         "hi='90' lo='70' rec='60' reclaimpr='1' reclaimstg='' col=GROUP maxscr='500' reu='0' ovflo='' "
         "migd='0' "
         "migc=YES migpr='1' copystg='' copyc=YES activedata='' dedup=YES identifypr='1'"},
        // An emptied always-sent description clears it; on 5.3 no dedup, no autocopy.
        {"Tupdstgseq_f",
         530,
         "FILEPOOL",
         {{"desc", ""}, {"hi", "80"}},
         "upd stg FILEPOOL desc='' acc=READWRITE maxsi='50G' crcd=NO next='TAPEPOOL' hi='80' lo='70' "
         "rec='60' "
         "reclaimpr='1' reclaimstg='' col=GROUP maxscr='500' reu='0' ovflo='' migd='0' migc=YES migpr='1' "
         "copystg='' copyc=YES"},
        // The container update leaves an empty description out.
        {"Tupdstgcontainer_f",
         813,
         "DIRPOOL",
         {{"desc", ""}},
         "upd stg DIRPOOL access=Readwrite maxwriters='NOLIMIT' protect='CONTCOPY' reusedelay='0' "
         "compression=Yes "
         "encrypt=No"},
        {"Tupdstgdump_f",
         810,
         "NDMPPOOL",
         {},
         "upd stg NDMPPOOL desc='NAS dumps' acc=READWRITE col=NO maxscr='50' reu='0'"},
        {"Tdefstgdisk_f",
         810,
         "",
         {{"poolname", "NEWDISK"}, {"desc", "New disk pool"}},
         "def stg NEWDISK disk desc='New disk pool' acc=READWRITE maxsi='Nolimit' crcd=NO hi='90' lo='70' "
         "cac=NO "
         "migpr='1' migd='0' migc=YES copyc=YES shred='0' autoc=Client"},
        {"Tdefstgcopy_f",
         810,
         "",
         {{"poolname", "NEWCOPY"}, {"devclass", "LTOCLASS"}},
         "def stg NEWCOPY LTOCLASS po=co acc=READWRITE col=NO rec='100' reclaimpr='1' reclamationt=Threshold "
         "offsitereclaiml='NOLIMIT' maxscr='100' reu='0' dataf=Native crcd=NO"},
        {"Tdefstgcontainer_f",
         813,
         "",
         {{"poolname", "NEWDIR"}},
         "def stg NEWDIR stgt=directory  access=Readwrite maxsize='Nolimit' maxwriters='Nolimit' "
         "reusedelay='1' "
         "compression=No encrypt=Yes"},
        // A copy pool on tape: its offsite reclaim limit, no deduplicate (the demo's copy pool has used
        // up its two scratch volumes).
        {"Tupdstgcopy_f",
         810,
         "COPYPOOL",
         {},
         "upd stg COPYPOOL desc='Off-site copies' acc=READWRITE col=NO rec='60' reclaimpr='1' "
         "offsitereclaiml='NOLIMIT' maxscr='2' reu='0' crcd=NO identifypr='1'"},
        // An active-data pool on FILE keeps its deduplicate value.
        {"Tupdstgactive_f",
         810,
         "ACTIVEPOOL",
         {{"maxscr", "120"}},
         "upd stg ACTIVEPOOL desc='Active data for fast restores' acc=READWRITE col=NO rec='60' "
         "reclaimpr='1' "
         "maxscr='120' reu='0' crcd=NO dedup=NO identifypr='1'"},
        {"Tupdstgcontainercopy_f",
         813,
         "CONTCOPY",
         {{"reclaim", "90"}},
         "upd stg CONTCOPY desc='Container copies on tape' acc=READWRITE protectpr='1' reclaim='90' reu='0' "
         "maxscr='100'"},
        // A blank CRC data choice is left out.
        {"Tdefstgseq_f",
         810,
         "",
         {{"poolname", "NEWSEQ"}, {"devclass", "LTOCLASS"}, {"maxsi", "1536M"}},
         "def stg NEWSEQ LTOCLASS acc=READWRITE maxsi='1536M' hi='90' lo='70' rec='60' reclaimpr='1' "
         "col=GROUP "
         "maxscr='100' reu='0' migd='0' migc=YES migpr='1' copyc=YES autoc=Client reclamationt=Threshold "
         "dataf=Native"},
        {"Tdefstgactive_f",
         810,
         "",
         {{"poolname", "NEWACT"}, {"devclass", "FILECLASS"}},
         "def stg NEWACT FILECLASS po=active acc=READWRITE col=NO rec='100' reclaimpr='1' "
         "reclamationt=Threshold "
         "offsitereclaiml='Nolimit' maxscr='100' reu='0' dataf=Native crcd=NO"},
        {"Tdefstgdump_f",
         810,
         "",
         {{"poolname", "NEWDUMP"}, {"devclass", "LTOCLASS"}},
         "def stg NEWDUMP LTOCLASS acc=READWRITE col=NO maxscr='100' reu='0' dataf=Netappdump"},
        // The define's password is an ordinary quoted parameter.
        {"Tdefstgcloud_f",
         813,
         "",
         {{"poolname", "NEWCLOUD"},
          {"cloudurl", "https://s3.example.net"},
          {"identity", "key"},
          {"password", "pw"}},
         "def stg NEWCLOUD stgt=cloud  cloudtype=SWIFT cloudurl='https://s3.example.net' identity='key' "
         "password='pw' cloudlocation=Offpremise access=Readwrite maxwriters='Nolimit' reusedelay='1' "
         "encrypt=Yes"},
        {"Tdefstgcontainercopy_f",
         813,
         "",
         {{"poolname", "NEWCC"}},
         "def stg NEWCC LTOCLASS po=copycon acc=READWRITE protectpr='1' reclaim='100' reu='0' maxscr='100'"},
        {"Tdefstgspacetrig_f",
         810,
         "BACKUPPOOL",
         {{"full", "85"}},
         "def spacet stg stgpool=BACKUPPOOL full='85'"},
        {"Tupdstgspacetrig_f",
         810,
         "FILEPOOL",
         {{"space", "25"}},
         "upd spacet stg stgpool=FILEPOOL full='90' space='25' exp='/tsmfile/'"},
        // Actions: a server below 5.2 knows neither shredtono nor preview.
        {"Tbackupstg_f", 810, "TAPEPOOL", {}, "ba stg TAPEPOOL COPYPOOL maxpr='1' shredtono=NO preview=NO"},
        {"Tbackupstg_f", 510, "TAPEPOOL", {}, "ba stg TAPEPOOL COPYPOOL maxpr='1'"},
        {"Tmigrstg_f", 810, "TAPEPOOL", {{"lo", "10"}, {"rec", "YES"}}, "mig stg TAPEPOOL lo='10' rec=YES"},
        {"Treclstg_f", 810, "TAPEPOOL", {{"th", "40"}}, "recl stg TAPEPOOL th='40'"},
        {"Tshreddata_f", 810, "", {}, "shred data du='1' ioerror=Shredfailure"},
        {"Trestorestg_f", 810, "TAPEPOOL", {}, "restore stg TAPEPOOL maxpr='1' preview=No"},
        {"Tidentifydups_f", 810, "FILEPOOL", {{"numpr", "2"}}, "id dup FILEPOOL  numpr='2'"},
        {"Tprotectstg_f",
         813,
         "DIRPOOL",
         {},
         "protect stgpool DIRPOOL forcerec=No purgedata=No maxsession='2' preview=No"},
        {"Trepairstg_f", 813, "DIRPOOL", {}, "repair stgpool DIRPOOL maxsession='2' preview=No"},
        {"Tencryptpool_f", 813, "TAPEPOOL", {}, "enc stg TAPEPOOL maxpr='4' preview=No"},
        // "*" asks for code types, a named file space (quoted for its blank) for name types.
        {"Tgeneratededupstats_f", 813, "DIRPOOL", {}, "gen dedupstats DIRPOOL * * codetype=Both maxpr='4'"},
        {"Tgeneratededupstats_f",
         813,
         "DIRPOOL",
         {{"nodename", "FILESRV01"}, {"fispace", R"(\\filesrv01\d$ data)"}},
         R"(gen dedupstats DIRPOOL FILESRV01 '\\filesrv01\d$ data' nametype=Server maxpr='4')"},
    };
    // An action with a success text longer than one character shows it in a box after the command.
    // The answer for that box has to be queued before run() presses OK.
    for (const Case &c : cases) {
        // A success text comes in a box.
        for (const korv::ActionDialogDesc &ad : korv::actiondialogs())
            if (QLatin1String(ad.cls) == QLatin1String(c.cls) && QLatin1String(ad.success).size() > 1)
                ui->answer(plat::Answer::Ok);
        const QStringList sent = run(c.cls, c.vers, QLatin1String(c.t1), c.edits);
        // value(0) gives an empty text when nothing was sent, so the row fails with a readable
        // difference and the remaining rows still run. Indexing an empty list would end the
        // program.
        EXPECT_EQ(sent.value(0).toStdString(), std::string(c.expected)) << c.cls << " " << c.vers;
        EXPECT_EQ(sent.size(), 1) << c.cls;
        // Each row starts without the former dialog. If it has already gone, the pointer is null
        // and the delete does nothing.
        delete dlg.data();
    }
}

TEST_F(PoolDialog, CloudPasswordIsQuotedAndMasked)
{
    const QStringList sent =
        run("Tupdstgcloud_f", 813, QStringLiteral("CLOUDPOOL"), {{"password", "se cret"}});
    ASSERT_EQ(sent.size(), 1);
    // The blank in the password would split it into two words, so it has to be quoted.
    EXPECT_TRUE(sent[0].startsWith(QStringLiteral("upd stg CLOUDPOOL password='se cret' desc=")))
        << sent[0].toStdString();
    // The search is for the part after the blank. A mask that stopped at the first blank would
    // leave cret' in the text and fail here.
    EXPECT_FALSE(korv::maskpasswords(sent[0]).contains(QStringLiteral("cret")));
    delete dlg.data();
    // An empty password field sends none.
    const QStringList none = run("Tupdstgcloud_f", 813, QStringLiteral("CLOUDPOOL"), {});
    // An update still goes out, only without the parameter, so saving other values does not touch
    // the stored password.
    ASSERT_EQ(none.size(), 1);
    EXPECT_FALSE(none[0].contains(QStringLiteral("password")));
}

// The command does reach the server, as the one recorded request shows; it is the refusal that
// must keep the dialog open, so the user can correct one field without typing the rest again.
TEST_F(PoolDialog, AnErrorKeepsTheDialogOpenWithItsInput)
{
    // A next pool only the server knows to be undefined: sent, refused there.
    const QStringList sent =
        run("Tupdstgseq_f", 810, QStringLiteral("TAPEPOOL"), {{"next", "NOSUCHPOOL"}, {"hi", "85"}});
    ASSERT_EQ(sent.size(), 1);
    // The dialog is read below, so it has to exist still; after a success it may be gone.
    ASSERT_FALSE(dlg.isNull());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->findChild<QComboBox *>(QStringLiteral("next"))->currentText(), QStringLiteral("NOSUCHPOOL"));
    EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("hi"))->text(), QStringLiteral("85"));
}

// The third argument of the dialog is the pool type. ACTIVEDATA puts the pool into the list of
// active-data pools, and the list of primary pools stays on its first entry.
TEST_F(PoolDialog, CopyActiveDataPreselectsByPoolType)
{
    ui->answer(plat::Answer::Ok); // "Backup of active data has been started"
    run("Tcopyactivedata_f", 810, QStringLiteral("ACTIVEPOOL"), {}, QStringLiteral("ACTIVEDATA"));
    ASSERT_FALSE(dlg.isNull());
    EXPECT_EQ(dlg->findChild<QComboBox *>(QStringLiteral("actpool"))->currentText(),
              QStringLiteral("ACTIVEPOOL"));
    EXPECT_EQ(dlg->findChild<QComboBox *>(QStringLiteral("primpool"))->currentIndex(), 0);
}

// The dialog gets three values: "3", the pool and the directory. Pool and directory both appear in
// the command, the directory quoted for its blank, while the "3" does not.
TEST_F(PoolDialog, AuditByDirectoryKeepsThePairWhole)
{
    const QStringList sent = run("Tauditcontainer_f", 813, QStringLiteral("3"), {}, QStringLiteral("DIRPOOL"),
                                 QStringLiteral("/tsm data/dir03"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0],
              QStringLiteral("audit container stgpool=DIRPOOL stgpooldir='/tsm data/dir03' action=Scanall "
                             "maxpr='4'"));
}

} // namespace

TEST_F(PoolDialog, AnUnreadDeviceTypeLeavesDeduplicationToTheUser)
{
    // Whether deduplication applies follows from the device type: without it nothing is sent
    // until the user chooses, and the user is told both when the dialog shows and on OK.
    sim::Fault f;
    // The fault answers one select with return code 12 and leaves the dialog's other reads alone.
    // The text has to match the statement for ACTIVEPOOL.
    f.kind = sim::FaultKind::ReturnCode;
    f.reqKind = u'S';
    f.text =
        QStringLiteral("select r.devtype from devclasses r,stgpools p where p.stgpool_name='ACTIVEPOOL' and "
                       "p.devclass=r.devclass_name");
    f.rc = 12;
    svc->addFault(f);
    // Both answers are queued before run(), in the order of the boxes: the first comes when the
    // dialog shows, the second on OK.
    ui->answer(plat::Answer::Ok); // the device type
    ui->answer(plat::Answer::Ok); // deduplication not chosen
    EXPECT_TRUE(run("Tupdstgactive_f", 810, QStringLiteral("ACTIVEPOOL"), {{"desc", "Changed"}}).isEmpty());
    // Copied here so that the boxes can be checked one by one; exactly two are expected, and their
    // order tells that the failed read was reported before OK was pressed.
    const std::vector<testsupport::ShownDialog> boxes = ui->shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The device type of ACTIVEPOOL could not be read")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("The choices of Deduplicate could not be read")))
        << boxes[1].text.toStdString();
    // The description was edited before OK, yet the server still has the old one: the update is
    // held back as a whole, not sent without the deduplicate value.
    EXPECT_EQ(dbvalue("SELECT DESCRIPTION FROM STGPOOLS WHERE STGPOOL_NAME='ACTIVEPOOL'"),
              QStringLiteral("Active data for fast restores"));

    // Chosen by the user, it is sent with the rest.
    ASSERT_FALSE(dlg.isNull());
    QComboBox *dedup = dlg->findChild<QComboBox *>(QStringLiteral("dedup"));
    // This stands for the user's own choice. From here OK no longer has a reason to hold the
    // command back.
    dedup->setCurrentIndex(dedup->findText(QStringLiteral("YES")));
    rec->clear();
    dlg->okbut->click();
    // The database is read only once the dialog has closed, which is the sign that the update was
    // accepted.
    EXPECT_TRUE(testsupport::spinUntil([this] { return dlg.isNull() || !dlg->isVisible(); }));
    // The description typed before the first OK was not lost by the refusal and goes out with the
    // second.
    EXPECT_EQ(dbvalue("SELECT DESCRIPTION FROM STGPOOLS WHERE STGPOOL_NAME='ACTIVEPOOL'"),
              QStringLiteral("Changed"));
    EXPECT_EQ(dbvalue("SELECT DEDUPLICATE FROM STGPOOLS WHERE STGPOOL_NAME='ACTIVEPOOL'"),
              QStringLiteral("YES"));
}

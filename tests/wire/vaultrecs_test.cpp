// The vaulting records byte for byte, the job text, "holidays.txt" and the small helpers of the
// vaulting windows.
#include "wire/vaultrecs.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Copies the four bytes as they lie, in the machine's own byte order, so the expected values hold
// on a little-endian machine. The caller must keep off + 4 within the array.
int32_t le32(const QByteArray &b, qsizetype off)
{
    int32_t v;
    memcpy(&v, b.constData() + off, 4);
    return v;
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(size, '\0');
    for (char &c : b)
        c = char(gen.bounded(256));
    return b;
}

// Every byte outside the given [from, to) ranges is unchanged.
void expectOnlyChanged(const QByteArray &before, const QByteArray &after,
                       const QList<std::pair<int, int>> &ranges)
{
    // Ends this helper on a size mismatch, before after[i] could run past the end. The calling
    // test goes on.
    ASSERT_EQ(before.size(), after.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        bool inside = false;
        for (const auto &[from, to] : ranges)
            inside = inside || (i >= from && i < to);
        if (!inside) {
            EXPECT_EQ(before[i], after[i]) << "byte " << i;
        }
    }
}

} // namespace

TEST(VaultRecs, NamedFieldsLieAtTheirOffsets)
{
    tvaultrec v;
    // 30 strings of 256 bytes end at 7680, 30 integers of 4 bytes at 7800, 52 flags of one byte at
    // 7852, and 10 library entries of 64 bytes at 8492.
    ASSERT_EQ(v.size(), 8492);
    ASSERT_TRUE(v.setStr(1, u"ftpuser"));
    ASSERT_TRUE(v.setStr(10, u"\\\\nas\\plans"));
    ASSERT_TRUE(v.setStr(30, u"COPYLAST"));
    // Strings, integers, flags and libraries are numbered from 1. Integer 5 lies at 7680 + 4 * 4 =
    // 7696, and flag 15 at 7800 + 14 = 7814.
    v.setIntv(5, 7);
    v.setIntv(11, 9);
    v.setIntv(30, -1);
    v.setBol(15, true);
    v.setBol(29, true);
    v.setBol(52, true);
    v.setLibInUse(1, true);
    ASSERT_TRUE(v.setLibName(1, u"LIB1"));
    v.setLibIoSlots(10, 20);
    v.setLibHandling(10, 2);
    const QByteArray &b = v.bytes();
    EXPECT_EQ(b[0], char(7));
    EXPECT_EQ(b.mid(1, 7), QByteArray("ftpuser"));
    // String 10 starts at 9 * 256 = 2304. The escaped literal stands for 11 characters, two
    // backslashes at the front and one in the middle.
    EXPECT_EQ(b[2304], char(11));
    EXPECT_EQ(b[7424], char(8));
    EXPECT_EQ(le32(b, 7696), 7);
    EXPECT_EQ(le32(b, 7720), 9);
    EXPECT_EQ(le32(b, 7796), -1);
    EXPECT_EQ(b[7814], char(1));
    EXPECT_EQ(b[7828], char(1));
    EXPECT_EQ(b[7851], char(1));
    EXPECT_EQ(b[7852], char(1));
    // Within a library entry the flag is byte 0, the name's length byte 2 and its text starts at
    // byte 3. The two integers follow at 44 and 48.
    EXPECT_EQ(b[7854], char(4));
    EXPECT_EQ(b.mid(7855, 4), QByteArray("LIB1"));
    EXPECT_EQ(le32(b, 7852 + 9 * 64 + 44), 20);
    EXPECT_EQ(le32(b, 7852 + 9 * 64 + 48), 2);

    tvaultctrl c;
    // 31 entries of 404 bytes. Vaults are numbered from 0 to 30, so vault 30 starts at 30 * 404,
    // without the minus one that the numbering from 1 needs elsewhere.
    ASSERT_EQ(c.size(), 12524);
    c.setInuse(30, true);
    ASSERT_TRUE(c.setName(30, u"DEFAULT"));
    ASSERT_TRUE(c.setDesc(1, u"Iron site"));
    EXPECT_EQ(c.bytes()[30 * 404], char(1));
    EXPECT_EQ(c.bytes()[30 * 404 + 1], char(7));
    EXPECT_EQ(c.bytes().mid(30 * 404 + 2, 7), QByteArray("DEFAULT"));
    // The description's length byte is at 42, after the flag, the name's length byte and 40
    // characters of name.
    EXPECT_EQ(c.bytes()[404 + 42], char(9));

    tvaultstatrec s;
    ASSERT_EQ(s.size(), 2152);
    s.setCheckoutText(u"co");
    s.setCheckinText(u"ci");
    s.setCheckoutLine2(u"l2");
    s.setCheckoutRunning(true);
    s.setCheckinRunning(true);
    s.setToCheckOut(12);
    s.setToCheckIn(3);
    // Split literals again: the c of "co" is a hex digit and would be read into the escape.
    EXPECT_EQ(s.bytes().mid(0, 3), QByteArray("\x02"
                                              "co"));
    EXPECT_EQ(s.bytes().mid(256, 3), QByteArray("\x02"
                                                "ci"));
    EXPECT_EQ(s.bytes().mid(512, 3), QByteArray("\x02"
                                                "l2"));
    // The running flags take four bytes each here, unlike the one-byte flags of the vault record.
    EXPECT_EQ(le32(s.bytes(), 2048), 1);
    EXPECT_EQ(le32(s.bytes(), 2052), 1);
    EXPECT_EQ(le32(s.bytes(), 2056), 12);
    EXPECT_EQ(le32(s.bytes(), 2060), 3);
}

TEST(VaultRecs, WritesKeepEveryOtherByte)
{
    tvaultrec v;
    // Random content makes a stray write visible. On a record full of zeros, a setter that cleared
    // the rest of its field would go unnoticed.
    ASSERT_TRUE(v.takedownload(randomBytes(8492, 1)));
    const QByteArray before = v.bytes();
    ASSERT_TRUE(v.setStr(5, u"ops@example.com"));
    v.setIntv(11, 30);
    v.setBol(24, true);
    ASSERT_TRUE(v.setLibName(3, u"LTO"));
    v.setLibInUse(3, true);
    v.setLibIoSlots(3, 10);
    v.setLibHandling(3, 1);
    // Entry 3 starts two entries in, at 7852 + 128 = 7980. "LTO" changes its length byte and three
    // characters, bytes 2 to 5 of the entry.
    const int lib3 = 7852 + 2 * 64;
    // The string's length byte and its 15 characters; the bytes behind them stay.
    expectOnlyChanged(before, v.bytes(),
                      {{1024, 1024 + 16},
                       {7720, 7724},
                       {7823, 7824},
                       {lib3, lib3 + 1},
                       {lib3 + 2, lib3 + 6},
                       {lib3 + 44, lib3 + 52}});

    tvaultctrl c;
    ASSERT_TRUE(c.takedownload(randomBytes(12524, 2)));
    const QByteArray cbefore = c.bytes();
    c.setInuse(4, true);
    ASSERT_TRUE(c.setName(4, u"NEW"));
    ASSERT_TRUE(c.setDesc(4, u"d"));
    const int e = 4 * 404;
    // Flag, length byte and the three letters of "NEW" are bytes 0 to 4 of the entry. Bytes 42 and
    // 43 are the description's length and its one letter.
    expectOnlyChanged(cbefore, c.bytes(), {{e, e + 5}, {e + 42, e + 44}});
}

TEST(VaultRecs, StringsAreWindows1252AndNeverCut)
{
    tvaultrec v;
    // The euro sign tells the code pages apart: it is 0x80 in Windows-1252 and does not exist in
    // Latin-1. String 9 lies at 8 * 256 = 2048.
    ASSERT_TRUE(v.setStr(9, u"é€¤"));
    EXPECT_EQ(v.bytes().mid(2048, 4), QByteArray("\x03\xE9\x80\xA4"));
    EXPECT_EQ(v.str(9), u"é€¤");

    const QByteArray before = v.bytes();
    // One length byte can count to 255, so 256 characters are refused, and a refused text must
    // leave the whole record as it was.
    EXPECT_FALSE(v.setStr(9, QString(256, u'x')));
    EXPECT_FALSE(v.setStr(9, u"\u4e00"));
    EXPECT_EQ(v.bytes(), before);
    EXPECT_TRUE(v.setStr(9, QString(255, u'x')));

    tvaultctrl c;
    EXPECT_FALSE(c.setName(1, QString(41, u'N')));
    EXPECT_TRUE(c.setName(1, QString(40, u'N')));
}

TEST(VaultRecs, AllocatesVaultsAndLibraryEntries)
{
    tvaultctrl c;
    c.setInuse(0, true);
    c.setInuse(30, true);
    c.setInuse(1, true);
    c.setInuse(3, true);
    // The lowest free number wins: 1 and 3 are taken, so 2 is given. Once all 31 are in use the
    // answer is -1.
    EXPECT_EQ(c.freenumber(), 2);
    for (int n = 1; n < 30; ++n)
        c.setInuse(n, true);
    EXPECT_EQ(c.freenumber(), -1);

    tvaultrec v;
    EXPECT_EQ(v.libslot(u"LIBA"), 1);
    v.setLibInUse(2, true);
    v.setLibName(2, u"LIBA");
    v.setLibInUse(5, true);
    v.setLibName(5, u"LIBA");
    EXPECT_EQ(v.libslot(u"LIBA"), 5); // the last entry of the library
    EXPECT_EQ(v.libslot(u"LIBB"), 1); // else the first free one
    // Fills all ten entries and renames the two LIBA ones, so an unknown library finds neither its
    // own entry nor a free one.
    for (int k = 1; k <= 10; ++k) {
        v.setLibInUse(k, true);
        v.setLibName(k, QStringLiteral("L%1").arg(k));
    }
    EXPECT_EQ(v.libslot(u"ELEVENTH"), -1);

    // A library the server no longer has frees its entry.
    v.cleanlibraries({QStringLiteral("L1"), QStringLiteral("L3")});
    EXPECT_TRUE(v.libInUse(1));
    EXPECT_FALSE(v.libInUse(2));
    EXPECT_TRUE(v.libInUse(3));
    // Entry 2 is the first one freed, so the library that was turned away above now gets it.
    EXPECT_EQ(v.libslot(u"ELEVENTH"), 2);
}

TEST(VaultJobText, EachJobTypeByteForByte)
{
    tvaultjob co;
    // The schedule type decides which day line is written: SCHWDAY for 2, SCHMDAY for 1, and
    // neither for 3 and 5 below. Hour and minute are padded to two digits, 7 to "07".
    co.schtype = 2;
    co.schwday = 4;
    co.hour = 7;
    co.minute = 5;
    co.desc = QStringLiteral("Daily tapes");
    // Lists are joined with commas, and a name holding a blank is put in quotes: COPYPOOL,"COPY
    // 2".
    co.cocopy = {QStringLiteral("COPYPOOL"), QStringLiteral("COPY 2")};
    co.coprim = {QStringLiteral("TAPEPOOL")};
    co.covault = 1;
    // Compares the whole text, so the order of the keys and the line end after the last one count
    // too. Values not set above, such as COWAIT=3 and COXXCOPYVALUE=50, are the job's defaults.
    EXPECT_EQ(korv::vaultjobtext(co).text,
              QStringLiteral(
                  "SCHTYPE=2\r\nSCHWDAY=4\r\nSCHHTIME=07\r\nSCHMTIME=05\r\nDESC=Daily tapes\r\nACTIVE=1\r\n"
                  "JOB=1\r\nCOALLCOPY=1\r\nCOFULLCOPY=0\r\nCOXXCOPYCHECK=0\r\nCOXXCOPYVALUE=50\r\n"
                  "COCOPY=COPYPOOL,\"COPY 2\"\r\nCOFULLPRIM=0\r\nCOPRIM=TAPEPOOL\r\nCODB=1\r\nCOSNAP=1\r\n"
                  "COBACKUPSET=0\r\nCOWAIT=3\r\nCOIRONM=0\r\nCOVAULT=1\r\n"));

    tvaultjob re;
    re.schtype = 1;
    re.schmday = 31;
    re.hour = 23;
    re.minute = 55;
    re.desc = QStringLiteral("Release");
    re.active = false;
    re.job = tvaultjob::Release;
    re.retaindb = QStringLiteral("14");
    EXPECT_EQ(korv::vaultjobtext(re).text,
              QStringLiteral(
                  "SCHTYPE=1\r\nSCHMDAY=31\r\nSCHHTIME=23\r\nSCHMTIME=55\r\nDESC=Release\r\nACTIVE=0\r\n"
                  "JOB=2\r\nRECOPY=1\r\nREPRIM=1\r\nREDB=1\r\nRESNAP=1\r\nRETAINDB=14\r\nRETAINSNAP=8\r\n"
                  "REIRONM=0\r\n"));

    tvaultjob ci;
    ci.desc = QStringLiteral("In");
    ci.job = tvaultjob::Checkin;
    ci.cilibrary = QStringLiteral("LIB1");
    // Blanks around the volume name are removed and letters raised, so " a001 " is written as
    // A001.
    ci.cirangefrom = QStringLiteral(" a001 ");
    ci.cirangeto = QStringLiteral("a099");
    EXPECT_EQ(
        korv::vaultjobtext(ci).text,
        QStringLiteral("SCHTYPE=3\r\nSCHHTIME=00\r\nSCHMTIME=00\r\nDESC=In\r\nACTIVE=1\r\nJOB=3\r\n"
                       "CILIBRARY=LIB1\r\nCIIOSCRATCH=1\r\nCIIOPRIV=0\r\nCILIBSCRATCH=0\r\nCILIBPRIV=0\r\n"
                       "CIBAR=1\r\nCIVOLRANGE=A001,A099\r\n"));
    // With "AB" as the upper end the range line is left out altogether, while the rest of the job
    // is still written.
    ci.cirangeto = QStringLiteral("AB");
    EXPECT_FALSE(korv::vaultjobtext(ci).text.contains(u"CIVOLRANGE"));

    tvaultjob rp;
    rp.schtype = 5;
    rp.desc = QStringLiteral("Plan");
    rp.job = tvaultjob::RecoveryPlan;
    EXPECT_EQ(
        korv::vaultjobtext(rp).text,
        QStringLiteral("SCHTYPE=5\r\nSCHHTIME=00\r\nSCHMTIME=00\r\nDESC=Plan\r\nACTIVE=1\r\nJOB=4\r\n"));

    // A value that would start a line of its own is refused.
    rp.desc = QStringLiteral("Plan\r\nJOB=1");
    const korv::VaultJobText bad = korv::vaultjobtext(rp);
    // A refusal gives an empty text together with an error, not a job lacking the bad line. A
    // caller has to look at the error before storing the text.
    EXPECT_TRUE(bad.text.isEmpty());
    EXPECT_FALSE(bad.error.isEmpty());
}

TEST(VaultJobText, ReaderFallbacks)
{
    // Vaults 0, 2 and 30 exist. Vault 1 stays unused on purpose, so a job naming it falls back to
    // the default, 30.
    tvaultctrl vaults;
    vaults.setInuse(0, true);
    vaults.setInuse(2, true);
    vaults.setInuse(30, true);
    const int defaultvault = 30;
    struct Case
    {
        const char *text;
        int covault, cowait, coxxvalue;
        bool coironm;
        const char *from, *to;
    };
    // Unreadable or empty numbers fall back to 3 for COWAIT and 50 for COXXCOPYVALUE. COIRONM=10
    // reads as false although it starts with "1", unlike the flag COALLCOPY=1x further down.
    const Case cases[] = {
        {"JOB=1", 30, 3, 50, false, "old", "range"},      // COVAULT missing
        {"COVAULT=31", 30, 3, 50, false, "old", "range"}, // out of range
        {"COVAULT=1", 30, 3, 50, false, "old", "range"},  // deleted vault
        {"COVAULT=2\r\nCOWAIT=x\r\nCOXXCOPYVALUE=", 2, 3, 50, false, "old", "range"},
        {"COWAIT=5\r\nCOXXCOPYVALUE=75\r\nCOIRONM=10", 30, 5, 75, false, "old", "range"},
        {"COIRONM=1", 30, 3, 50, true, "old", "range"},
        {"CILIBRARY=LIB1\r\nCIVOLRANGE=AB,CD", 30, 3, 50, false, "AB", "CD"},
        {"CILIBRARY=LIB1\r\nCIVOLRANGE=AB", 30, 3, 50, false, "", ""},
        {"CILIBRARY=LIB1\r\nCIVOLRANGE=A001,A099", 30, 3, 50, false, "A001", "A099"},
        {"CIVOLRANGE=A001,A099", 30, 3, 50, false, "old", "range"}, // no library: checkin keys unread
    };
    for (const Case &c : cases) {
        tvaultjob job;
        // These values tell a range left alone from one that was emptied: an unread key keeps
        // "old" and "range", while a CIVOLRANGE without a comma clears both.
        job.cirangefrom = QStringLiteral("old");
        job.cirangeto = QStringLiteral("range");
        korv::readvaultjob(QString::fromLatin1(c.text), job, vaults, defaultvault);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(job.covault, c.covault);
        EXPECT_EQ(job.cowait, c.cowait);
        EXPECT_EQ(job.coxxcopyvalue, c.coxxvalue);
        EXPECT_EQ(job.coironm, c.coironm);
        EXPECT_EQ(job.cirangefrom, QLatin1String(c.from));
        EXPECT_EQ(job.cirangeto, QLatin1String(c.to));
    }

    // COXXCOPYCHECK only when present; a flag starts with "1".
    tvaultjob job;
    // Preset to true, so the first read shows that a missing key leaves the value alone, and the
    // second that a "0" clears it.
    job.coxxcopycheck = true;
    korv::readvaultjob(u"COALLCOPY=1x\r\nCODB=0", job, vaults, defaultvault);
    EXPECT_TRUE(job.coxxcopycheck);
    EXPECT_TRUE(job.coallcopy);
    EXPECT_FALSE(job.codb);
    korv::readvaultjob(u"COXXCOPYCHECK=0", job, vaults, defaultvault);
    EXPECT_FALSE(job.coxxcopycheck);

    // What the writer writes, the reader reads back.
    tvaultjob out;
    out.desc = QStringLiteral("Weekly");
    // One name has a blank and one a quote, the two cases in which the list's quoting has to be
    // undone exactly.
    out.cocopy = {QStringLiteral("A B"), QStringLiteral("q\"uote")};
    // Vault 2 is in use in the list above. An unused number would come back as the default and not
    // as written.
    out.covault = 2;
    out.cowait = 7;
    tvaultjob in;
    korv::readvaultjob(korv::vaultjobtext(out).text, in, vaults, defaultvault);
    EXPECT_EQ(in.desc, out.desc);
    EXPECT_EQ(in.cocopy, out.cocopy);
    EXPECT_EQ(in.covault, 2);
    EXPECT_EQ(in.cowait, 7);
}

TEST(VaultHolidays, ReadWithoutTheLocale)
{
    const QDate newyear(2020, 1, 1);
    // Serial dates count days from 30 December 1899, which makes 1 January 2020 day 43831.
    EXPECT_EQ(korv::vaultdateserial(newyear), 43831);
    EXPECT_EQ(korv::vaultserialdate(43831), newyear);
    // A fraction is cut off, whether it follows a point or a comma. Text, an exponent, a negative
    // number and an empty line are skipped, and the last line counts without a line end.
    const QString text = QStringLiteral("43831\r\n43831.5\r\n43831,5\r\nabc\r\n1e3\r\n-5\r\n\r\n43832");
    // The German locale has a decimal comma and C a decimal point, so a reader that followed the
    // default locale would give two different lists.
    for (const char *locale : {"de_DE", "C"}) {
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        EXPECT_EQ(korv::vaultholidays(text), (QList<int>{43831, 43831, 43831, 43832})) << locale;
    }
    // The default locale belongs to the whole program, so it is set to C before going on.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(korv::vaultholidaystext({43831, 43832}), QStringLiteral("43831\r\n43832\r\n"));
}

TEST(VaultHolidays, MonthGridStartsOnMonday)
{
    // February 2021 starts on a Monday, September 2024 on a Sunday.
    EXPECT_EQ(korv::vaultmonthcell(2021, 2, 1).row, 1);
    EXPECT_EQ(korv::vaultmonthcell(2021, 2, 1).col, 0);
    // Day rows count from 1 and columns from 0 for Monday. The 28 days of this month fill exactly
    // four rows, so the last day is row 4, column 6.
    EXPECT_EQ(korv::vaultmonthcell(2021, 2, 28).row, 4);
    EXPECT_EQ(korv::vaultmonthcell(2021, 2, 28).col, 6);
    EXPECT_EQ(korv::vaultmonthcell(2024, 9, 1).col, 6);
    EXPECT_EQ(korv::vaultmonthcell(2024, 9, 2).row, 2);
    // The 1st is a Sunday and has row 1 to itself. The 30th is then 6 + 29 = 35 places on from the
    // first cell, 35 / 7 = 5 full rows, which puts it in row 6.
    EXPECT_EQ(korv::vaultmonthcell(2024, 9, 30).row, 6);
    EXPECT_EQ(korv::vaultmonthcell(2024, 9, 30).col, 0);
    EXPECT_EQ(korv::vaultmonthname(9), u"September");
}

TEST(VaultLists, SplitAtTheFirstSeparator)
{
    // In "whenZZaZZb" the second ZZ belongs to the text, and the line end at the close adds no
    // empty row.
    EXPECT_EQ(korv::vaultironmlist(u"2026-01-02 10:00ZZfile1.txt\r\nwhenZZaZZb\r\n"),
              (QList<QStringList>{{QStringLiteral("2026-01-02 10:00"), QStringLiteral("file1.txt")},
                                  {QStringLiteral("when"), QStringLiteral("aZZb")}}));
    // A line without the second separator still gives three cells, the last one empty, so a reader
    // can use index 2 on these rows.
    EXPECT_EQ(
        korv::vaultreportlist(u"10:00#Daily job\u00A4rep1.htm\r\n11:00#No file\r\n12:00#a#b\u00A4c\u00A4d"),
        (QList<QStringList>{
            {QStringLiteral("10:00"), QStringLiteral("Daily job"), QStringLiteral("rep1.htm")},
            {QStringLiteral("11:00"), QStringLiteral("No file"), QString()},
            {QStringLiteral("12:00"), QStringLiteral("a#b"), QStringLiteral("c\u00A4d")}}));
}

TEST(VaultStatus, PanelsAndTheOneRebuild)
{
    tvaultstatrec s;
    s.setToCheckOut(12);
    s.setCheckoutText(u"Checking out A00001L8");
    s.setCheckoutRunning(true);
    // The view is worked out from the record at the time of the call. A later change to the record
    // shows only after another call, as below.
    korv::VaultStatusView v = korv::vaultstatusview(s);
    EXPECT_EQ(v.co1, u"Total volumes to be checked out : 12");
    EXPECT_TRUE(v.co1visible);
    EXPECT_TRUE(v.costat);
    EXPECT_FALSE(v.cistat);
    EXPECT_EQ(v.co3, u"Checking out A00001L8");
    s.setCheckoutRunning(false);
    v = korv::vaultstatusview(s);
    // The total is hidden once the checkout stops, although the record still holds 12.
    EXPECT_FALSE(v.co1visible);
    EXPECT_FALSE(v.costat);

    korv::VaultRebuildArm arm;
    EXPECT_FALSE(arm.status(false, false)); // nothing armed
    // Once armed, the answer stays false while the first flag is on and turns true at the first
    // call that finds it off. That call also disarms it, so one checkout leads to one rebuild.
    arm.armcheckout();
    EXPECT_FALSE(arm.status(true, false));
    EXPECT_FALSE(arm.status(true, false));
    EXPECT_TRUE(arm.status(false, false));
    EXPECT_FALSE(arm.status(false, false)); // once only
}

TEST(VaultContents, OwnersAndTheLocateAnswer)
{
    // Server 31 has no name here, which makes the owner fall back to the number as text. For "-1"
    // this lambda would give "SRV-1", so the plain "-1" shows that no such name is used.
    const auto names = [](int n) { return n == 31 ? QString() : QStringLiteral("SRV%1").arg(n); };
    EXPECT_EQ(korv::vaultowner(QStringLiteral("3"), names), u"SRV3");
    EXPECT_EQ(korv::vaultowner(QStringLiteral("PROD"), names), u"PROD");
    EXPECT_EQ(korv::vaultowner(QStringLiteral("31"), names), u"31");
    EXPECT_EQ(korv::vaultowner(QStringLiteral("-1"), names), u"-1");
    EXPECT_EQ(korv::vaultowner(QString(), names), QString());

    EXPECT_EQ(korv::vaultlocatetext(QStringLiteral("A00001L8"), {}), u"A00001L8 was not found");
    // The answer comes as pairs of vault name and slot number, and an empty list stands for not
    // found.
    EXPECT_EQ(
        korv::vaultlocatetext(QStringLiteral("A00001L8"), {{QStringLiteral("VAULT1"), QStringLiteral("4")}}),
        u"A00001L8 is located in VAULT1 slot number 4");
    EXPECT_EQ(korv::vaultscriptline(QStringLiteral("job0001.txt")),
              u"issue message I \"Korvane start job0001.txt\"");
}

// Merges three states: the list as it was read, the list stored by now, and the copy edited here.
// Each case changes the last two, and the merge writes its result into the stored one.
TEST(VaultRecs, StoringTheVaultListKeepsOtherConsolesChanges)
{
    tvaultctrl read;
    ASSERT_TRUE(read.takedownload(randomBytes(tvaultctrl::recsize, 73)));
    // The random bytes would leave arbitrary in-use flags, so all 31 are set: 0, 1, 2 and 30 in
    // use, 3 to 29 free.
    for (int v = 0; v < tvaultctrl::vaultCount; ++v)
        read.setInuse(v, v == 0 || v == 1 || v == 2 || v == 30);
    ASSERT_TRUE(read.setName(1, u"VAULT1") && read.setName(2, u"VAULT2"));
    const auto named = [](tvaultctrl &c, int v, const char16_t *name) {
        c.setInuse(v, true);
        c.setName(v, name);
    };
    const struct
    {
        const char *what;
        std::function<void(tvaultctrl &fresh, tvaultctrl &mine)> change;
        std::function<void(const tvaultctrl &out, const korv::VaultListMerge &m)> check;
    } cases[] = {
        {"a vault added elsewhere stays beside a description changed here",
         [&](tvaultctrl &fresh, tvaultctrl &mine) {
             named(fresh, 3, u"OTHER");
             mine.setDesc(2, u"Second site, new building");
         },
         [&](const tvaultctrl &out, const korv::VaultListMerge &m) {
             EXPECT_TRUE(m.ok && m.moved.isEmpty());
             EXPECT_EQ(out.name(3), u"OTHER");
             EXPECT_EQ(out.desc(2), u"Second site, new building");
             // The expected record is the one read plus the other console's vault. Comparing all
             // its bytes shows that the merge carried over that change and added nothing but the
             // description, at most 1 + 255 = 256 bytes from offset 42.
             tvaultctrl other = read;
             named(other, 3, u"OTHER");
             // Only vault 2's description changed; the collector's integers are untouched.
             expectOnlyChanged(other.bytes(), out.bytes(), {{2 * 404 + 42, 2 * 404 + 298}});
         }},
        {"a vault added here under a number taken elsewhere moves to the next free one",
         [&](tvaultctrl &fresh, tvaultctrl &mine) {
             // Both sides take number 3. The stored vault keeps it and the one added here goes to
             // 4, reported as the pair {3, 4}, old number first, so that a caller can follow the
             // move.
             named(fresh, 3, u"OTHER");
             named(mine, 3, u"MINE");
         },
         [](const tvaultctrl &out, const korv::VaultListMerge &m) {
             EXPECT_TRUE(m.ok);
             EXPECT_EQ(m.moved, (QList<std::pair<int, int>>{{3, 4}}));
             EXPECT_EQ(out.name(3), u"OTHER");
             EXPECT_TRUE(out.inuse(4));
             EXPECT_EQ(out.name(4), u"MINE");
         }},
        {"a number freed and taken again here is not moved",
         [&](tvaultctrl &, tvaultctrl &mine) {
             // Number 2 was already in use when the list was read, so finding it taken in the
             // stored list is no clash and the new vault may replace it there.
             mine.setInuse(2, false);
             named(mine, 2, u"NEW");
         },
         [](const tvaultctrl &out, const korv::VaultListMerge &m) {
             EXPECT_TRUE(m.ok && m.moved.isEmpty());
             EXPECT_EQ(out.name(2), u"NEW");
         }},
        {"a vault deleted here beside a rename elsewhere",
         [&](tvaultctrl &fresh, tvaultctrl &mine) {
             // The copy edited here still holds the old name VAULT2, but it was not changed here,
             // so it must not overwrite the new one.
             fresh.setName(2, u"RENAMED");
             mine.setInuse(1, false);
         },
         [](const tvaultctrl &out, const korv::VaultListMerge &m) {
             EXPECT_TRUE(m.ok);
             EXPECT_FALSE(out.inuse(1));
             EXPECT_EQ(out.name(2), u"RENAMED");
         }},
        {"no free number for a vault added here",
         [&](tvaultctrl &fresh, tvaultctrl &mine) {
             // With 3 to 29 taken here, and 0, 1, 2 and 30 in use from the start, no number is
             // left. The merge reports failure and does not overwrite a vault silently.
             for (int v = 3; v < 30; ++v)
                 named(fresh, v, u"OTHER");
             named(mine, 3, u"MINE");
         },
         [](const tvaultctrl &, const korv::VaultListMerge &m) { EXPECT_FALSE(m.ok); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both copies start from the list as read, which itself stays unchanged: the merge needs
        // it as the common base to tell who changed what.
        tvaultctrl fresh = read, mine = read;
        c.change(fresh, mine);
        const korv::VaultListMerge m = korv::mergevaultlist(fresh, read, mine);
        c.check(fresh, m);
    }
}

// Tag binding between settings controls and record slots.
#include "wire/servrec.h"
#include "wire/setrecs.h"
#include "wire/vaultrecs.h"
#include "core/tagbind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <gtest/gtest.h>

using korv::TagBindings;
using korv::TagRecords;
using korv::TagSave;
using korv::TagWindow;

namespace {

// A downloaded record: every byte non-zero, so that an unbound byte that changes shows.
QByteArray fixture(qsizetype size)
{
    QByteArray b(size, '\0');
    // The values run 1 to 250 and start again: index 0 gives 1, index 249 gives 250, index 250
    // gives 1. No byte is zero, so a slot that a save clears by mistake differs from what was
    // there.
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(1 + i % 250);
    return b;
}

// Stands in for the global settings window. The number beside each control is the tag it is bound
// by: the last two digits are the slot and the digits before them choose the kind, so 118 is
// intv(18), 201 is bol(1), 312 is str(12), 503 is period(3) and 5002 is server row 2.
struct GlobalWindow
{
    // Declared first because the initialisers below pass its address as parent; it also owns and
    // deletes the controls, so the raw pointers need no cleanup.
    QWidget form;
    QLineEdit *smtpport = new QLineEdit(&form);  // 118
    QCheckBox *auth = new QCheckBox(&form);      // 201
    QLineEdit *smtp = new QLineEdit(&form);      // 301
    QLineEdit *folder = new QLineEdit(&form);    // 312
    QSpinBox *timeout = new QSpinBox(&form);     // 421
    QSpinBox *period = new QSpinBox(&form);      // 503
    QLineEdit *limit = new QLineEdit(&form);     // 603
    QComboBox *hour = new QComboBox(&form);      // 731
    QCheckBox *mail = new QCheckBox(&form);      // 803
    QLabel *server = new QLabel(&form);          // 5002
    QLabel *free = new QLabel(&form);            // 5003
    TagBindings bindings;

    GlobalWindow()
    {
        // Object names matter for the error texts: limit has no label in its binding, so its
        // message quotes "limit3", while smtpport has both and is quoted by its label.
        smtpport->setObjectName(QStringLiteral("smtpport"));
        limit->setObjectName(QStringLiteral("limit3"));
        // Wider than the 5 to 60 minutes that a save accepts. A spin box clamps setValue to its
        // range, so with a maximum of 60 the value 61 could never reach the save's own check.
        timeout->setRange(0, 100);
        period->setRange(0, 10000);
        // One item per hour in order, so the index equals the hour and index 6 is stored as 6.
        for (int h = 0; h < 24; ++h)
            hour->addItem(QString::number(h));
        // Each entry is control, tag and the label for messages. The order counts where two
        // controls share a tag.
        bindings = {{smtpport, 118, QStringLiteral("SMTP port")},
                    {auth, 201, {}},
                    {smtp, 301, {}},
                    {folder, 312, {}},
                    {timeout, 421, QStringLiteral("Command time-out")},
                    {period, 503, {}},
                    {limit, 603, {}},
                    {hour, 731, {}},
                    {mail, 803, {}},
                    {server, 5002, {}},
                    {free, 5003, {}}};
    }
};

} // namespace

TEST(TagBind, GlobalSettingsRoundTripKeepsEveryUnboundByte)
{
    tsetrec set;
    ASSERT_TRUE(set.takedownload(fixture(tsetrec::recsize)));
    // Set after the fixture, which would otherwise leave arbitrary numbers here: slot 21 must lie
    // between 5 and 60 or the later save is refused.
    set.setIntv(18, 25);
    set.setIntv(21, 30);
    set.setStr(1, u"mail.example");
    tattrec att;
    ASSERT_TRUE(att.takedownload(fixture(tattrec::recsize)));
    tservrow servers;
    // Row 2 is in use and its name is shown in capitals; row 3 is left untouched, so the label
    // bound to 5003 reads "Not in use".
    servers[2].setInuse(true);
    servers[2].setCon(tservrec::conName, u"srv2");
    // Copied after the setters above, so that the only differences left to explain are those made
    // by the save.
    const tsetrec before = set;
    const tattrec attBefore = att;

    GlobalWindow w;
    TagRecords recs{&set, &att, nullptr, nullptr, &servers};
    korv::tagload(w.bindings, TagWindow::Global, recs);
    EXPECT_EQ(w.smtpport->text(), QStringLiteral("25"));
    EXPECT_EQ(w.smtp->text(), QStringLiteral("mail.example"));
    EXPECT_EQ(w.timeout->value(), 30);
    EXPECT_EQ(w.server->text(), QStringLiteral("SRV2"));
    EXPECT_EQ(w.free->text(), QStringLiteral("Not in use"));

    // Tests trimming and cutting together: the two blanks go first, then the 100 letters are cut
    // to 80. Cutting alone would have stored two blanks and 78 letters.
    w.smtp->setText(QStringLiteral("  ") + QString(100, u'm'));
    // Entered without a closing backslash; the save adds one.
    w.folder->setText(QStringLiteral("D:\\out"));
    // Toggled rather than set, so the slot changes whatever the fixture byte loaded as.
    w.auth->setChecked(!w.auth->isChecked());
    w.hour->setCurrentIndex(6);
    w.period->setValue(77);      // periodic check: not saved by the general save
    ASSERT_EQ(korv::tagsave(w.bindings, TagWindow::Global, recs), QString());

    EXPECT_EQ(set.str(1), QString(80, u'm'));
    EXPECT_EQ(set.str(12), QStringLiteral("D:\\out\\"));
    EXPECT_EQ(set.intv(31), 6);
    EXPECT_EQ(att.bytes(), attBefore.bytes());
    // Only the bound slots changed.
    tsetrec expected = before;
    // The expected record goes through the record's own setters on the earlier copy, and the whole
    // byte arrays are then compared. A write into a neighbouring slot fails here even if every
    // bound value reads back correctly.
    expected.setStr(1, QString(80, u'm'));
    expected.setStr(12, u"D:\\out\\");
    expected.setBol(1, w.auth->isChecked());
    expected.setIntv(31, 6);
    EXPECT_EQ(set.bytes(), expected.bytes());

    // The periodic checks are a second save over the same bindings; only now does the 77 typed
    // earlier reach period(3).
    ASSERT_EQ(korv::tagsave(w.bindings, TagWindow::Global, recs, TagSave::PeriodicChecks), QString());
    EXPECT_EQ(att.period(3), 77);
    EXPECT_EQ(att.mail(3), w.mail->isChecked());
}

// A record that could not be read shows no value: its controls are empty and disabled rather
// than showing the zeros of an unread record, and a save leaves it alone. Read later, they show
// its values and get back the state they had.
TEST(TagBind, AnUnreadRecordShowsNoValuesUntilItIsRead)
{
    tsetrec set; // the download failed
    tattrec att;
    ASSERT_TRUE(att.takedownload(fixture(tattrec::recsize)));
    // A known value within the spin box's range, to show that one unread record does not blank the
    // controls of another that was read.
    att.setPeriod(3, 45);
    GlobalWindow w;
    // The load disables this control as well, so it must remember the earlier state; the last
    // check expects it to be still disabled once the record is read.
    w.smtp->setEnabled(false); // the window's own state
    // A spin box has no blank state, but shows its special text at its minimum. The load borrows
    // that for a single space, since an empty special text counts as none, and must later put
    // "off" back.
    w.timeout->setSpecialValueText(QStringLiteral("off"));
    TagRecords recs{&set, &att, nullptr, nullptr, nullptr};
    korv::tagload(w.bindings, TagWindow::Global, recs);
    for (QWidget *c :
         std::initializer_list<QWidget *>{w.smtpport, w.auth, w.smtp, w.folder, w.timeout, w.hour})
        EXPECT_FALSE(c->isEnabled()) << c->metaObject()->className();
    EXPECT_EQ(w.smtpport->text(), QString());
    EXPECT_FALSE(w.auth->isChecked());
    EXPECT_EQ(w.timeout->text(), QStringLiteral(" "));
    // No selection, because index 0 would read as a real hour.
    EXPECT_EQ(w.hour->currentIndex(), -1);
    // The periodic checks were read: they show their values.
    EXPECT_TRUE(w.period->isEnabled());
    EXPECT_EQ(w.period->value(), 45);

    // The save must report success and write nothing, although the port box is empty, and must not
    // make the record count as loaded.
    const QByteArray before = set.bytes();
    EXPECT_EQ(korv::tagsave(w.bindings, TagWindow::Global, recs), QString());
    EXPECT_EQ(set.bytes(), before);
    EXPECT_FALSE(set.loaded());

    ASSERT_TRUE(set.takedownload(fixture(tsetrec::recsize)));
    set.setIntv(18, 25);
    set.setIntv(21, 30);
    set.setIntv(31, 4);
    korv::tagload(w.bindings, TagWindow::Global, recs);
    EXPECT_TRUE(w.smtpport->isEnabled());
    EXPECT_EQ(w.smtpport->text(), QStringLiteral("25"));
    EXPECT_EQ(w.timeout->text(), QStringLiteral("30"));
    EXPECT_EQ(w.timeout->specialValueText(), QStringLiteral("off"));
    EXPECT_EQ(w.hour->currentIndex(), 4);
    EXPECT_FALSE(w.smtp->isEnabled());
}

// Every case makes valid edits, spoils one control and expects the exact message with both records
// unchanged, so all checks have to come before the first write.
TEST(TagBind, InvalidValuesRefuseTheWholeSave)
{
    const struct
    {
        const char *what;
        // A function rather than a value, because each case needs its own new window to work on.
        std::function<void(GlobalWindow &)> spoil;
        TagSave which;
        const char16_t *message;
    } cases[] = {
        {"port with letters", [](GlobalWindow &w) { w.smtpport->setText(QStringLiteral("25x")); }, TagSave::General,
         u"\"SMTP port\" must be a whole number."},
        {"time-out out of range", [](GlobalWindow &w) { w.timeout->setValue(61); }, TagSave::General,
         u"\"Command time-out\" must be between 5 and 60 minutes."},
        {"text outside Windows-1252", [](GlobalWindow &w) { w.smtp->setText(QStringLiteral("\u4e00")); },
         TagSave::General, u"\"\" holds characters that cannot be sent to the collector."},
        {"check limit with letters", [](GlobalWindow &w) { w.limit->setText(QStringLiteral("ten")); },
         TagSave::PeriodicChecks, u"\"limit3\" must be a whole number."},
    };
    for (const auto &c : cases) {
        tsetrec set;
        set.takedownload(fixture(tsetrec::recsize));
        // A valid time-out, so that only the spoiled control can cause the refusal.
        set.setIntv(21, 30);
        tattrec att;
        att.takedownload(fixture(tattrec::recsize));
        GlobalWindow w;
        TagRecords recs{&set, &att, nullptr, nullptr, nullptr};
        korv::tagload(w.bindings, TagWindow::Global, recs);
        // Valid edits waiting beside the bad one. The check box is bound before smtp and timeout,
        // and period before limit, so a save that wrote as it checked would already have changed a
        // record when it met the error.
        w.auth->setChecked(!w.auth->isChecked());
        w.period->setValue(5);
        c.spoil(w);
        const QByteArray setBefore = set.bytes(), attBefore = att.bytes();
        EXPECT_EQ(korv::tagsave(w.bindings, TagWindow::Global, recs, c.which), QString::fromUtf16(c.message)) << c.what;
        EXPECT_EQ(set.bytes(), setBefore) << c.what;
        EXPECT_EQ(att.bytes(), attBefore) << c.what;
    }
}

TEST(TagBind, ServerSettingsAndViewerOptions)
{
    tlocsetrec loc;
    loc.takedownload(fixture(tlocsetrec::recsize));
    const tlocsetrec locBefore = loc;
    QWidget form;
    auto *recv = new QLineEdit(&form);
    auto *scratch = new QSpinBox(&form);
    scratch->setRange(0, 5000);
    auto *flag = new QCheckBox(&form);
    // Local tags use the same split: 1303 is str(3), 1402 is intv(2) and 1505 is intv(5).
    TagBindings b{{recv, 1303, {}}, {scratch, 1402, {}}, {flag, 1505, {}}};
    TagRecords recs;
    recs.loc = &loc;
    korv::tagload(b, TagWindow::Local, recs);
    recv->setText(QStringLiteral("ops@example"));
    scratch->setValue(12);
    flag->setChecked(true);
    ASSERT_EQ(korv::tagsave(b, TagWindow::Local, recs), QString());
    tlocsetrec expected = locBefore;
    expected.setStr(3, u"ops@example");
    expected.setIntv(2, 12);
    // This check box is bound to an integer slot, so ticked is stored as 1.
    expected.setIntv(5, 1);
    EXPECT_EQ(loc.bytes(), expected.bytes());

    tviewopts view;
    auto *kept = new QLineEdit(&form);
    auto *choice = new QComboBox(&form);
    choice->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto *colourLabel = new QLabel(&form); // a tag of the window's own: left alone
    // The window kind decides what a tag means: 301 is a text in the global window but the integer
    // slot 1 here, filled with the combo box's index.
    TagBindings vb{{kept, 102, {}}, {choice, 301, {}}, {colourLabel, 7, {}}};
    TagRecords vr;
    vr.view = &view;
    korv::tagload(vb, TagWindow::Viewer, vr);
    EXPECT_EQ(kept->text(), QStringLiteral("20"));
    choice->setCurrentIndex(2);
    kept->setText(QStringLiteral("35"));
    ASSERT_EQ(korv::tagsave(vb, TagWindow::Viewer, vr), QString());
    EXPECT_EQ(view.intv(1), 2);
    EXPECT_EQ(view.intv(2), 35);
}

// The vaulting settings: a downloaded record of random bytes, a few controls changed and saved,
// and every other byte as it came; the two check boxes sharing bol[15] store the later one.
TEST(TagBind, VaultSaveKeepsEveryUnboundByte)
{
    QByteArray bytes(tvaultrec::recsize, '\0');
    // A fixed sequence, so a failure repeats: byte 0 is 13, byte 1 is 7932 % 251 = 151. Unlike the
    // fixture it also contains zeros.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + 13) % 251);
    tvaultrec rec;
    ASSERT_TRUE(rec.takedownload(bytes));

    QWidget form;
    auto *retaindb = new QLineEdit(&form);  // 111
    auto *full = new QCheckBox(&form);      // 215
    auto *utilised = new QCheckBox(&form);  // 215 as well
    auto *receiver = new QLineEdit(&form);  // 405
    auto *flagint = new QCheckBox(&form);   // 507
    const TagBindings b = {{retaindb, 111, {}}, {full, 215, {}}, {utilised, 215, {}}, {receiver, 405, {}}, {flagint, 507, {}}};
    TagRecords r;
    r.vault = &rec;
    korv::tagload(b, TagWindow::Vault, r);
    EXPECT_EQ(retaindb->text(), QString::number(rec.intv(11)));

    retaindb->setText(QStringLiteral("21"));
    // Both boxes write bol(15) in binding order, so the unticked second one wins and the slot ends
    // false. If the first won, it would be true.
    full->setChecked(true);
    utilised->setChecked(false);
    receiver->setText(QStringLiteral("ops@example.com"));
    flagint->setChecked(true);
    ASSERT_EQ(korv::tagsave(b, TagWindow::Vault, r), QString());
    EXPECT_EQ(rec.intv(11), 21);
    EXPECT_FALSE(rec.bol(15));
    EXPECT_EQ(rec.str(5), u"ops@example.com");
    EXPECT_EQ(rec.intv(7), 1);
    // Half-open byte ranges in the order of the edits: four bytes for intv(11), one for bol(15),
    // sixteen for the 15-character address and one byte more, four for intv(7). The rest of the
    // text slot must stay as downloaded.
    const QList<std::pair<int, int>> changed = {{7720, 7724}, {7814, 7815}, {1024, 1040}, {7704, 7708}};
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bool inside = false;
        for (const auto &[from, to] : changed)
            inside = inside || (i >= from && i < to);
        if (!inside) {
            // ASSERT ends the test at the first wrong byte instead of reporting each one.
            ASSERT_EQ(rec.bytes()[i], bytes[i]) << "byte " << i;
        }
    }

    // Nothing is cut or guessed: an over-long text or a non-number refuses the whole save.
    const QByteArray saved = rec.bytes();
    // Refused here, whereas the global SMTP text was silently cut to 80.
    receiver->setText(QString(256, u'x'));
    EXPECT_FALSE(korv::tagsave(b, TagWindow::Vault, r).isEmpty());
    // Put back to a valid text, so that the second refusal can only come from "eight"; the valid
    // "a" must not be written either.
    receiver->setText(QStringLiteral("a"));
    retaindb->setText(QStringLiteral("eight"));
    EXPECT_FALSE(korv::tagsave(b, TagWindow::Vault, r).isEmpty());
    EXPECT_EQ(rec.bytes(), saved);
}

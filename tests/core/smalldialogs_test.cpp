// The small text dialogs run for real (the console's own UI port, the user's actions queued
// into the dialog's event loop), the editor's saved place, and the flat button's look.
#include "core/changepw.h"
#include "core/editor2.h"
#include "core/flatbutton.h"
#include "core/getlist.h"
#include "core/getsellist.h"
#include "core/gettext.h"
#include "wire/globmod.h"
#include "core/layoutfiles.h"
#include "core/buttonrow.h"
#include "core/mnemonic.h"
#include "core/widgetui.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Runs the dialog code with the console's own UI port; act runs inside the modal dialog's
// event loop, on the dialog that is open.
class RealDialogs : public ::testing::Test
{
protected:
    void SetUp() override { plat::setUi(&port); }
    // The port is a member of the fixture and dies with it, so the global pointer must be cleared
    // first.
    void TearDown() override { plat::setUi(nullptr); }

    // Must be called before the code that opens the dialog, because that code blocks until the
    // dialog closes. The queued call waits until the dialog's own event loop picks it up. That
    // blocking also lets act capture the test's locals by reference.
    template <typename D> void whenOpen(std::function<void(D &)> act)
    {
        QMetaObject::invokeMethod(
            qApp,
            [act = std::move(act)] {
                // The cast also checks that the dialog on top is of the expected type.
                auto *d = dynamic_cast<D *>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr) << "no dialog open";
                act(*d);
                // Whatever the case did, the test must not hang on an open dialog.
                if (d->isVisible())
                    d->done(QDialog::Accepted);
            },
            Qt::QueuedConnection);
    }

    // Sends the key straight to the widget and returns after it was handled, so the effect can be
    // checked on the next line without window focus.
    static void key(QWidget *w, int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    }

    korv::WidgetUi port;
};

} // namespace

// The box's icon follows its caption: an error, also one that names the server it came from,
// shows the error icon.
TEST_F(RealDialogs, MessageBoxIconFollowsItsCaption)
{
    // The caption must be "Error" or begin with it as a whole word: "Errors" shares the letters
    // but gets the information icon.
    const struct
    {
        const char *caption;
        QMessageBox::Icon icon;
    } cases[] = {
        {"Error", QMessageBox::Critical},
        {"Error executing command on PROD01", QMessageBox::Critical},
        {"Attention", QMessageBox::Question},
        {"Info", QMessageBox::Information},
        {"Errors", QMessageBox::Information},
    };
    for (const auto &c : cases) {
        // Starting from NoIcon, which no case expects, makes the check fail if the queued action
        // did not run.
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        whenOpen<QMessageBox>([&](QMessageBox &box) { shown = box.icon(); });
        // Returns after the queued action has read the icon and the box was closed, so shown is
        // filled by then.
        port.messageBox(QString::fromLatin1(c.caption), QStringLiteral("The command ended with return code 12."),
                        plat::Buttons::Ok);
        EXPECT_EQ(shown, c.icon) << c.caption;
    }
}

TEST_F(RealDialogs, AsktextGivesTheTypedTextOrNothing)
{
    enum End { Ok, Enter, Cancel, Esc };
    const struct
    {
        End end;
        // A null pointer leaves the field untouched, so OK must return the initial text.
        const char *typed;
        const char *result;
    } cases[] = {
        {Ok, "GROUP_A", "GROUP_A"}, {Enter, "GROUP_B", "GROUP_B"}, {Ok, nullptr, "initial"},
        {Cancel, "GROUP_C", ""},    {Esc, "GROUP_D", ""},
    };
    for (const auto &c : cases) {
        QString caption;
        bool okDefault = false;
        whenOpen<Tgettext_f>([&](Tgettext_f &d) {
            caption = d.windowTitle();
            okDefault = d.okbut->isDefault();
            EXPECT_EQ(d.data_ed->text(), QStringLiteral("initial"));
            if (c.typed)
                d.data_ed->setText(QString::fromLatin1(c.typed));
            switch (c.end) {
            case Ok:
                d.okbut->click();
                break;
            case Enter:
                // The key goes to the dialog and not to the field; QDialog answers Return by
                // clicking its default button.
                key(&d, Qt::Key_Return);
                break;
            case Cancel:
                d.cancelbut->click();
                break;
            case Esc:
                key(&d, Qt::Key_Escape);
                // Esc also empties the field, in addition to closing the dialog.
                EXPECT_TRUE(d.data_ed->text().isEmpty());
                break;
            }
            // Checked inside the action, because whenOpen closes a dialog that is still visible
            // and would hide an ending that did not work.
            EXPECT_FALSE(d.isVisible());
        });
        const QString got = asktext(nullptr, QStringLiteral("Enter the name of the new server group"),
                                    QStringLiteral("initial"));
        // Cancel and Esc give an empty string even though text was typed, so a caller cannot tell
        // declining from an emptied field.
        EXPECT_EQ(got, QString::fromLatin1(c.result)) << c.end;
        EXPECT_EQ(caption, QStringLiteral("Enter the name of the new server group"));
        EXPECT_TRUE(okDefault);
    }
}

TEST_F(RealDialogs, AsklistOffersTheChoicesAndGivesWhatWasChosenOrTyped)
{
    enum Act { Choose, Type, Nothing };
    const struct
    {
        Act act;
        const char *result;
    } cases[] = {{Choose, "b"}, {Type, "custom gadget"}, {Nothing, ""}};
    for (const auto &c : cases) {
        QStringList items;
        bool openAfterEsc = false;
        whenOpen<Tgetlist_f>([&](Tgetlist_f &d) {
            for (int i = 0; i < d.datalist->count(); ++i)
                items << d.datalist->itemText(i);
            // Without a starting choice no item is preselected, which is why OK alone gives an
            // empty result.
            EXPECT_TRUE(d.datalist->currentText().isEmpty());
            if (c.act == Choose)
                d.datalist->setCurrentIndex(1);
            else if (c.act == Type)
                d.datalist->setEditText(QStringLiteral("custom gadget"));
            // No way to decline: Esc leaves the dialog open.
            key(&d, Qt::Key_Escape);
            // Must be read before the click on OK, which closes the dialog in any case.
            openAfterEsc = d.isVisible();
            d.okbut->click();
        });
        // The choices come as one string separated by semicolons; "a;b;c" becomes three items, and
        // index 1 is "b".
        EXPECT_EQ(asklist(nullptr, QStringLiteral("Which type of gadget do you want to create ?"),
                          QStringLiteral("a;b;c")),
                  QString::fromLatin1(c.result));
        EXPECT_EQ(items, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        EXPECT_TRUE(openAfterEsc);
    }

    // Started with a choice, OK alone gives it.
    whenOpen<Tgetlist_f>([&](Tgetlist_f &d) {
        // The fourth argument is matched against the items, and "b" is found at index 1.
        EXPECT_EQ(d.datalist->currentIndex(), 1);
        d.okbut->click();
    });
    EXPECT_EQ(asklist(nullptr, QStringLiteral("Which type of gadget do you want to create ?"), QStringLiteral("a;b;c"),
                      QStringLiteral("b")),
              QStringLiteral("b"));

    // A question that may be declined: Esc closes it and gives nothing, whatever the field holds.
    bool openAfterEsc = true;
    whenOpen<Tgetlist_f>([&](Tgetlist_f &d) {
        key(&d, Qt::Key_Escape);
        openAfterEsc = d.isVisible();
    });
    // The last argument allows declining. The result is empty although "b" was preselected, so the
    // field's content does not leak through.
    EXPECT_EQ(asklist(nullptr, QStringLiteral("Which type of gadget do you want to create ?"), QStringLiteral("a;b;c"),
                      QStringLiteral("b"), true),
              QString());
    EXPECT_FALSE(openAfterEsc);
}

TEST_F(RealDialogs, EditorGivesTheTextOnlyThroughSaveAndExit)
{
    for (const bool allowSave : {false, true}) {
        // The test owns the editor, so its text can still be read after the dialog has closed.
        Teditor2_f ed;
        ed.setWindowTitle(QStringLiteral("NODE1 : Option file"));
        ed.memo->setPlainText(QStringLiteral("passwordaccess generate"));
        if (allowSave)
            ed.savebut->setEnabled(true);
        whenOpen<Teditor2_f>([&](Teditor2_f &d) {
            EXPECT_EQ(d.memo->lineWrapMode(), QPlainTextEdit::NoWrap);
            d.memo->appendPlainText(QStringLiteral("tcpport 1500"));
            d.savebut->click(); // does nothing while disabled
            // With saving allowed the click on save has already closed the editor; otherwise quit
            // is the way out.
            if (d.isVisible())
                d.quitbut->click();
        });
        // The return value tells how the editor was left: true after save, false after quit.
        EXPECT_EQ(ed.showmodal(), allowSave);
        // The memo holds the changed text in both runs, so callers must go by the return value and
        // not by the text. The appended line starts after a line break.
        EXPECT_EQ(ed.memo->toPlainText(), QStringLiteral("passwordaccess generate\ntcpport 1500"));
    }
}

TEST(Editor2, OpensWhereTheLastWasClosedUnlessMaximised)
{
    testsupport::CleanState clean;
    twinpos table;
    // The editors read and write their place through this pointer, so the table has to outlive
    // them; the inner blocks end each editor before the next step.
    korv::state().winpos = &table;

    const QRect placed(110, 120, 520, 340);
    {
        Teditor2_f ed;
        // Creating an editor stores nothing; the place is written when it closes.
        EXPECT_FALSE(table.has(Teditor2_f::winnum));
        ed.show();
        ed.setGeometry(placed);
        ed.quitbut->click();
        EXPECT_EQ(ed.result(), QDialog::Rejected);
    }
    // The number is written out, so a change to winnum shows up here.
    ASSERT_TRUE(table.has(98));
    EXPECT_EQ(table.bounds(98), placed);
    {
        Teditor2_f ed;
        // The stored place is already applied by the constructor, before the editor is shown.
        EXPECT_EQ(ed.geometry(), placed);
        ed.showMaximized();
        ed.close();
    }
    // The bounds of a maximised window are not saved, so the earlier place survives.
    EXPECT_EQ(table.bounds(98), placed);
    {
        // A damaged record does not give an editor too small to use.
        table.set(98, QRect(10, 10, 0, 0));
        Teditor2_f ed;
        EXPECT_GE(ed.width(), ed.minimumSizeHint().width());
        EXPECT_GE(ed.height(), ed.minimumSizeHint().height());
        EXPECT_GT(ed.height(), 0);
    }
}

TEST(SmallDialogs, ThroughTheScriptedPortCancelGivesNothing)
{
    testsupport::ScriptedUi ui;
    // Text is entered while the dialog is open, so the empty result below cannot come from an
    // untouched field.
    ui.whileOpen([] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = dynamic_cast<Tgettext_f *>(w))
                d->data_ed->setText(QStringLiteral("typed"));
    });
    ui.answer(plat::Answer::Cancel);
    // Cancel discards both the typed text and the initial "x".
    EXPECT_EQ(asktext(nullptr, QStringLiteral("Name ?"), QStringLiteral("x")), QString());
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Name ?"));
}

TEST(FlatButton, GreyFlatAndSilverWhilePressed)
{
    TButton b(QStringLiteral("&Ok"));
    // A default button is the harder case, since a style may draw an extra border around it.
    b.setDefault(true);
    b.resize(90, 30);
    // Each call renders the button again, so a pixel reflects the state set just before. At 90 by
    // 30 the point (89, 29) is the bottom right corner.
    auto pixel = [&b](int x, int y) { return b.grab().toImage().pixelColor(x, y); };
    EXPECT_EQ(pixel(0, 0), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(pixel(89, 29), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(pixel(2, 2), QColor(0xE0, 0xE0, 0xE0));
    b.setDown(true);
    // Only the face turns silver when pressed; the point lies inside the grey frame.
    EXPECT_EQ(pixel(2, 2), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(pixel(1, 1), QColor(0xC0, 0xC0, 0xC0)); // no focus or default border inside the frame
    b.setDown(false);
    EXPECT_EQ(pixel(1, 1), QColor(0xE0, 0xE0, 0xE0));
}

TEST(SmallDialogs, ButtonsSitInOneRowAndCancelDeclines)
{
    struct Case
    {
        // A factory and not a dialog, so each one is created in its own turn of the loop and
        // destroyed at the end of it.
        std::function<QDialog *()> create;
        QStringList names; // the row's buttons; the last declines
    };
    const Case cases[] = {
        {[] { return new Tgettext_f; }, {"okbut", "cancelbut"}},
        {[] { return new Tgetlist_f; }, {"okbut"}},
        {[] { return new Tgetsellist_f; }, {"okbut", "cancelbut"}},
        {[] { return new Tchangepw_f(QStringLiteral("SRV1"), QStringLiteral("ADMIN"), 0); },
         {"okbut", "cancelbut"}},
        {[] { return new Teditor2_f; }, {"savebut", "quitbut"}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QDialog> dlg(c.create());
        SCOPED_TRACE(dlg->objectName().toStdString());
        const auto boxes = dlg->findChildren<QDialogButtonBox *>();
        // Must stop the test on failure, because the first box is used without a further check.
        ASSERT_EQ(boxes.size(), 1);
        ASSERT_EQ(boxes[0]->buttons().size(), c.names.size());
        for (const QString &name : c.names) {
            // Buttons are found by object name, so renaming one in a dialog breaks this lookup.
            auto *b = dlg->findChild<QPushButton *>(name);
            ASSERT_NE(b, nullptr) << name.toStdString();
            // A box returns InvalidRole for a button it does not contain, so this proves that the
            // button sits in the row.
            EXPECT_NE(boxes[0]->buttonRole(b), QDialogButtonBox::InvalidRole);
        }
        // A dialog with OK alone offers no way to decline.
        if (c.names.size() < 2)
            continue;
        dlg->show();
        // Rejected is also the result of a dialog that was never finished. With -1 set first, the
        // check passes only if the click really declined.
        dlg->setResult(-1);
        dlg->findChild<QPushButton *>(c.names.last())->click();
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
    }
}

// Every caption of a group gets a letter of its own, word starts first; a letter marked by hand
// stays, and a caption with no letter left gets none.
TEST(Mnemonics, EachCaptionOfAGroupGetsItsOwnLetter)
{
    // Captions are served in order. Hardware takes H, so History falls back to i and Help to e.
    // "Save & close" finds S and c taken and gets a, while its own ampersand is doubled to stay
    // visible. In "ISP support" the letters i, s and p are gone, which leaves u. "?" has no letter
    // to mark.
    EXPECT_EQ(
        korv::withmnemonics({QStringLiteral("Configuration"), QStringLiteral("Policies"),
                             QStringLiteral("Nodes"), QStringLiteral("Server"), QStringLiteral("Operations"),
                             QStringLiteral("Hardware"), QStringLiteral("History"), QStringLiteral("Help"),
                             QStringLiteral("Save & close"), QStringLiteral("?"),
                             QStringLiteral("ISP support")}),
        (QStringList{QStringLiteral("&Configuration"), QStringLiteral("&Policies"), QStringLiteral("&Nodes"),
                     QStringLiteral("&Server"), QStringLiteral("&Operations"), QStringLiteral("&Hardware"),
                     QStringLiteral("H&istory"), QStringLiteral("H&elp"), QStringLiteral("S&ave && close"),
                     QStringLiteral("?"), QStringLiteral("ISP s&upport")}));
    // The way back removes the marker and turns the doubled ampersand into a single one.
    EXPECT_EQ(korv::withoutmnemonic(QStringLiteral("S&ave && close")), QStringLiteral("Save & close"));

    // A dialog: its button row first, then the labels of its controls; a letter marked by hand
    // stays that caption's.
    QDialog dlg;
    auto *form = new QFormLayout(&dlg);
    auto *name = new QLineEdit(&dlg);
    auto *lab = new QLabel(QStringLiteral("Node name :"), &dlg);
    // The buddy ties the label to its control; a label without one, like the next, gets no letter
    // because there is nothing for it to activate.
    lab->setBuddy(name);
    form->addRow(lab, name);
    auto *plain = new QLabel(QStringLiteral("Only text"), &dlg);
    form->addRow(plain);
    // C is marked by hand here, so it is reserved before letters are given out, even though the
    // button row is served first.
    auto *check = new QCheckBox(QStringLiteral("&Cancel the export"), &dlg);
    form->addRow(check);
    const korv::ButtonRow row = korv::buttonrow(&dlg, QStringLiteral("OK"), QStringLiteral("Cancel"));
    form->addRow(row.box);
    // Called once the dialog is complete, since it works on the controls present at that moment.
    korv::givemnemonics(&dlg);
    EXPECT_EQ(row.ok->text(), QStringLiteral("&OK"));
    // C belongs to the check box, so Cancel moves on to its next letter, a.
    EXPECT_EQ(row.cancel->text(), QStringLiteral("C&ancel"));
    EXPECT_EQ(check->text(), QStringLiteral("&Cancel the export"));
    EXPECT_EQ(lab->text(), QStringLiteral("&Node name :"));
    EXPECT_EQ(plain->text(), QStringLiteral("Only text")) << "a label naming no control";
}

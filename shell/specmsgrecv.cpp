/*
 * Edits one text file of the collector in a single memo. runspecmsgrecv sets the target and runs
 * the dialog; FormShow then fetches the file and records in textread whether that worked. On OK,
 * textread and the document's modified flag together decide whether storeText is called, so code
 * that fills or changes the editor must leave that flag right.
 */
#include "shell/specmsgrecv.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "core/jform.h"
#include "core/request.h"
#include "platform/cp1252.h"
#include "shell/setlogic.h"
#include "wire/protocol.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

namespace {

using enum korv::Ctl;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "editor", .kind = Memo},
};
// clang-format on
const korv::DialogSpec kSpec{.caption = "Specific message receiver editing",
                             .controls = kControls,
                             .ok = "&Ok",
                             .cancel = "&Cancel",
                             .helppanel = false};

const char kExplanation[] =
    "When one of the messages below occurs, a mail is sent to the address(es) given for it.\n"
    "Each line has the form MESSAGE=E-MAIL-ADDRESS or MESSAGE=MAILADDRESS1,MAILADDRESS2,...\n"
    "There can only be one line per message.\n"
    "Wildcard characters are not allowed.\n"
    "Example : ANR8944E=storage@example.net";

} // namespace

namespace korv {

void runspecmsgrecv(QWidget *owner, int collector, const QString &server)
{
    auto *dlg = new Tspecmsgrecv_f(owner);
    // The target has to be set before the dialog runs, since FormShow already requests the file
    // from it.
    dlg->presettarget(server, collector, -1);
    rundialog(dlg);
}

} // namespace korv

Tspecmsgrecv_f::Tspecmsgrecv_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("specmsgrecv_f"));
    auto *note = new QLabel(QLatin1String(kExplanation), this);
    note->setObjectName(QStringLiteral("Memo1"));
    note->setWordWrap(true);
    addabove(note);
    // The name must match the entry in kControls, and its kind must stay a plain text memo:
    // otherwise editor is null, and FormShow uses it without a test.
    editor = qobject_cast<QPlainTextEdit *>(control("editor"));
    TButton *sort =
        korv::addbutton(buttonbox, QStringLiteral("Sort"), "sortbut", QDialogButtonBox::ActionRole);
    connect(sort, &QPushButton::clicked, this, &Tspecmsgrecv_f::sortbutClick);
}

void Tspecmsgrecv_f::FormShow()
{
    Tblockform::FormShow();
    QByteArray raw;
    int rc = 0;
    // The whole file: a longer text must not come back cut and be stored cut.
    testcmd(u'X', QStringLiteral("Z"), QStringLiteral("A"), QLatin1String(korv::kSpecMsgRecvFile), {},
            mytserv, korv::Receiver::of(raw, proto::kMaxReplyLen), mytcol, rc, nullptr, 0);
    textread.setread(rc == 0);
    // A list that could not be read is said above it, not shown as an empty one.
    if (auto *note = findChild<QLabel *>(QStringLiteral("Memo1")))
        note->setText(QLatin1String(kExplanation) +
                      (rc == 0 ? QString()
                               : QStringLiteral("\n\nThe list could not be read: ") +
                                     korv::failurereason(rc, korv::collectorname(mytcol))));
    // The text ends at the first NUL, if there is one. CR is removed because the editor works with
    // LF alone; okbutClick puts it back.
    const qsizetype nul = raw.indexOf('\0');
    editor->setPlainText(plat::cp1252::decode(nul >= 0 ? raw.left(nul) : raw).remove(u'\r'));
    korv::shownotread(editor, !textread.isread());
    // Comes last, so that filling the editor does not count as a change by the user.
    editor->document()->setModified(false);
}

void Tspecmsgrecv_f::sortbutClick()
{
    // setPlainText would clear the modified flag: the sorted text must be stored on OK.
    QTextCursor all(editor->document());
    all.select(QTextCursor::Document);
    // Replacing the selection is one edit, so a single undo brings the old order back.
    all.insertText(korv::sortlines(editor->toPlainText()));
}

void Tspecmsgrecv_f::okbutClick()
{
    // An unread list goes to storeText even when unchanged, so that OK does not close the dialog
    // as if all were well. A nonzero code keeps the dialog and its text open.
    if (!textread.isread() || editor->document()->isModified()) {
        const int rc = korv::storeText(
            textread, 'H', {}, editor->toPlainText().replace(u'\n', QStringLiteral("\r\n")), mytcol, mytserv);
        if (rc != 0)
            return;
    }
    accept();
}

/*
 * Runs the command in cmdedit on the server and lists the reply, one row per line; selected rows
 * can be copied to the clipboard. An opener leaves its request in perfshowcmd and perfshowrun,
 * which localformshow moves into the form. A requested run then takes the same path as a click on
 * the button, through executebutClick, so the same checks apply to it.
 */
#include "operations/perfshow.h"

#include "core/cmdrun.h"
#include "platform/cp1252.h"
#include "platform/uiport.h"
#include "wire/protocol.h"
#include "wire/quoting.h"
#include "wire/trace.h"
#include "wire/xotext.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tperfshow_f::Tperfshow_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("perfshow_f"));
    setWindowTitle(QStringLiteral("Execute command"));
    opencentred();
    capsave = windowTitle();

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Command to execute :"), this);
    cmdedit = new QLineEdit(this);
    cmdedit->setObjectName(QStringLiteral("cmdedit"));
    label->setBuddy(cmdedit);
    executebut = new QPushButton(QStringLiteral("Execute"), this);
    executebut->setObjectName(QStringLiteral("executebut"));
    executebut->setDefault(true);
    copybut = new QPushButton(QStringLiteral("Copy to clipboard"), this);
    copybut->setObjectName(QStringLiteral("copybut"));
    top->addWidget(label);
    top->addWidget(cmdedit, 1);
    top->addWidget(executebut);
    top->addWidget(copybut);
    layout->addLayout(top);

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont mono = list->font();
    // The style hint lets Qt choose another fixed-width font where the family is not found, so
    // that columns in the output stay aligned.
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    list->setFont(mono);
    layout->addWidget(list, 1);

    // Never shown: it only holds the text on its way to the clipboard in copybutClick.
    copymemo = new QPlainTextEdit(this);
    copymemo->setObjectName(QStringLiteral("copymemo"));
    copymemo->hide();

    connect(executebut, &QPushButton::clicked, this, &Tperfshow_f::executebutClick);
    connect(cmdedit, &QLineEdit::returnPressed, this, &Tperfshow_f::executebutClick);
    connect(copybut, &QPushButton::clicked, this, &Tperfshow_f::copybutClick);
    resize(760, 480);
}

void Tperfshow_f::localformshow()
{
    // This must come before the run below, since executebutClick takes the command from cmdedit
    // and not from perfshowcmd.
    cmdedit->setText(perfshowcmd);
    setWindowTitle(QStringLiteral("Execute command"));
    const bool runnow = perfshowrun;
    // What the opener asked for is used once.
    perfshowcmd.clear();
    perfshowrun = false;
    if (runnow)
        executebutClick();
}

void Tperfshow_f::executebutClick()
{
    if (gettingdata())
        return;
    // Tested on the text as typed, before xoescape changes it, and before the list is cleared, so
    // a refused command leaves the earlier output in place.
    if (korv::unquotedredirection(cmdedit->text())) {
        plat::showMessage(QStringLiteral("Error"), QString::fromUtf16(korv::kRedirectionRefused));
        return;
    }
    tracelog(QStringLiteral("Tperfshow_f.executebutClick start"));
    list->clear();
    // From here to the end there must be no early return: the list would stay frozen, and the
    // override cursor, which Qt keeps on a stack, needs its one matching restore.
    list->setUpdatesEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QByteArray reply;
    const korv::RequestResult r = mydocmd(u'X', QStringLiteral("O"), korv::xoescape(cmdedit->text()), {}, {},
                                          korv::Receiver::of(reply, proto::kMaxReplyLen));
    // The output as received, its last line too when it has no line end.
    list->addItems(korv::splitcrlf(plat::cp1252::decode(reply)));
    // Without output a failure would pass for a command that printed nothing: say why. The
    // server's own messages tell what went wrong with a command that gave output; a new run
    // clears the old failure.
    tellbuildfailure({});
    // Decided by the bytes received and not by the rows in the list, so a reply of a single line
    // end counts as output.
    if (reply.isEmpty())
        tellreadfailure(r);
    QGuiApplication::restoreOverrideCursor();
    list->setUpdatesEnabled(true);
    tracelog(QStringLiteral("Tperfshow_f.executebutClick end"));
}

void Tperfshow_f::copybutClick()
{
    // Used only to see whether anything is selected; with no selection the clipboard keeps what it
    // had.
    const QList<QListWidgetItem *> sel = list->selectedItems();
    if (sel.isEmpty())
        return;
    // In the order of the list, not of the clicks.
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            lines.append(list->item(i)->text());
    // Rows are joined with a line feed between them and none after the last: "a" and "c" give "a",
    // a line feed, "c".
    copymemo->setPlainText(lines.join(u'\n'));
    copymemo->selectAll();
    QApplication::clipboard()->setText(copymemo->toPlainText());
}

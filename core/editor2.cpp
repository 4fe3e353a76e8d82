/*
 * Builds a modal text editor window, a row of buttons above an unwrapped text box, and carries its
 * position and size from one use to the next through the table in korv::state(). The constructor
 * creates the whole window and places it as its last step. The caller works on memo and savebut
 * directly, then calls showmodal, whose result tells whether to take the text back from memo.
 * Nothing here stores the text itself; closing records only the window's bounds.
 */
#include "editor2.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "wire/globmod.h"
#include "core/layoutfiles.h"
#include "platform/uiport.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *speedbutton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    // The memo keeps the focus, and with it its selection, while a speed button is pressed.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

Teditor2_f::Teditor2_f(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Teditor2_f"));
    setWindowTitle(QStringLiteral("Editor"));
    setSizeGripEnabled(true);

    undobut = speedbutton(this, "undobut", QStringLiteral("Undo"));
    cutbut = speedbutton(this, "cutbut", QStringLiteral("Cut"));
    copybut = speedbutton(this, "copybut", QStringLiteral("Copy"));
    pastebut = speedbutton(this, "pastebut", QStringLiteral("Paste"));
    QDialogButtonBox *buttons = korv::buttonrow(this, {}).box;
    savebut =
        korv::addbutton(buttons, QStringLiteral("Save and exit"), "savebut", QDialogButtonBox::AcceptRole);
    savebut->setEnabled(false);
    quitbut = korv::addbutton(buttons, QStringLiteral("Quit"), "quitbut", QDialogButtonBox::RejectRole);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *bar = new QHBoxLayout;
    bar->addWidget(undobut);
    bar->addWidget(cutbut);
    bar->addWidget(copybut);
    bar->addWidget(pastebut);
    bar->addStretch(1);
    bar->addWidget(buttons);
    auto *col = new QVBoxLayout(this);
    col->addLayout(bar);
    col->addWidget(memo, 1);

    connect(undobut, &QToolButton::clicked, memo, &QPlainTextEdit::undo);
    connect(cutbut, &QToolButton::clicked, memo, &QPlainTextEdit::cut);
    connect(copybut, &QToolButton::clicked, memo, &QPlainTextEdit::copy);
    connect(pastebut, &QToolButton::clicked, memo, &QPlainTextEdit::paste);
    connect(savebut, &QPushButton::clicked, this, &QDialog::accept);

    resize(640, 480);
    // Must follow the layout, since FormCreate takes its lower size limit from minimumSizeHint.
    // The 640 by 480 set above stays when no bounds are recorded.
    FormCreate();
}

void Teditor2_f::FormCreate()
{
    const twinpos *table = korv::state().winpos;
    if (!table || !table->has(winnum))
        return;
    // A record of another screen size or a damaged one must not give an editor too small to use.
    QRect r = table->bounds(winnum);
    // Takes the larger value of each dimension: a recorded 50 by 900 with a hint of 300 by 200
    // becomes 300 by 900. The top left corner stays as recorded.
    r.setSize(r.size().expandedTo(minimumSizeHint()));
    setGeometry(r);
}

bool Teditor2_f::showmodal()
{
    // exec runs inside the function handed to the port, and the port's answer decides the result.
    const plat::Answer a = plat::ui().modalDialog(windowTitle(), QString(), [this] {
        return exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    return a == plat::Answer::Ok;
}

void Teditor2_f::done(int result)
{
    // Every way out (the two buttons, Esc, the close box) passes here while the dialog still
    // shows its last state.
    savebounds();
    // Must come after savebounds: QDialog::done hides the dialog, and savebounds skips one that is
    // not visible.
    QDialog::done(result);
}

void Teditor2_f::savebounds()
{
    twinpos *table = korv::state().winpos;
    // The geometry of a maximized, minimized or full screen window is not its normal size, so the
    // earlier record is kept.
    if (!table || !isVisible() ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    table->set(winnum, geometry());
}

/*
 * Shows a frameless welcome dialog with a hint for new users on a painted, rounded panel. The
 * constructor lays out the heading, the text and the Close button, and paintEvent draws the panel
 * behind them. runwelcome is the entry point and runs the dialog through the platform's modal
 * dialog hook.
 */
#include "welcome.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "platform/uiport.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

Twelcome_f::Twelcome_f(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("welcome_f"));
    // Leaves the area outside the rounded corners see-through; without it the window would show as
    // a full rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Welcome to Korvane"));

    auto *vbox = new QVBoxLayout(this);
    vbox->setContentsMargins(24, 20, 24, 20);
    auto *heading = new QLabel(QStringLiteral("Welcome to Korvane"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignCenter);
    QFont f = heading->font();
    // Scales the default font, so a 10 point font gives a 16 point heading.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    heading->setFont(f);
    vbox->addWidget(heading);

    memo = new QTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setFrameStyle(QFrame::NoFrame);
    // Lets the panel colour from paintEvent show through behind the text.
    memo->setStyleSheet(QStringLiteral("background: transparent;"));
    memo->setPlainText(welcometext());
    // Alignment belongs to a text block, and setPlainText makes one block per line, so each line
    // is centred in turn, blank ones included.
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        QTextBlockFormat fmt = b.blockFormat();
        fmt.setAlignment(Qt::AlignHCenter);
        c.setBlockFormat(fmt);
    }
    memo->setMinimumSize(460, 240);
    vbox->addWidget(memo, 1);

    closebut = korv::onebutton(this, QStringLiteral("Close"), "closebut");
    vbox->addWidget(closebut->parentWidget());
    connect(closebut, &QPushButton::clicked, this, &QDialog::accept);
}

// Static, so that runwelcome can pass the same text to the platform hook that the dialog displays.
QString Twelcome_f::welcometext()
{
    return QStringList{
        QStringLiteral("As this is the first time you have started the program, we would like "),
        QStringLiteral("to give you a hint :"),
        QString(),
        QStringLiteral("There is a lot of functionality in Korvane, but it is not all "),
        QStringLiteral("immediately visible in menus and buttons."),
        QString(),
        QStringLiteral("Whereever you are in the program, use your mouse and try "),
        QStringLiteral("right-clicking anywhere."),
        QString(),
        QStringLiteral("That will bring you lots of different popup-menus and the true "),
        QStringLiteral("power of the program will show itself."),
        QString(),
        QStringLiteral("We hope you will enjoy using the program"),
    }
        .join(u'\n');
}

void Twelcome_f::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x00), 2));
    p.setBrush(QColor(0xFF, 0xFF, 0x80));
    // A pen 2 wide reaches 1 to either side of its path. Moving the rectangle in by 1 keeps the
    // border inside the window instead of being cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 24, 24);
}

void runwelcome(QWidget *parent)
{
    // The dialog lives on the stack and the callback holds a reference to it, so the callback must
    // not be run after this function returns.
    Twelcome_f dlg(parent);
    plat::ui().modalDialog(dlg.windowTitle(), Twelcome_f::welcometext(), [&dlg] {
        dlg.exec();
        return plat::Answer::Ok;
    });
}

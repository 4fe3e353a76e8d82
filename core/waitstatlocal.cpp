#include "waitstatlocal.h"

#include "core/winframe.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString waitedtext(int seconds)
{
    return QString::asprintf("Waited : %.2d : %.2d", seconds / 60, seconds % 60);
}

Twaitstatlocal_f::Twaitstatlocal_f(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Twaitstatlocal_f"));
    setWindowTitle(QStringLiteral("Local waiting for answer from the TSM server"));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Box);
    wincap = new QLabel(QStringLiteral("Waiting for a reply from the TSM server..."), panel);
    wincap->setObjectName(QStringLiteral("wincap"));
    waitlab = new QLabel(panel);
    waitlab->setObjectName(QStringLiteral("waitlab"));
    cancelbut = new QPushButton(QStringLiteral("Cancel the wait"), panel);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));

    auto *inner = new QVBoxLayout(panel);
    inner->addWidget(wincap);
    inner->addWidget(waitlab);
    inner->addWidget(cancelbut, 0, Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    QObject::connect(cancelbut, &QPushButton::clicked, this, [this] { count = -99; });
}

int Twaitstatlocal_f::steptime()
{
    if (count == -99)
        return 0;
    ++count;
    waitlab->setText(waitedtext(count));
    // Shown again after a dialog of the request handler hid it.
    if (count >= 4 && isHidden()) {
        // Over its window once that is on the screen; a window still being built is not, and
        // its wait goes to the centre of the screen.
        adjustSize();
        korv::showover(this, parentWidget());
    }
    return 1;
}

/*
 * Counts the seconds of one wait, driven from outside: startwait resets the count, a steptime for
 * each second raises it, endwait hides the frame. The button only writes -99 into count, so a
 * cancel is noticed at the next steptime and lasts until the next startwait.
 */
#include "waitframe.h"

#include "core/waitstatlocal.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Twaitframe_f::Twaitframe_f(QWidget *window) : QFrame(window)
{
    setObjectName(QStringLiteral("wframe"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    caplab = new QLabel(QStringLiteral("Waiting for..."), this);
    caplab->setObjectName(QStringLiteral("caplab"));
    waitlab = new QLabel(this);
    waitlab->setObjectName(QStringLiteral("waitlab"));
    cancelbut = new QPushButton(QStringLiteral("Cancel the wait"), this);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    auto *col = new QVBoxLayout(this);
    col->addWidget(caplab);
    col->addWidget(waitlab);
    col->addWidget(cancelbut, 0, Qt::AlignHCenter);
    // Hidden explicitly, as Qt would otherwise show this child together with its window.
    hide();
    QObject::connect(cancelbut, &QPushButton::clicked, this, [this] { count = -99; });
}

void Twaitframe_f::startwait(const QString &serv)
{
    caplab->setText(QStringLiteral("Waiting for a reply from ") + serv);
    waitlab->clear();
    count = 0;
    // The caption's length depends on serv, so the size is settled before the frame is centred by
    // it.
    adjustSize();
    if (QWidget *w = parentWidget())
        move((w->width() - width()) / 2, (w->height() - height()) / 2);
    raise();
}

bool Twaitframe_f::steptime()
{
    if (count == -99)
        return false;
    ++count;
    waitlab->setText(waitedtext(count));
    // Exactly 4, not from 4 on: a frame hidden later in the same wait is not brought back by the
    // following steps.
    if (count == 4) {
        show();
        raise();
    }
    return true;
}

void Twaitframe_f::endwait()
{
    hide();
}

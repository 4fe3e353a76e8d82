/*
 * Shows a countdown as text and as a pie that fills while the seconds run out. settime sets the
 * count and each dectime takes one second off; both redraw through showcount. The cancel button
 * shares count with them: it writes -99, which the next dectime reports as 0. At the end of the
 * countdown dectime itself asks the user whether to go on, so that call can last as long as the
 * question stays open.
 */
#include "waitstat.h"

#include "core/winframe.h"
#include "platform/uiport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The pie gauge: the share of the countdown that has passed, 0..100.
class PieGauge final : public QWidget
{
public:
    explicit PieGauge(QWidget *parent) : QWidget(parent) { setFixedSize(48, 48); }
    void setProgress(int v)
    {
        // A count above 100 would give a negative share, which is held at 0.
        m_progress = std::clamp(v, 0, 100);
        update();
    }
    int progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        p.setBrush(palette().color(QPalette::Base));
        p.drawEllipse(r);
        p.setBrush(palette().color(QPalette::Highlight));
        // drawPie takes sixteenths of a degree: it starts at twelve o'clock (90 * 16), and the
        // negative span runs clockwise. A progress of 25 gives -1440, a quarter of the circle.
        p.drawPie(r, 90 * 16, -m_progress * 360 * 16 / 100);
    }

private:
    int m_progress = 0;
};

} // namespace

Twaitstat_f::Twaitstat_f(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Twaitstat_f"));
    setWindowTitle(QStringLiteral("Waiting for answer from the TSM server"));

    auto *caption = new QLabel(QStringLiteral("Time to timeout :"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    timelab = new QLabel(this);
    timelab->setObjectName(QStringLiteral("timelab"));
    Gauge1 = new PieGauge(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    canwaitbut = new QPushButton(QStringLiteral("Cancel wait"), this);
    canwaitbut->setObjectName(QStringLiteral("canwaitbut"));

    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(timelab, 1);
    row->addWidget(Gauge1);
    auto *col = new QVBoxLayout(this);
    col->addLayout(row);
    col->addWidget(canwaitbut, 0, Qt::AlignHCenter);

    QObject::connect(canwaitbut, &QPushButton::clicked, this, [this] { count = -99; });
}

void Twaitstat_f::showEvent(QShowEvent *event)
{
    // A request without a window has no owner to stand over: the wait opens in the centre of
    // the screen, the first time it is shown.
    if (!event->spontaneous() && !testAttribute(Qt::WA_Moved)) {
        // Sized first, because centreover places the window by its size. The move it makes sets
        // WA_Moved, so later shows leave the window where it stands.
        adjustSize();
        korv::centreover(this, nullptr);
    }
    QWidget::showEvent(event);
}

void Twaitstat_f::settime(int co)
{
    count = co;
    showcount();
}

int Twaitstat_f::dectime()
{
    // count stays at -99, so further calls return 0 as well until settime is called.
    if (count == -99)
        return 0;
    --count;
    if (count <= 0) {
        count = 0;
        const plat::Answer a = plat::ui().messageBox(
            QStringLiteral("Info"),
            QStringLiteral("Timed out waiting for an answer, do you wish to wait another 100 seconds ?"),
            plat::Buttons::YesNo);
        // Any answer but Yes leaves count at 0, which the caller takes as the wait given up.
        if (a == plat::Answer::Yes)
            count = 100;
    }
    showcount();
    return count;
}

void Twaitstat_f::showcount()
{
    timelab->setText(QString::number(count) + QStringLiteral(" seconds"));
    // Gauge1 is declared as a QWidget because PieGauge is known only in here; the cast relies on
    // it still pointing to the gauge made in the constructor. With 30 seconds left the pie stands
    // at 70.
    static_cast<PieGauge *>(Gauge1)->setProgress(100 - count);
}

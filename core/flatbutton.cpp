#include "flatbutton.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>

namespace {

// $BBGGRR as a colour.
QColor bgr(unsigned v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The platform's own dialogs, by class: their buttons stay the platform's. A dialog these open
// (the printer's properties) lies inside them.
constexpr const char *kPlatformDialogs[] = {
    "QMessageBox", "QFileDialog",  "QAbstractPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog",
    "QFontDialog", "QColorDialog", "QInputDialog",         "QProgressDialog",  "QErrorMessage"};

bool inplatformdialog(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        for (const char *cls : kPlatformDialogs)
            if (w->inherits(cls))
                return true;
    return false;
}

// The platform's style with the push buttons of the console's forms drawn flat.
class FlatButtonStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (element == CE_PushButton && button && !(button->features & QStyleOptionButton::Flat) &&
            qobject_cast<const QPushButton *>(widget) && !inplatformdialog(widget)) {
            korv::drawflatbutton(*painter, *button);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

TButton::TButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    // The default button keeps its Enter key but gets no extra border: painting is ours.
    setFlat(true);
}

QSize TButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const QSize own(fm.horizontalAdvance(text().remove(u'&')) + 24, fm.height() + 10);
    return own.expandedTo(QSize(75, 25));
}

void TButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QPainter p(this);
    p.setFont(font());
    korv::drawflatbutton(p, opt);
}

namespace korv {

void drawflatbutton(QPainter &p, const QStyleOptionButton &opt)
{
    const QRect r = opt.rect;
    const bool pressed = opt.state & (QStyle::State_Sunken | QStyle::State_On);
    p.save();
    p.fillRect(r, bgr(pressed ? TButton::kPressedFill : TButton::kFill));
    p.setPen(opt.palette.color((opt.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled,
                               QPalette::ButtonText));
    p.drawText(r, int(Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic), opt.text);
    p.setPen(bgr(TButton::kFrame));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

void useflatbuttons()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) ||
        dynamic_cast<FlatButtonStyle *>(QApplication::style()))
        return;
    // Made anew from the style in use by its name: the application deletes the style it replaces.
    QApplication::setStyle(new FlatButtonStyle(QApplication::style()->name()));
}

} // namespace korv

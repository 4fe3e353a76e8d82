/*
 * Shows a detail or help text in a scrolling white area under a heading. disp_detail and
 * disp_option store the text and its font mode, and relayout parses them into runs, has layouthelp
 * give each run a rectangle and sizes the painted widget to the result. Painting only draws those
 * rectangles. A resize of the viewport lays the stored text out again, so mytxt and fixmode must
 * stay valid between calls.
 */
#include "core/hintdisp.h"

#include "wire/trace.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Both measuring and painting take their fonts from here; with different fonts the text would not
// fit the rectangles laid out for it.
QFont helpfont(bool fixed, bool bold)
{
    QFont f = fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    if (!fixed)
        f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    return f;
}

QColor helpcolour(korv::HelpColour c)
{
    switch (c) {
    case korv::HelpColour::Red:
        return QColor(0xFF, 0x00, 0x00);
    case korv::HelpColour::Green:
        return QColor(0x00, 0x80, 0x00);
    case korv::HelpColour::Navy:
        return QColor(0x00, 0x00, 0x80);
    case korv::HelpColour::Black:
        break;
    }
    return QColor(0, 0, 0);
}

// Shared by boundingRect and drawText, so that lines wrap at the same places when measured and
// when drawn.
constexpr int kFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

// The white area the text is painted on; its height is the laid-out height of the text.
class Thintpaint : public QWidget
{
public:
    explicit Thintpaint(Thintdisp_f *owner) : QWidget(nullptr), m_owner(owner)
    {
        setObjectName(QStringLiteral("pb"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

    // Filled by relayout before each repaint of a new text. The name hides QWidget::layout()
    // within this class.
    HelpLayout layout;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_owner->mytxt.isEmpty())
            return;
        QPainter painter(this);
        for (const HelpLayout::Placed &p : layout.runs) {
            painter.setFont(helpfont(p.run.fixed, p.run.bold));
            painter.setPen(helpcolour(p.run.colour));
            painter.drawText(p.rect, kFlags, p.run.text);
        }
    }

private:
    Thintdisp_f *m_owner;
};

HelpLayout layouthelp(const std::vector<korv::HelpRun> &runs, int width)
{
    HelpLayout out;
    int lineTop = 0, bottom = 0;
    for (const korv::HelpRun &run : runs) {
        // A run beside the previous one reuses its top; any other starts below everything placed
        // so far. If a 16 pixel word at 0 has a 32 pixel text beside it, the next own line starts
        // at 32.
        const int top = run.ownLine ? bottom : lineTop;
        const QFontMetrics fm(helpfont(run.fixed, run.bold));
        // A panel narrower than the indent would give a negative width: 30 less 35 becomes 1.
        const int w = std::max(1, width - run.indent);
        // The height of 1 << 20 leaves room for long texts; only the measured height is used from
        // the result.
        const QRect r = fm.boundingRect(QRect(run.indent, top, w, 1 << 20), kFlags, run.text);
        const QRect placed(run.indent, top, w, r.height());
        out.runs.push_back({run, placed});
        lineTop = top;
        bottom = std::max(bottom, placed.bottom() + 1);
    }
    out.height = bottom;
    return out;
}

Thintdisp_f::Thintdisp_f(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("hintdisp"));
    head = new QLabel(this);
    head->setObjectName(QStringLiteral("head"));
    head->setAlignment(Qt::AlignCenter);
    QFont f = head->font();
    f.setBold(true);
    head->setFont(f);
    QPalette hp = head->palette();
    hp.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    head->setPalette(hp);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // relayout sets the size of pb itself, from the height of the text.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette sp = ScrollBox->palette();
    sp.setColor(QPalette::Window, Qt::white);
    ScrollBox->setPalette(sp);
    ScrollBox->setBackgroundRole(QPalette::Window);
    pb = new Thintpaint(this);
    ScrollBox->setWidget(pb);
    // Wheel and resize events arrive at the viewport, not at this frame. pb is already set here,
    // as relayout needs it.
    ScrollBox->viewport()->installEventFilter(this);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(head);
    lay->addWidget(ScrollBox, 1);
}

void Thintdisp_f::clear()
{
    head->clear();
    update();
}

void Thintdisp_f::disp_detail(const QString &text)
{
    tracelog(QStringLiteral("Start disp_detail"));
    QStringList lines = korv::detaillines(text);
    // The server right-aligns the field names to the longest one, so in a panel narrower than
    // its lines a name would wrap away from its value. Each line starts at the margin instead.
    for (QString &line : lines) {
        qsizetype blanks = 0;
        while (blanks < line.size() && line[blanks].isSpace())
            ++blanks;
        line.remove(0, blanks);
    }
    // The parser takes off one line end at the end of the text, the one added here. Without lines
    // the text stays empty and nothing is painted.
    mytxt = lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
    fixmode = true;
    relayout(true);
    tracelog(QStringLiteral("End disp_detail"));
}

void Thintdisp_f::disp_option(const QString &text)
{
    tracelog(QStringLiteral("Start disp_option"));
    mytxt = text;
    fixmode = false;
    relayout(true);
    tracelog(QStringLiteral("End disp_option"));
}

void Thintdisp_f::relayout(bool totop)
{
    // Text is wrapped to the visible width, so no horizontal scroll bar is needed.
    const int width = std::max(1, ScrollBox->viewport()->width());
    pb->layout = layouthelp(korv::parseHelpMarkup(mytxt, fixmode), width);
    pb->resize(width, std::max(pb->layout.height, 1));
    if (totop)
        ScrollBox->verticalScrollBar()->setValue(0);
    // A new text can have the same size as the old one, and then the resize alone would repaint
    // nothing.
    pb->update();
}

bool Thintdisp_f::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox->viewport()) {
        if (event->type() == QEvent::Wheel) {
            auto *we = static_cast<QWheelEvent *>(event);
            // Qt reports 120 for one notch of a common wheel, positive when turned away from the
            // user: 240 scrolls up by 20 pixels.
            const int notches = we->angleDelta().y() / 120;
            QScrollBar *bar = ScrollBox->verticalScrollBar();
            bar->setValue(bar->value() - notches * kWheelStep);
            we->accept();
            // The event ends here, or the scroll area would add its own scrolling.
            return true;
        }
        // The scroll position is kept, and the event goes on to the scroll area, which must still
        // adjust its bars.
        if (event->type() == QEvent::Resize)
            relayout(false);
    }
    return QFrame::eventFilter(watched, event);
}

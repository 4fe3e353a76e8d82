#pragma once
// Message lines as the collector's feeds deliver them (the administrative console's message
// pages, the background feed) and the text output of commands, in one list model with a
// word-wrapping delegate.
//
// A message line starts with a marker character ('B'..'E' the highlight groups, anything else
// none), then the date and time and the message with its number ("ANR2017I ..."). The part up
// to the message number is drawn unwrapped at the left; the message text after it wraps from
// an indentation. Line heights are measured once per line and view width and kept, so that a
// poll that appends lines measures only those, and scrolling never measures again.

#include "display/tcolor.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QListView>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>
#include <vector>

class QFontMetrics;

namespace korv {

// The severity text colour of a message line: E $0000FF, S $FF00FF, W $FF0000; 0 (black)
// for any other letter.
uint32_t severitycolor(QChar severity);
// The line background of marker 'B'..'E' ($CCFFCC, $CCFFFF, $BBBBFF, $FFCCCC); 0 for none.
uint32_t markercolor(QChar marker);

// Readable colours. The contrast ratio of two colours from their relative luminance: 1 (the
// same) to 21 (black on white); 4.5 is the least that small text is read at comfortably.
double contrastratio(const QColor &a, const QColor &b);
// colour made darker (on a light back) or lighter (on a dark one), its hue kept, just enough
// to have at least ratio against back; unchanged when it has it already.
QColor readableon(const QColor &colour, const QColor &back, double ratio = 4.5);
// A background that coloured text can be read on: back itself when black or white text has 7:1
// on it; a mid tone is lightened (its hue kept) until black text has 15:1.
QColor readableback(const QColor &back);

// Where a message line splits: a is the 1-based position of the first "AN" (0 when the line
// has none). The lead part is line.mid(from, a + 8 - from) (from 1: the marker is not drawn),
// the wrapped part line.mid(a + 8), the severity letter line[a + 6] and the indentation the
// width of line.left(a + 10).
struct MsgSplit
{
    int a = 0;
    bool split = false; // drawn as lead part and wrapped part; else the whole line wraps
    int from = 1;
    QString lead(const QString &line) const { return line.mid(from, a + 8 - from); }
    QString rest(const QString &line) const { return line.mid(a + 8); }
    QChar severity(const QString &line) const { return a + 6 < line.size() ? line.at(a + 6) : QChar(); }
    QString indent(const QString &line) const { return line.left(a + 10); }
};
// alwayssplit: lines without "AN" are split as if it stood at position 0 (the special
// messages of all servers).
MsgSplit msgsplit(const QString &line, bool alwayssplit);

// A feed reply: the new last id in decimal, U+0007, then the new lines separated by CR LF, up
// to the end of the bytes or a NUL. ok is false without the separator: nothing changes then.
// lines is empty when no more than 5 characters follow the separator.
struct PollReply
{
    bool ok = false;
    qint64 id = 0;
    QStringList lines;
};
PollReply parsepoll(const QByteArray &reply);

class MsgLineModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Kind {
        Message, // message pages of one server: split only at "AN"
        Special, // special messages of all servers: always split
        Output,  // command output: fixed row height, no wrap; obj 10/11 header, 0/1 block
        Log,     // activity log lines: split at "AN", drawn from the first character (a marker
                 // only colours the line), severity D drawn as an error
    };
    static constexpr int ObjRole = Qt::UserRole + 1;

    explicit MsgLineModel(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    int count() const { return int(m_lines.size()); }
    const QString &line(int row) const { return m_lines[size_t(row)].text; }
    int obj(int row) const { return m_lines[size_t(row)].obj; }

    // Appends lines with object obj, then drops the oldest lines while more than cap remain
    // (cap 0: no limit). One insert and at most one remove signal; measured heights stay.
    void appendlines(const QStringList &lines, int obj = 0, int cap = 0);
    // Drops the oldest n lines.
    void removefirst(int n);
    void clear();

    // The line found by the last search (-1 none); it moves with the lines when old ones go.
    int found() const { return m_found; }
    void setfound(int row);

    // The font and row height of the drawing; changing them forgets every measured height.
    void setfont(const QFont &font);
    const QFont &font() const { return m_font; }
    // Output rows: the fixed height (0: the font's line height + 2).
    void setrowheight(int height);
    int rowheight() const;

    // The height of a row drawn at width (pixels), measured once per line and width.
    int lineheight(int row, int width) const;
    // Measures every row not yet measured at width: the cost of a first layout.
    void measureall(int width) const;

    // Where a line of this model splits.
    MsgSplit split(const QString &line) const;

private:
    struct Line
    {
        QString text;
        int obj = 0;
    };
    int measure(const Line &l, int width) const;

    Kind m_kind;
    std::vector<Line> m_lines;
    int m_found = -1;
    QFont m_font;
    int m_rowheight = 0;
    mutable std::vector<int> m_heights; // -1 not measured
    mutable int m_heightwidth = -1;
};

// Draws a MsgLineModel's lines in the console's colours: messages by severity and marker on
// alternating backgrounds with a grey line under each, output lines by block colour with
// bold headers; the selected line and the found line stand out.
class MsgLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    MsgLineDelegate(QListView *view, MsgLineModel *model);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Found line drawn black with white text (message pages of one server) rather than yellow.
    bool foundinverse = false;

    // The colours of a message line when its owner draws in colours of its own (the
    // background feed uses the viewer options' colours): pen and background; an invalid
    // colour keeps the default. Selection and the found line still stand out.
    struct LineColours
    {
        QColor pen;
        QColor back;
    };
    std::function<LineColours(int row, const QString &line)> colours;

private:
    QListView *m_view;
    MsgLineModel *m_model;
};

// A list view over a MsgLineModel with its delegate: pixel scrolling, extended selection,
// relaid out when its width changes.
class MsgLineView : public QListView
{
    Q_OBJECT

public:
    MsgLineView(MsgLineModel *model, QWidget *parent = nullptr);
    MsgLineModel *lines() const { return m_model; }
    MsgLineDelegate *delegate() const { return m_delegate; }
    // The selected rows in order.
    QList<int> selectedrows() const;
    // Scrolls so that row is the top line shown.
    void scrolltotop(int row);

private:
    MsgLineModel *m_model;
    MsgLineDelegate *m_delegate;
};

} // namespace korv

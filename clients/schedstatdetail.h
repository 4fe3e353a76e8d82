#pragma once
// The "Details" window of client schedule events: the activity log lines of a node from an
// event on, one item per line in a fixed-width font, the message text wrapped beside the date,
// time and message number, coloured by severity. One window serves the whole run; the client
// schedule status and the 30-day event history fill its grid and show it for a node, and the
// navigator lists it as window-list entry 999 while it is shown.

#include "platform/stringgrid.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QListWidget;
class Tjform;
class QPushButton;

namespace korv {

// The navigator's window-list entry of the details window.
inline constexpr int kDetailEntry = 999;

// How a detail line is laid out and coloured.
struct DetailLine
{
    QString prefix;   // date, time and message number, drawn at the left
    QString measured; // the text whose width is the prefix column (empty: not measured)
    QString message;  // the rest, wrapped beside the prefix
    uint32_t font;    // $BBGGRR
};
// For a line with a message number "AN..." at 0-based index a: the prefix is the line up to the
// end of the message number (a + 8 characters), the prefix column as wide as a + 11
// characters, the message from a + 9; the font colour by the severity letter a + 7: E red, S
// magenta, W blue, else black. A line without a message number: prefix of 7 characters, the
// message from the ninth, black.
DetailLine detailline(const QString &line);
// The background of item index (from 0): white for odd items, light grey for even ones, pale
// green, yellow, red or blue for lines starting with B, C, D or E, light yellow when selected.
uint32_t detailbackground(const QString &line, int index, bool selected);

} // namespace korv

class Tschedstatdetail_f : public QWidget
{
    Q_OBJECT

public:
    explicit Tschedstatdetail_f(QWidget *parent = nullptr);

    QListWidget *list_n = nullptr;
    // The activity log rows (date and time, message) the callers fill before showdata.
    plat::StringGrid localgrid;
    QPushButton *copybut = nullptr;
    // The window whose query filled localgrid: a hidden details window opens over it.
    QPointer<QWidget> owner;

    // Shows the rows of localgrid for node; the caption and the window-list entry name it.
    void showdata(const QString &node);
    void copybutClick();

protected:
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// The one details window of the run: made on first use (or by the console at its start).
Tschedstatdetail_f *schedstatdetail();
// Runs an activity log query on the window's server into the details window's grid, emptied
// first, and makes window its owner; the details window, or nullptr when the query failed or
// was stopped (the window has told it): there is nothing to show then, not even "no lines".
Tschedstatdetail_f *filldetails(Tjform &window, const QString &command);

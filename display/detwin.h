#pragma once
// The shared detail windows: the name/value list of an ISP detailed query (Tdet_gendetail_f),
// the one-column list of a select (Tdet_genlist_f) and the raw text of a command
// (Tdet_gendetailtext_f). Each exists once; a new call replaces its caption and content and
// shows it again without blocking the console. A call made for a window (its owner) shows for
// that window only: the detail goes when the window closes, and a reply that comes after it
// closed is not shown. showinfo opens the one the detail rules give for an info click in a
// header-grid frame.

#include "core/jform.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

class QPlainTextEdit;
class QTableWidget;
class Theadgrid_f;
class Theadgrid2_f;
class Tjtform;

namespace korv {

// A line of detail text: the text before the first ":" and after it.
struct DetailRow
{
    QString name;
    QString value;
};
// The rows of a detail reply: each line trimmed; empty lines and lines starting "800" dropped;
// asis keeps the whole line as the name.
QList<DetailRow> parsedetail(const QString &text, bool asis);

// The layout of the name/value window for widest name a, widest value b (pixels) and its rows:
// column widths and the client size.
struct DetailSize
{
    int col0 = 0;
    int col1 = 0;
    int width = 0;
    int height = 0;
};
DetailSize gendetailsize(int a, int b, int rows, bool asis);

// The layout of the list window for the widest text and its rows (no row is as high as one).
struct ListSize
{
    int colwidth = 0;
    int width = 0;
    int height = 0;
    bool scrollbar = false;
};
ListSize genlistsize(int widest, int rows);

} // namespace korv

class Tdet_gendetail_f : public Tjform
{
    Q_OBJECT

public:
    explicit Tdet_gendetail_f(QWidget *owner = nullptr);
    QTableWidget *grid = nullptr;
    QString cmd;
    QString title;
    // The window the call shows for; none: the detail stays until it is closed itself.
    QPointer<QWidget> owner;
    // The reply; grows with it.
    QByteArray resbuf;
    void doactivate(int tcol, const QString &tserv, bool asis);
};

class Tdet_genlist_f : public Tjform
{
    Q_OBJECT

public:
    explicit Tdet_genlist_f(QWidget *owner = nullptr);
    QTableWidget *grid = nullptr;
    QString cmd;
    QString title;
    // The window the call shows for; none: the detail stays until it is closed itself.
    QPointer<QWidget> owner;
    void doactivate(int tcol, const QString &tserv);
};

class Tdet_gendetailtext_f : public Tjform
{
    Q_OBJECT

public:
    explicit Tdet_gendetailtext_f(QWidget *owner = nullptr);
    QPlainTextEdit *memo = nullptr;
    QString cmd;
    QString title;
    // The window the call shows for; none: the detail stays until it is closed itself.
    QPointer<QWidget> owner;
    QByteArray resbuf;
    void doactivate(int tcol, const QString &tserv);
};

// The shared windows, made on first use (and again after the user closed one).
Tdet_gendetail_f *det_gendetail_f();
Tdet_genlist_f *det_genlist_f();
Tdet_gendetailtext_f *det_gendetailtext_f();

// The info click on column col of frame in window owner: the detail its rule names for the
// selected row; nothing without a rule or with an empty cell.
void showinfo(Theadgrid_f *frame, Tjtform *owner, int col);
// The same for a tabbed frame: its rules name each column, none stands for any column.
void showinfo2(Theadgrid2_f *frame, Tjtform *owner, int col);
// The name/value window for any ISP command, for window owner; asis puts each line whole in
// column 0.
void showgendetail(const QString &title, const QString &command, const QString &server, bool asis,
                   int collector, QWidget *owner = nullptr);
// The raw text window for any ISP command, for window owner.
void showgendetailtext(const QString &title, const QString &command, const QString &server, int collector,
                       QWidget *owner = nullptr);

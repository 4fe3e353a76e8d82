#pragma once
// The server selection dialog: one server of any online collector, or, for windows that can
// show several servers at once, a server view, "All servers" or the servers ticked in the
// dialog.
//
// ServSelectModel holds the dialog's grid and decisions without widgets; Tservselect_f shows
// it.

#include "wire/colrec.h"
#include "wire/servrec.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPushButton;
class QTableWidget;
class QWidget;

// One cell: its text and object (row 0: the collector index; servers: the slot).
struct tselcell
{
    QString text;
    int object = -1;
};

// The dialog's result.
struct ServSelection
{
    QString selserv;     // server display name, view name, or "<n> server(s)"
    int selcol = -1;     // collector 0..19, -2 "All servers", -3 the ticked servers, -4 a view
    int selservnum = -1; // server slot
};

class ServSelectModel
{
public:
    // Column 0 holds "Server views", "All servers" and the views; one column per collector
    // 0..19 in use and online holds its in-use servers of at least minlevel, sorted by name.
    ServSelectModel(const tcolarr &cols, const tservarr &servs, const QStringList &views, bool cross,
                    int minlevel);

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    tselcell cell(int column, int row) const;
    // The server state of a server cell (genint[0] as the status pass left it), -1 for others.
    int state(int column, int row) const;
    bool ticked(int column, int row) const;
    // Windows colour of a cell.
    uint32_t colour(int column, int row) const;

    struct Outcome
    {
        enum Kind {
            Nothing, // the click does nothing
            Ticked,  // a server was ticked or unticked: repaint
            Stay,    // the dialog stays open with a message
            Accept,  // the dialog ends with the result
        };
        Kind kind = Nothing;
        QString caption;
        QString message;
    };
    // A click: in cross mode ticks a selectable server, otherwise chooses the cell.
    Outcome click(int column, int row);
    // A double click, or a click outside cross mode: chooses the cell.
    Outcome choose(int column, int row);
    // "Go": the ticked servers.
    Outcome go();

    bool cross() const { return m_cross; }
    tservview selview;
    ServSelection result;
    bool exiting = false;

private:
    struct Server
    {
        QString name;
        int slot = -1;
        int state = 0;
        int tsmvers = 0;
    };
    struct Column
    {
        int collector = -1; // -1 for column 0
        QString head;
        QList<Server> servers;
    };
    const Server *server(int column, int row) const;

    QList<Column> m_columns;
    QStringList m_views;
    bool m_cross = false;
    int m_minlevel = 0;
    int m_rows = 0;
};

class Tservselect_f : public QDialog
{
    Q_OBJECT

public:
    // crosscap: the caller can show several servers ("Select server(s)", with "Go").
    Tservselect_f(QWidget *aowner, bool crosscap, int pminlevel);
    ~Tservselect_f() override;

    QTableWidget *servgrid = nullptr;
    QWidget *botpanel = nullptr;
    QPushButton *gobut = nullptr;

    ServSelectModel &model() { return *m_model; }
    // The result after OK.
    QString selserv;
    int selcol = -1;
    int selservnum = -1;

    void cellclick(int row, int column);
    void celldoubleclick(int row, int column);
    void gobutClick();

private:
    void fill();
    void paint();
    void apply(const ServSelectModel::Outcome &o);

    std::unique_ptr<ServSelectModel> m_model;
};

// Runs the dialog modally through the UI port; the choice, nothing when cancelled. The ticked
// servers become the console's selection view.
std::optional<ServSelection> runservselect(QWidget *owner, bool crosscap, int minlevel);

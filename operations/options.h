#pragma once
// Window 88, "Server options / status": the status values and server options of one server on
// thirteen topic pages, and the change of those that can be changed while the server runs.

#include "display/jtform.h"
#include "wire/quoting.h"

#include <QList>
#include <QPair>
#include <QString>

#include <span>

class QTabWidget;
class QTableWidget;

namespace korv {

// One option or status value: its name as the server spells it, the page it is shown on, how
// it is changed ("1": setopt, "2": its own set command, "": read only), that set command, the
// values offered (a comma list; empty: free text) and the name shown (empty: its own).
struct OptionRow
{
    const char *name;
    int page;
    const char *code;
    const char *setcmd;
    const char *allowed;
    const char *display;
};

std::span<const OptionRow> optiontable();
// The table row of a name, letter case ignored; -1 when none.
int findoption(const QString &name);
// The captions of pages 1 to 13, by page number.
QString optionpage(int page);

// The "NAME: value" lines of a list-form reply as pairs: lines holding "ANS800" left out, the
// name before the first ":" and the value after it, both trimmed; blank lines skipped.
QList<QPair<QString, QString>> listpairs(const QString &text);

// The value shown for a status or option value: an empty SUBFILE value means "Client".
QString shownvalue(const QString &name, const QString &value);

// The command that sets row to value: "setopt " + the shown name or the row's set command,
// then the value (a number or a plain word bare, any other text quoted). Refused for a value
// that cannot be sent, or a row that cannot be changed.
Quoted optioncommand(const OptionRow &row, const QString &shownname, const QString &value);

} // namespace korv

class Toptions_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 88;

    Toptions_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QTabWidget *pagec = nullptr;
    // By page number 1..13 (index 0 unused).
    QTableWidget *grids[14] = {};

    void buildcontent() override;
    QTableWidget *getgrid(int page) const { return page >= 1 && page <= 13 ? grids[page] : nullptr; }
    // Sends the change of the option on row of grid; true when the server accepted it (the
    // page is then remembered and the window rebuilt).
    bool change(QTableWidget *grid, int row, const QString &value);
    void sgcommClick(QTableWidget *grid, int row, int col);

protected:
    // The value column of every page takes the page control's width less 400 pixels.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

namespace korv {
void registeroptions();
}

#pragma once
// The command builder of the define, update and action dialogs, free of widgets. A dialog
// copies its bound controls into EditValue records (in the order it bound them, which decides
// the select columns and the order of the parameters) and these functions decide what the
// dialog enables, which select columns it reads and the exact parameter text it sends.
//
// Parameter texts keep the form ISP administrators know from the console: ` name='value'` for
// text boxes and for every control with a tag of 1 or more, ` name=value` for a pick-list value
// of a drop-down with tag 0. Every value goes through the quoting module (wire/quoting.h), so
// that the server reads it as exactly one value whatever it holds; a value that cannot reach the
// server (characters the link cannot carry) is refused with a message that names the control,
// and nothing is sent then.

#include <QString>
#include <QStringList>

#include <array>
#include <span>

namespace plat {
class StringGrid;
}

// One row of a dialog's table; row n - 1 belongs to control number n (1..50).
struct Teditformrec
{
    const char *colname = "";  // select column of the current value; empty: not filled
    int vers = 0;              // lowest ISP version, V*100+R*10+M (below 100: times ten); 0 any
    int condcol = 0;           // column of the select's row 0 the condition tests
    int condopr = 0;           // 0 always; 1 cell == condstr; 2 cell != condstr; other never
    const char *condstr = "";  // compared exactly, with case
};

namespace korv {

// Highest control number of a dialog.
inline constexpr int kMaxCtlNo = 50;

enum class EditKind { Text, Combo, Other };

// One bound control as plain values.
struct EditValue
{
    QString name;        // the ISP parameter as the command writes it (objectName)
    int ctlno = 0;       // 1..50; 0 or below takes part in no pass
    int tag = 0;         // 1 or more: always sent, quoted
    EditKind kind = EditKind::Text;
    QString text;
    bool secret = false; // a password: never written to the trace
};

// The outcome of one parameter or of a whole parameter text.
struct ParmResult
{
    QString text;
    QStringList messages; // each shown in a box captioned "Error"
    bool refused = false; // the command must not be sent
};

// The dialog's version test: true when tsmvers is at least vers (below 100: times ten).
bool editversok(int vers, int tsmvers);
// The condition of a row against the select's row 0.
bool editcondition(const Teditformrec &row, const plat::StringGrid &grid);
// The row of control number n, or nullptr when n is outside 1..rows.size().
const Teditformrec *editrow(std::span<const Teditformrec> rows, int ctlno);

// One control as one parameter text (with its leading blank), or nothing when it sends nothing.
// checkquotes is kept for the callers: every value is quoted whatever it says.
ParmResult addparm(const EditValue &ctl, bool checkquotes);
// The command, object and option texts of schedules and client actions: bare when one plain
// word, quoted otherwise; an empty value with a tag of 1 or more as ''.
ParmResult addparm2(const EditValue &ctl);

// Pass 1: the select columns "a,b,c" of the controls that are filled, numbered from
// preselects; colnum[n] gets the column of control number n (-1 for the others).
QString collectcolumns(std::span<const EditValue> ctls, std::span<const Teditformrec> rows, int tsmvers,
                       int preselects, std::array<int, kMaxCtlNo + 1> &colnum);
// Pass 2 for a drop-down: the item equal to the upper-cased cell, ignoring case; -1 for none.
int comboindex(const QStringList &items, const QString &cell);
// Pass 3: every text box and drop-down whose version passes and whose condition holds, in
// binding order. Stops at the first refused control.
ParmResult buildcmdarg(std::span<const EditValue> ctls, std::span<const Teditformrec> rows, int tsmvers,
                       const plat::StringGrid &grid);

// What is wrong with a dialog's binding: numbers outside 1..50 or beyond its table, numbers
// or names used twice. Empty when the binding is sound.
QStringList checkbinding(std::span<const EditValue> ctls, std::span<const Teditformrec> rows);

} // namespace korv

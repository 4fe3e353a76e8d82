#pragma once
// The cell-edit rules: which command a changed cell of a list window sends, and where the
// picker takes its choices from. A rule is found by the window's number, the frame's Tag and the
// clicked column; templates name a cell of the clicked row as "#n&" and the new value as "$$$".
// Also the per-row formatting of row commands ("can ses %s").

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <span>

namespace korv {

struct tcmdrec
{
    int ptag;        // the owner window's number
    int gtag;        // the frame's Tag inside it
    int gcol;        // the clicked column
    int listtype;    // 0 typed value, 1 list from a select, 2 the same with an empty first entry, 3 fixed
    const char *sel; // 1, 2: the select (may hold "#n&"); 3: the choices as comma text
    const char *cmd; // the command template, or "ABC": the owner's getcmd gives it
};

std::span<const tcmdrec> cmdrules();
// The first rule of window ptag, frame gtag and column gcol; nullptr for none.
const tcmdrec *findcmdrule(int ptag, int gtag, int gcol);

struct Expansion
{
    QString text;
    QString error; // shown to the user; nothing is sent then

    bool ok() const { return error.isEmpty(); }
};

// The text of a command template in one pass over the template: "#n&" becomes cell n of the row
// (empty past its end) and "$$$" the value; what is inserted is never looked at again. Each goes
// through the quoting module so that the server reads exactly one value: one the template puts
// in quotes (\"...\", "..." or '...') as a quoted ISP value that replaces those quotes, a bare one
// as one word (quoted when it is not one plain word). A value that cannot be sent at all gives
// the quoting module's message, naming the cell or the value.
Expansion expandcommand(QStringView tmpl, const QStringList &cells, const QString &value);
// The text of a select template: "#n&" becomes cell n as the inside of an SQL string literal.
Expansion expandselect(QStringView tmpl, const QStringList &cells);
// The command of a rule for the chosen value; getcmd gives the template of an "ABC" rule. An
// empty template gives an empty command (nothing is to run).
Expansion editcommand(const tcmdrec &rule, const std::function<QString()> &getcmd, const QStringList &cells,
                      const QString &value);

// Text a window writes into a template beside its markers: a name read from a server (a node,
// a domain, a directory), already quoted for its place. The expanders above and formatrowcmd copy
// it as it stands, so that "$$$", "#n&" or "%s" inside a name stays part of that name and never
// takes a value. The marks around it are no Windows-1252 characters: a text that was never
// expanded cannot be sent.
QString templateliteral(QStringView text);

// A retention period as typed for a retention rule, retention set or backup set: a number of
// days (at most five digits) or NOLIMIT, blanks around it ignored. Anything else is refused
// before a command is built.
bool isretentionperiod(QStringView value);
inline constexpr char16_t kRetentionRefused[] = u"The retention must be a number of days or NOLIMIT.";

// A row command for one row: each "%s" of tmpl in turn takes v1, then v2 when two is set, placed
// as expandcommand places a value ("%%" is one "%"). A template that is "%s" alone runs v1 as a
// whole command (an administrative schedule's), refused when it redirects its output. A template
// whose "%s" count does not fit, or a value that cannot be sent, gives an error and no text.
Expansion formatrowcmd(QStringView tmpl, const QString &v1, const QString &v2, bool two);

} // namespace korv

#pragma once
// The detail rules: which command or select an info click on a column of a window's grid frame
// shows, with which values of the selected row, under which caption.
//
// A rule's command and caption hold "%1" to "%3". Each is replaced in one pass over the template
// by the text of a column of the selected row (0 to 1000) or the caption of column c - 1000
// (above 1000); a value is never scanned again, so a value holding "%2" stays as it is. In an ISP
// command a value with a blank is put in double quotes; in a select a value inside '...' becomes
// an SQL literal through the quoting module and a bare value must be a whole number.

#include <QString>

#include <functional>
#include <span>

namespace korv {

// One detail rule.
struct tdetrec
{
    int ptag;          // the owner window's number
    int gtag;          // the Tag of the frame inside it
    int gcol;          // the clicked column; -1: any column (header-grid frames only)
    int method;        // 0: ISP command in the name/value window; 1: select in the list window
    int c1, c2, c3;    // the values of %1..%3: -1 none, column of the row, above 1000 a caption
    const char *sel;   // command or select; "ABC": the owner's getquery gives it
    const char *title; // the detail window's caption
};

// The 146 rules in lookup order.
std::span<const tdetrec> detrules();

// The first rule of window ptag, frame gtag whose column is col or, when anycol, -1; nullptr
// when none fits.
const tdetrec *finddetrule(int ptag, int gtag, int col, bool anycol);

// Where a template's values go.
enum class DetailText { Command, Select, Caption };

// The template with %1..%3 replaced in one pass; values[k] is the value of %(k+1) (a null
// QString: that placeholder is left as it is). The error names a value that cannot be put into
// the command or select safely; the text is then empty.
struct DetailExpansion
{
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
DetailExpansion expanddetail(const QString &templ, const QString values[3], DetailText kind);

// The command (or select) and the caption of a rule for the selected row: cell(c) gives the
// text of column c, caption(c) the caption of column c. For "ABC" rules query is the owner's
// command.
struct DetailRequest
{
    QString cmd;
    QString title;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
DetailRequest detailrequest(const tdetrec &rule, const std::function<QString(int)> &cell,
                            const std::function<QString(int)> &caption, const QString &query = {});

} // namespace korv

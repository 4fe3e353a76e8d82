#pragma once
// Dialog blocks: a define, update or action dialog declared as one table of its controls, from
// which the controls, their labels, the code-built layout (a form per page and group box, the
// help panel, one button row), the binding and the Teditformrec rows of compsetup are derived.
//
// The table's order is the order of the command's parameters (and of the select columns of
// pass 1); the control number, which ties a control to its version and condition and stands in
// the help keys, is a column of its own because the two orders differ. Only line edits and
// drop-downs take part in passes 1 to 3; check boxes, radio groups, spin boxes, dates, times and
// memos are enabled by version and condition like the others, and the dialog's own step code
// adds their parameters.
//
//   using enum korv::Ctl;
//   const korv::DialogControl kRows[] = {
//       {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .tag = 1},
//       {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .colname = "access",
//        .items = "READWRITE|READONLY|UNAVAILABLE"},
//   };
//   const korv::DialogSpec kSpec{.caption = "Update pool", .controls = kRows, .update = true,
//                                .query = "q stg", .from = "stgpools", .key = "stgpool_name",
//                                .verb = "upd stg"};
//   struct Tupdpool_f : Tblockform { explicit Tupdpool_f(QWidget *o) : Tblockform(o, kSpec) {} };
//
// The steps follow the sequence of every such dialog. On show, define dialogs fill their pick
// lists and run pass 0; update dialogs show the object's detail text in the help panel, run
// pass 1, read the current values, fill their pick lists and run pass 2. On OK: pass 3 and the
// command, closing only when the server accepted it. A dialog whose design describes a step
// with code of its own replaces that step (a virtual function), not the whole; a dialog that
// saves local data instead of sending a command replaces okbutClick.
//
// Tables and specs must live as long as the dialog (constants of the dialog's unit).

#include "core/editform.h"

#include <span>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class TButton;

namespace korv {

enum class Ctl {
    Edit,     // line edit
    Password, // line edit showing "*"
    Combo,    // editable drop-down
    List,     // drop-down list
    Check,    // check box, its own caption as label
    Radio,    // radio group: items "name=Caption", each button named name
    Spin,     // spin box: items "min|max"
    Date,
    Time,
    Memo,
};

// What a control's value must be. The value is checked before anything is sent; an empty
// value is checked only for being required.
enum class Val {
    Any,          // any text the quoting rule takes
    Number,       // a whole number from lo to hi, or one of the words
    TimeOfDay,    // a time that exists: hh:mm[:ss], NOW, NOW+hh:mm, NOW-hh:mm, +hh:mm, -hh:mm
    CalendarDate, // a date that exists: mm/dd/yyyy, TODAY, TODAY+days, TODAY-days, +days, -days
};

// One control of a dialog's table.
// The page of a control that stands above the tab pages, seen whichever page is in front.
inline constexpr int kAboveTabs = -1;

struct DialogControl
{
    const char *name = "";    // objectName: the ISP parameter in the form the command uses
    const char *label = "";   // the label's caption (a check box's own caption)
    Ctl kind = Ctl::Edit;     // the widget
    int ctlno = 0;            // control number 1..50; 0: in no pass
    const char *colname = ""; // select column of the current value (update dialogs)
    int vers = 0;             // lowest ISP version, V*100+R*10+M (below 100: times ten); 0 any
    int tag = 0;              // 1: always sent, quoted (an emptied field clears the value)
    const char *items = "";   // drop-down items, radio buttons or spin range, split at "|"
    const char *deflt = "";   // default text or item; "1" checks a box; the radio checked
    int maxlen = 0;           // longest value; the field is sized for it
    int page = 0;             // tab page: index into DialogSpec::pages; kAboveTabs: above them
    const char *group = "";   // group box on the page; "" none
    const char *help = "";    // help key ("#203001") of the label and the control
    int condcol = 0;          // column of the select's row 0 that the condition tests
    int condopr = 0;          // 0 always; 1 equal to condstr; 2 different; other never
    const char *condstr = "";
    Val val = Val::Any;     // what the value must be
    qint64 lo = 0, hi = 0;  // the range of a number, both included
    const char *words = ""; // words a number field also takes ("NOLIMIT"), split at "|"
    bool required = false;  // an empty value is refused
};

// A dialog: its caption, table and the parts of its command.
struct DialogSpec
{
    const char *caption = "";
    std::span<const DialogControl> controls;
    const char *pages = "";   // tab pages "General|Migration", split at "|"; none: no tabs
    bool update = false;      // reads the current values on show
    const char *query = "";   // detail text: "-displ=list " + query + " " + object + " f=d"
    const char *precols = ""; // select columns before the table's ("pooltype,devclass")
    const char *from = "";    // current values: "select ... from " + from + " where " + key + "=object"
    const char *key = "";     // the column naming the object
    const char *verb = "";    // the command: verb + " " + object + the parameters
    const char *ok = "Save and exit"; // the buttons' captions
    const char *cancel = "Cancel";
    bool helppanel = true;
};

// The Teditformrec rows of a table, one per control number (row n - 1 for number n).
std::vector<Teditformrec> editrows(std::span<const DialogControl> controls);
// What is wrong with a table: names empty or used twice, control numbers outside 0..50 or
// used twice, select columns or conditions on kinds that take no part in the passes, pages
// beyond the dialog's, a value check on a kind without a text, a number range whose low end lies
// above its high end. Empty when sound.
QStringList checktable(std::span<const DialogControl> controls, int pages = 1);
// The items of a control ("|" separated; an empty table text gives none).
QStringList tableitems(const char *items);

// The caption of a control in messages: its label without the colon and mnemonic, or its name.
QString fieldname(const DialogControl &c);
// Why a value may not be sent for control c (kind, range, required), naming the field and what
// it takes; empty when it may be sent. The value is taken trimmed, words without regard to case.
QString checkvalue(const DialogControl &c, const QString &value);

// A control's value as the dialog holds it; active is false for a control that sends nothing
// (disabled by version, condition or the dialog's state).
struct FieldValue
{
    QString text;
    bool active = true;
};
struct Refusal
{
    int row = -1; // the table row refused; -1 when every value may be sent
    QString message;
};
// The first value of a table (values[i] belongs to row i) that may not be sent.
Refusal checkvalues(std::span<const DialogControl> controls, std::span<const FieldValue> values);

} // namespace korv

class Tblockform : public Teditform
{
    Q_OBJECT

public:
    Tblockform(QWidget *owner, const korv::DialogSpec &spec);

    const korv::DialogSpec &spec() const { return m_spec; }
    std::span<const Teditformrec> rows() const { return m_rows; }

    // The controls of the table by name; nullptr (and a soft assert) for a name it lacks or a
    // control of another kind.
    QWidget *control(const char *name) const;
    QLineEdit *edit(const char *name) const;
    QComboBox *combo(const char *name) const;
    QCheckBox *check(const char *name) const;
    QSpinBox *spin(const char *name) const;
    // The label of a control (a check box is its own label).
    QWidget *labelof(const char *name) const;
    // The name of the checked button of a radio group; empty when none is checked.
    QString radio(const char *name) const;
    void setradio(const char *name, const QString &button);

    Thintdisp_f *hd = nullptr;   // nullptr without a help panel
    QTabWidget *pages = nullptr; // nullptr for a dialog of one page
    TButton *okbut = nullptr;
    TButton *cancelbut = nullptr;
    QDialogButtonBox *buttonbox = nullptr;

    // OK: pass 3 and the command; closes when the server accepted it. The OK button runs it
    // only when valuesok() passes.
    virtual void okbutClick();
    // Every active control's value against its table row. The first refused one is named in an
    // error box, its page brought to the front and the control focused, its text as typed;
    // false then, and nothing may be sent.
    bool valuesok();

protected:
    // Puts a widget of the dialog's own above the controls, or between them and the buttons.
    void addabove(QWidget *w);
    void addbelow(QWidget *w);

    // --- the steps ----------------------------------------------------------------------------
    // The detail text of the object in the help panel (update dialogs).
    virtual void showdetail();
    // Pass 1 and the select of the current values (update dialogs).
    virtual void readcurrent();
    // The dialog's pick lists.
    virtual void picklists() {}
    // Pass 2 (update) or pass 0 (define).
    virtual void fillcontrols();
    // After the controls got their values and states: conversions of the values shown.
    virtual void filled() {}

    // --- the texts of the steps ---------------------------------------------------------------
    // The object the dialog was run for, as an ISP name; empty (the user told) when refused.
    QString object() const;
    virtual QString detailquery() const;
    // "select " + precols + dbcols + " from " + from + " where " + key + "='" + object + "'".
    virtual QString currentselect() const;
    // verb + " " + object + cmdarg; empty (the user told) when it cannot be built.
    virtual QString command() const;

    void FormShow() override;

private:
    QWidget *build(const korv::DialogControl &c);
    const korv::DialogControl *row(const char *name) const;
    template <class T> T *typed(const char *name) const;

    const korv::DialogSpec &m_spec;
    std::vector<Teditformrec> m_rows;
    QVBoxLayout *m_column = nullptr; // the controls and the buttons, left of the help panel
    QList<QWidget *> m_labels;       // by table row
};

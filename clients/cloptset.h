#pragma once
// Window 177, the client option sets of one or many servers, with the option set editor, the
// line editor of one option, the copy of a set to another server, and the export and import
// of a set as a ".mac" macro file. Every change of a set's options goes to the server as one
// macro (clients/cloptmacro.h).

#include "clients/cloptmacro.h"
#include "core/editform.h"
#include "display/jtform.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class TButton;

namespace korv {
class ListBlock;

// The option names the line editor offers.
QStringList cloptoptionnames();
} // namespace korv

class Tcloptset_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 177;

    Tcloptset_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    // The file of Export (save true) and Import; empty when cancelled. Tests replace it.
    using FilePicker = std::function<QString(QWidget *parent, bool save)>;
    static FilePicker &filepicker();

    void buildcontent() override;
    QString optionset() const;

    void copyotherClick();
    void copywithinClick();
    void createClick();
    void deleteClick();
    void exportClick();
    void importClick();
    void updateClick();
};

// The option set editor: rundialog(set, mode) with mode "1" for a new set (no set) and "0" for
// the set given.
class Tclopted_f : public Teditform
{
    Q_OBJECT

public:
    explicit Tclopted_f(QWidget *owner);

    QLineEdit *name_ed = nullptr;
    QLineEdit *desc_ed = nullptr;
    QTableWidget *editgrid = nullptr;
    TButton *okbut = nullptr;
    TButton *findbut = nullptr;
    TButton *findnextbut = nullptr;
    // The options as loaded, sorted by sequence number.
    std::vector<korv::CloptRow> loaded;
    QString findarg;
    int fline = -1;

    // The grid's rows as the macro takes them.
    std::vector<korv::CloptRow> gridrows() const;
    void setgridrows(const std::vector<korv::CloptRow> &rows);
    int currentrow() const;

    void okbutClick();
    void editClick();
    void insertClick();
    void deleteClick();
    void duplicateClick();
    void moveClick(int by);
    void findClick();
    void findnextClick();

protected:
    void FormShow() override;

private:
    void putrow(int row, const korv::CloptRow &r);
    void findfrom(int row);
};

// The line editor of one option: rundialog(option, value, force); on "&Ok" result holds the
// option, the value and "Yes" or "No".
class Tcliented_f : public Teditform
{
    Q_OBJECT

public:
    explicit Tcliented_f(QWidget *owner, korv::CloptRow *result = nullptr);

    QComboBox *option_ed = nullptr;
    QLineEdit *value_ed = nullptr;
    QCheckBox *force = nullptr;
    TButton *okbut = nullptr;

    void okbutClick();

protected:
    void FormShow() override;

private:
    korv::CloptRow *m_result;
    korv::CloptRow m_own;
};

// Copy to another server: rundialog(set) on the row's server and collector, which are the
// dialog's target; the target server is chosen in the dialog.
class Tcopyclopt_f : public Teditform
{
    Q_OBJECT

public:
    explicit Tcopyclopt_f(QWidget *owner);

    QLabel *labsrc_script = nullptr;
    QLineEdit *ed_target_name = nullptr;
    QLineEdit *edtargserv = nullptr;
    TButton *butseltarg = nullptr;
    QCheckBox *deltarget = nullptr;
    TButton *okbut = nullptr; // "Start copy"
    QLabel *labres = nullptr;

    // The target as "Select target server..." sets it.
    void settarget(const QString &server, int collector);
    void butseltargClick();
    void okbutClick();

protected:
    void FormShow() override;

private:
    void result(const QString &text, bool good = false);
    int m_targcol = -1;
    QString m_targserv;
};

namespace korv {
void registercloptsets();
}

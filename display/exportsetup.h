#pragma once
// The clipboard export of a grid: one column or one row, raw or formatted, separated by commas
// or line ends.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace korv {

class GridSource;

// The text of column selcol (every row) or of row selrow (every column, never formatted),
// each value raw or formatted with selformat, joined by "," or CR LF.
QString exporttext(const GridSource &grid, int selcol, int selrow, int selformat, bool column, bool crlf,
                   bool formatted);

} // namespace korv

class Texportsetup_f : public QDialog
{
    Q_OBJECT

public:
    explicit Texportsetup_f(QWidget *owner);

    int selcol = 0;
    int selrow = 0;
    int selformat = -1;
    const korv::GridSource *grid = nullptr;

    QRadioButton *exportcol = nullptr;
    QRadioButton *exportrow = nullptr;
    QRadioButton *usecomma = nullptr;
    QRadioButton *usecrlf = nullptr;
    QRadioButton *userawdata = nullptr;
    QRadioButton *useformatteddata = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *doitbut = nullptr;
    QPushButton *cancelbut = nullptr;

    // Copies the chosen values to the clipboard; the dialog stays open.
    void doitbutClick();
};

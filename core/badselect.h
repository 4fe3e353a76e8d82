#pragma once
// The warning shown when a select to an ISP 6.1.0 server ended with return code 3: that
// release did not handle every select reliably. The memo holds the select and the server's
// messages, for an error report.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace plat {
class StringGrid;
}

class Tbadselect_f : public QDialog
{
    Q_OBJECT

public:
    explicit Tbadselect_f(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *closebut = nullptr;

    // The fixed explanation above the memo.
    static QString explanation();
    // p1, then every non-empty cell of column 0 of the reply grid, one per line.
    static QString memotext(const QString &p1, const plat::StringGrid &grid);
};

// Shows the dialog modally through the UI port.
void showbadselect(const QString &p1, const plat::StringGrid &grid);

#pragma once
// The maintenance of personal commands (window 63): the names and command texts the console's
// menu "Personal comma&nds" offers, kept in "perscmd1.dat" and "perscmd2.dat".

#include "core/jform.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class Tperscmd_f : public Tjform
{
    Q_OBJECT

public:
    Tperscmd_f(QWidget *owner, int winnum = 63);

    QListWidget *titlelist = nullptr;
    QLineEdit *nameed = nullptr;
    QPlainTextEdit *datamemo = nullptr;
    QPushButton *sortbut = nullptr;
    QPushButton *upbut = nullptr;
    QPushButton *downbut = nullptr;
    QPushButton *saveseqbut = nullptr;
    QPushButton *newbut = nullptr;
    QPushButton *delbut = nullptr;
    QPushButton *savebut = nullptr;

    void localformshow() override;
    void titlelistClick(int row);
    void newbutClick();
    void savebutClick();
    void delbutClick();
    void moveClick(int step);
    void sortbutClick();
    void saveseqbutClick();

private:
    void fill(int select);
};

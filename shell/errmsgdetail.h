#pragma once
// The error message details: the message of an error line of the console, the server's
// explanation of its message number and the activity log from five minutes before to five
// minutes after it. One window, refilled on every call.

#include "core/jform.h"

class QListWidget;
class QMenuBar;
class QPlainTextEdit;

class Terrmsgdetail_f : public Tjform
{
    Q_OBJECT

public:
    explicit Terrmsgdetail_f(QWidget *owner = nullptr);

    QPlainTextEdit *Memomsg = nullptr;
    QPlainTextEdit *memohelp = nullptr;
    QListWidget *actlog = nullptr;
    QMenuBar *menubar = nullptr;
    // The reference line of the activity log (-1 none).
    int refline = -1;

    // Fills and shows the window for one error line of server serv on collector col.
    void getdata(const QString &errmsgdetailline, const QString &errmsgdetailserv, int collector);
    // The texts of the copy menu.
    QString alldata() const;

    // The one window, made on first use.
    static Terrmsgdetail_f *instance();

    void FormCloseQuery(QObject *sender, bool &canclose) override;

private:
    // The command's text output; a command that failed is taken by scope, which tells it.
    QString command(const QString &text, const QString &serv, int col, korv::BuildScope &scope);
};

namespace korv {
// Registers the window with its smoke recipe.
void registererrmsgdetail();
} // namespace korv

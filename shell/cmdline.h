#pragma once
// The command line of the administrative console and of the Database Explorer: a line edit
// with a history (Up, Down, "&List" and the history list above the line), the refusal of
// redirection, and the history rules of its kind. What a line runs is the owner's.

#include "shell/conslogic.h"

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace korv {

class CmdLineBlock : public QObject
{
    Q_OBJECT

public:
    // The controls are created as children of parent: cmdline, showlistbut ("&List") and the
    // hidden history list mycmdlist (a child of listhost, placed above the line). Multiline:
    // cmdedit, a field of a few lines, in place of cmdline (Enter runs, Shift+Enter breaks the
    // line, Up and Down walk the history while the text is one line).
    CmdLineBlock(QWidget *parent, QWidget *listhost, CommandHistoryKind kind, bool multiline = false);

    QLineEdit *cmdline = nullptr;
    QPlainTextEdit *cmdedit = nullptr;
    // The field typed in: cmdline or cmdedit.
    QWidget *field() const;
    QString text() const;
    void settext(const QString &text);
    QPushButton *showlistbut = nullptr;
    QListWidget *mycmdlist = nullptr;
    int lastcmd = -1;

    // The history the line works on (the logged-on administrator's list) and its length.
    std::function<QStringList *()> history;
    std::function<int()> keep;
    // Runs a command that passed the redirection check.
    std::function<void(const QString &cmd)> run;

    // Return on the line: the history list's entry into the line when the list shows, else
    // the command is checked, kept in the history by its rules, run, and the line cleared.
    void enter();
    void up();
    void down();
    void showlistbutClick();
    void mycmdlistClick(int row);
    void hidelist();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList &hist();
    void show(int index);

    QWidget *m_listhost;
    CommandHistoryKind m_kind;
    QStringList m_none;
};

} // namespace korv

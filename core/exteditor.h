#pragma once
// The external editor of the viewer options: the setting split into program and arguments
// ("code --wait", a quoted path with blanks), a file opened in it, and a text edited in it while
// the console stays responsive.

#include <QString>
#include <QStringList>

class QWidget;

namespace korv {

struct EditorCommand
{
    QString program; // empty: no editor set
    QStringList args;
};

// The setting as program and arguments, split the way a shell splits words (double quotes
// keep blanks inside a word).
EditorCommand editorcommand(const QString &setting);

// Starts the editor of the setting detached on path; false when none is set or it cannot be
// started.
bool openinexternaleditor(const QString &setting, const QString &path);

enum class EditOutcome
{
    Changed,   // the text holds the edited file
    Unchanged, // the file came back as it went
    Failed,    // the editor could not be started (the user was told)
};

// Writes text to a file of its own, opens it in the editor of the setting and waits, with the
// console responsive, until the editor ends; the owner is disabled meanwhile. An editor that
// returns at once (it handed the file to a process that keeps running) leaves the file in
// place, and the user says when the edit is done. Only a file that was changed is read back.
// The file is removed at the end.
EditOutcome editexternally(QWidget *owner, const QString &setting, QString &text);

} // namespace korv

/*
 * Splits the editor setting into a program with arguments and runs it on a file, either detached
 * or as an edit that the caller waits for. The waiting form writes the text to a temporary file,
 * runs a local event loop until the process ends or the application quits, and compares the bytes
 * read back with those sent. The caller's text is assigned at one point, after all these tests, so
 * each earlier return leaves it as it was.
 */
#include "core/exteditor.h"

#include "platform/uiport.h"
#include "wire/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryFile>
#include <QWidget>

#include <optional>

namespace korv {

namespace {

// An editor that ends sooner than this after its start handed the file on rather than edited it.
constexpr qint64 kAtOnceMs = 2000;

// No value means the file could not be opened; an empty array is a file the user emptied, which
// counts as an edit.
std::optional<QByteArray> readall(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace

EditorCommand editorcommand(const QString &setting)
{
    EditorCommand c;
    // A blank setting gives no words, and the empty program then tells callers that no editor is
    // set.
    QStringList words = QProcess::splitCommand(setting.trimmed());
    if (words.isEmpty())
        return c;
    c.program = words.takeFirst();
    c.args = words;
    return c;
}

bool openinexternaleditor(const QString &setting, const QString &path)
{
    const EditorCommand c = editorcommand(setting);
    return !c.program.isEmpty() && QProcess::startDetached(c.program, c.args + QStringList{path});
}

EditOutcome editexternally(QWidget *owner, const QString &setting, QString &text)
{
    const EditorCommand c = editorcommand(setting);
    if (c.program.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("No external editor is set in the viewer options"));
        return EditOutcome::Failed;
    }
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/korveditXXXXXX.txt"));
    if (!file.open()) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("A file for the editor cannot be written: ") +
                                                       file.errorString());
        return EditOutcome::Failed;
    }
    const QByteArray sent = text.toUtf8();
    file.write(sent);
    // Closing flushes the text to disk before the editor starts; the file itself stays until the
    // QTemporaryFile object goes.
    file.close();
    const QString path = file.fileName();

    QProcess editor;
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&editor, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&editor, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failed = true;
            loop.quit();
        }
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // The owner may be deleted while the loop runs; the guard is then null and nothing is enabled
    // again.
    const QPointer<QWidget> guard(owner);
    if (guard)
        guard->setEnabled(false);
    const QDateTime started = clock().now();
    editor.start(c.program, c.args + QStringList{path});
    // A failed start may be reported inside start(), when quit() has no running loop to end;
    // entering the loop after that would wait for a signal that has already come.
    if (editor.state() != QProcess::NotRunning || !failed)
        loop.exec();
    if (guard)
        guard->setEnabled(true);
    if (failed) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("The editor ") + c.program +
                                                       QStringLiteral(" could not be started: ") +
                                                       editor.errorString());
        return EditOutcome::Failed;
    }
    if (editor.state() != QProcess::NotRunning) {
        // The console is ending: the editor keeps its file.
        file.setAutoRemove(false);
        editor.waitForFinished(0);
        return EditOutcome::Unchanged;
    }
    const bool ended = editor.exitStatus() == QProcess::NormalExit && editor.exitCode() == 0;
    std::optional<QByteArray> back = readall(path);
    // A return after 300 ms with the same bytes asks the user; changed bytes, or a run of 2000 ms
    // or more, skip the question.
    if (ended && back == sent && started.msecsTo(clock().now()) < kAtOnceMs) {
        // Handed on to a program that keeps the file open: the user says when it is done.
        const plat::Answer a = plat::ui().messageBox(
            QStringLiteral("External editor"),
            QStringLiteral("The editor returned at once and may still be open with the file ") + path +
                QStringLiteral(".\nSave the file there, then press OK to take the edited text, or Cancel to "
                               "keep the text as it was."),
            plat::Buttons::OkCancel);
        if (a != plat::Answer::Ok)
            return EditOutcome::Unchanged;
        back = readall(path);
    }
    // An editor that ended with an error (an aborted edit) leaves the text as it was.
    if (!ended || !back || *back == sent)
        return EditOutcome::Unchanged;
    text = QString::fromUtf8(*back);
    return EditOutcome::Changed;
}

} // namespace korv

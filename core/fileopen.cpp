/*
 * Opens local files in other programs and finds the files that come with the console. A path is
 * first tested for existence, then handed to the opener set by setfileopener or to the desktop,
 * and a failure at either step is shown to the user once. Text files try the configured editor
 * before that common way.
 */
#include "core/fileopen.h"

#include "core/exteditor.h"
#include "core/startup.h"
#include "platform/uiport.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace korv {

namespace {

// The one opener shared by all calls, built on first use; while it is empty the desktop opens the
// files.
FileOpener &fileopenerslot()
{
    static FileOpener o;
    return o;
}

bool handtoprogram(const QString &path)
{
    return fileopenerslot() ? fileopenerslot()(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// A missing file is named as such: no program can open what is not there.
bool fileisthere(const QString &path)
{
    if (QFileInfo(path).isFile())
        return true;
    plat::showMessage(QStringLiteral("Error"),
                      QStringLiteral("The file %1 could not be found").arg(QDir::toNativeSeparators(path)));
    return false;
}

bool toldunlessopened(bool ok, const QString &path)
{
    if (!ok)
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("No application on this workstation could open %1")
                                                       .arg(QDir::toNativeSeparators(path)));
    return ok;
}

// An empty folder stays empty, so that a name joined to it remains relative instead of landing in
// the root.
QString slashended(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

void setfileopener(FileOpener o)
{
    fileopenerslot() = std::move(o);
}

bool openfile(const QString &path)
{
    return fileisthere(path) && toldunlessopened(handtoprogram(path), path);
}

bool openfileineditor(const QString &path)
{
    if (!fileisthere(path))
        return false;
    // An opener that was set takes text files too, so the configured editor is not started then.
    if (!fileopenerslot()) {
        const AppContext *ctx = AppContext::current();
        if (ctx && openinexternaleditor(ctx->editor, path))
            return true;
    }
    return toldunlessopened(handtoprogram(path), path);
}

QString programfile(const QString &programfolder, const QString &name)
{
    const QString beside = slashended(programfolder) + name;
    if (QFileInfo(beside).isFile())
        return beside;
    // With the folder "/opt/k/bin" and the name "a.txt" this gives "/opt/k/share/korvane/a.txt",
    // cleanPath having resolved the "..".
    const QString shared =
        QDir::cleanPath(slashended(programfolder) + QStringLiteral("../share/korvane/") + name);
    return QFileInfo(shared).isFile() ? shared : beside;
}

QString programfile(const QString &name)
{
    const AppContext *ctx = AppContext::current();
    return programfile(ctx && !ctx->programfolder.isEmpty() ? ctx->programfolder
                                                            : QCoreApplication::applicationDirPath(),
                       name);
}

bool openprogramfile(const QString &name)
{
    return openfile(programfile(name));
}

} // namespace korv

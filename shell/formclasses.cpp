#include "formclasses.h"

#include "core/editform.h"
#include "core/fastpath.h"
#include "core/formdesc.h"
#include "shell/collectors.h"
#include "shell/servview.h"

#include <QHash>

namespace korv {

namespace {

QHash<QString, FormCreator> &classes()
{
    static QHash<QString, FormCreator> table;
    return table;
}

bool knownclass(const QString &name)
{
    for (const tformrow &r : windowrows())
        if (name == QLatin1String(r.cls))
            return true;
    return false;
}

} // namespace

bool registerformclass(const QString &classname, FormCreator create)
{
    if (!create || !knownclass(classname))
        return false;
    classes().insert(classname, std::move(create));
    return true;
}

void unregisterformclass(const QString &classname)
{
    classes().remove(classname);
}

FormCreator formcreator(int win)
{
    if (win < 1 || win > kLastListWin)
        return {};
    const tformrow *row = formrow(win);
    return row ? classes().value(QLatin1String(row->cls)) : FormCreator();
}

std::function<Teditform *(QWidget *owner)> dialogcreator(const QString &classname)
{
    const QList<EditDialogClass> &dialogs = editdialogclasses();
    for (qsizetype i = dialogs.size() - 1; i >= 0; --i)
        if (dialogs[i].name == classname)
            return dialogs[i].create;
    return {};
}

bool windowbuilt(int win)
{
    if (win >= kFirstModalWin) {
        const tformrow *row = formrow(win);
        return row && dialogcreator(QLatin1String(row->cls));
    }
    return bool(formcreator(win));
}

bool windowavailable(int win)
{
    if (windowbuilt(win))
        return true;
    for (int r : redirections(win))
        if (windowbuilt(r))
            return true;
    return false;
}

bool fastdialogavailable(int data)
{
    const char *cls = fastpathdialogclass(data);
    return cls && dialogcreator(QLatin1String(cls));
}

QString notavailablemessage(int win)
{
    const tformrow *row = formrow(win);
    const QString name = row ? QString::fromUtf16(row->caption) : QStringLiteral("Window %1").arg(win);
    return u'"' + name + QStringLiteral("\" is not available in this version");
}

void registershellforms()
{
    registerformclass(QStringLiteral("Tservview_f"),
                      [](QWidget *owner, bool, int) { return new Tservview_f(owner); });
    registerdefinitionwindows();
}

} // namespace korv

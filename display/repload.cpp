/*
 * Shows the names a collector returns, lets one be picked or typed, and hands it to whoever waits.
 * runrepload sets mode, request, target and proposed name, then calls FormShow, which reads those
 * fields to fetch the list and set the texts. A click in the list copies the name into the edit,
 * and the result is taken from there. Both buttons record the outcome in accepted and close the
 * window; localclosequery then emits finished, which ends the wait.
 */
#include "display/repload.h"

#include "core/request.h"
#include "core/itemchoice.h"
#include "platform/uiport.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace korv {

QString pickcaption(PickMode mode)
{
    switch (mode) {
    case PickMode::Load:
        return QStringLiteral("Select what to load");
    case PickMode::Save:
        return QStringLiteral("Save of report");
    case PickMode::Delete:
        return QStringLiteral("Select what to delete");
    }
    // Reached only by a value that is none of the enumerators; the caption is then empty.
    return {};
}

QString pickbutton(PickMode mode)
{
    switch (mode) {
    case PickMode::Load:
        return QStringLiteral("Load");
    case PickMode::Save:
        return QStringLiteral("Save");
    case PickMode::Delete:
        return QStringLiteral("Delete");
    }
    return {};
}

// The carriage return goes before the blank test, so "A\r\n\r\nB" gives "A" and "B". Trimming
// serves that test only: a name keeps its own leading and trailing spaces.
QStringList picknames(const QString &cell)
{
    QStringList out;
    for (const QString &line : cell.split(u'\n')) {
        const QString name = QString(line).remove(u'\r');
        if (!name.trimmed().isEmpty())
            out.append(name);
    }
    return out;
}

} // namespace korv

Trepload_f::Trepload_f(QWidget *owner)
    : Tjform(owner, false, 0)
{
    setObjectName(QStringLiteral("repload_f"));
    setWindowFlag(Qt::Dialog);
    auto *lay = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    lay->addWidget(list, 1);
    auto *row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Name :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    fname = new QLineEdit(this);
    fname->setObjectName(QStringLiteral("fname"));
    row->addWidget(Label1);
    row->addWidget(fname, 1);
    lay->addLayout(row);
    auto *box = new QDialogButtonBox(this);
    actbut = box->addButton(korv::pickbutton(korv::PickMode::Load), QDialogButtonBox::AcceptRole);
    actbut->setObjectName(QStringLiteral("actbut"));
    actbut->setDefault(true);
    cancelbut = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    lay->addWidget(box);
    korv::onchoice(list, [this](const QModelIndex &at) { listClick(list->item(at.row())); });
    connect(actbut, &QPushButton::clicked, this, &Trepload_f::actbutClick);
    connect(cancelbut, &QPushButton::clicked, this, &Trepload_f::cancelbutClick);
    resize(300, 320);
}

void Trepload_f::FormShow()
{
    list->clear();
    // mode is a plain int, so it is forced into the enum's range first: -1 becomes Load, 7 becomes
    // Delete.
    const auto m = korv::PickMode(std::clamp(mode, 0, 2));
    // Only a save takes a typed name; load and delete take a listed one.
    fname->setReadOnly(m != korv::PickMode::Save);
    fname->setText(parm);
    localgrid.reset();
    int rc = 0;
    // An empty cmd1 falls back to kind O, which also keeps front() from being called on an empty
    // string.
    const int rows = testcmd(cmd1.isEmpty() ? QChar(u'O') : cmd1.front(), cmd2, cmd3, {}, {}, listserv,
                             korv::Receiver::of(localgrid), listcol, rc, this, 0);
    // All names arrive in one cell, so the row count is only tested for being above zero.
    if (rc == 0 && rows > 0)
        list->addItems(korv::picknames(localgrid.cell(0, 0)));
    capsave = korv::pickcaption(m);
    setWindowTitle(capsave);
    actbut->setText(korv::pickbutton(m));
    // A list that could not be read is said, so that it is not taken for one without entries.
    const bool unread = !korv::answered(rc) && !korv::lastrequestcancelled();
    // A request the user cancelled does not count as unread, so it gets neither this message nor
    // the title suffix below.
    tellbuildfailure(unread ? QStringLiteral("The list could not be read: ") +
                                  korv::failurereason(rc, korv::collectorname(listcol))
                            : QString());
    if (unread)
        setWindowTitle(capsave + QStringLiteral("  (not read)"));
}

void Trepload_f::listClick(QListWidgetItem *item)
{
    if (item)
        fname->setText(item->text());
}

bool Trepload_f::localclosequery()
{
    // parm takes the edit's text after Cancel too, so a receiver of finished has to look at
    // accepted first.
    parm = fname->text();
    Q_EMIT finished(accepted, parm);
    return true;
}

void Trepload_f::actbutClick()
{
    // Set before close(), because closing is what sends accepted out with finished.
    accepted = true;
    close();
}

void Trepload_f::cancelbutClick()
{
    accepted = false;
    close();
}

std::optional<QString> runrepload(QWidget *owner, korv::PickMode mode, const QString &cmd1,
                                  const QString &cmd2, const QString &cmd3, const QString &parm,
                                  int collector, const QString &server)
{
    // The owner may delete the window while the loop runs; the QPointer then turns null, and the
    // test and delete further down still work.
    QPointer<Trepload_f> w = new Trepload_f(owner);
    w->setWindowModality(Qt::ApplicationModal);
    w->listcol = collector;
    w->listserv = server;
    w->mode = int(mode);
    w->cmd1 = cmd1;
    w->cmd2 = cmd2;
    w->cmd3 = cmd3;
    w->parm = parm;
    w->FormShow();
    bool done = false;
    bool accepted = false;
    QString name;
    // The lambda writes to locals by reference. That holds because the window, its sender, is
    // deleted before this function returns.
    QObject::connect(w, &Trepload_f::finished, w, [&](bool ok, const QString &p) {
        done = true;
        accepted = ok;
        name = p;
    });
    const plat::Answer a = plat::ui().modalDialog(w->windowTitle(), QString(), [&] {
        QEventLoop loop;
        QObject::connect(w, &Trepload_f::finished, &loop, &QEventLoop::quit);
        // Without this the loop would keep waiting if the window were destroyed before it could
        // emit finished.
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        // Centred on the screen.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
        w->show();
        loop.exec();
        return done && accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    if (!done && w) {
        // Answered without being shown (a scripted answer): the name is what the edit holds.
        accepted = a == plat::Answer::Ok;
        name = w->fname->text();
    }
    delete w.data();
    if (!accepted)
        return std::nullopt;
    // May be empty: accepting with an empty edit gives an empty name, not nullopt.
    return name;
}

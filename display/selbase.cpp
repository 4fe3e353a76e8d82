/*
 * Lets the user edit a selection text in a dialog dropped down from a frame that shows it.
 * runselection completes the frame's target, opens the dialog below the drop button and waits;
 * closing collects the text from the controls, stores it in the frame and emits chosen, which ends
 * the wait. The dialog is built in two steps, constructor and then finishlayout, so that further
 * rows can go in between. Named sets are saved, loaded and deleted through the name picker and one
 * common request function.
 */
#include "display/selbase.h"

#include "core/picklists.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "core/winframe.h"
#include "display/comboframe.h"
#include "display/nodesel.h"
#include "display/repload.h"
#include "platform/uiport.h"
#include "wire/utils.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QRadioButton *radio(QWidget *parent, const char *name, const char *caption)
{
    auto *r = new QRadioButton(QLatin1String(caption), parent);
    // The object name is more than a label: collectparms finds the control to focus by it.
    r->setObjectName(QLatin1String(name));
    return r;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

namespace korv {

int sendselectionset(Tjform *w, const SetRequest &r, plat::StringGrid &grid)
{
    int rc = 0;
    // Emptied first, so a failed request does not leave an earlier reply to be read as its own.
    grid.reset();
    testcmd(r.kind, r.p1, r.p2, r.p3, {}, w->pmytserv, Receiver::of(grid), w->pmytcol, rc, w, 0);
    return rc;
}

namespace {

// The name picked in the named item picker, listing the sets of the letter on the dialog's
// collector; nothing after Cancel or with an empty name.
std::optional<QString> pickset(Tjform *w, PickMode mode, const QString &letter)
{
    const SetRequest list = setlistrequest(letter);
    // The picker gets the dialog's own target, so the names listed come from where the following
    // request goes.
    std::optional<QString> name =
        runrepload(w, mode, QString(list.kind), list.p1, list.p2, {}, w->pmytcol, w->pmytserv);
    // A blank name is treated like Cancel. Trimming is for the test only; the name is returned as
    // entered.
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

void saveselectionset(Tjform *w, const QString &letter, const QString &text, plat::StringGrid &grid)
{
    // An empty name would store a set without a name.
    const std::optional<QString> name = pickset(w, PickMode::Save, letter);
    // Only saving checks the name, since only there can the picker's edit be typed into.
    if (name && validfilename(*name))
        reportstored(sendselectionset(w, setsaverequest(letter, *name, text), grid),
                     QStringLiteral("The set %1 was not saved").arg(*name), w->pmytcol);
}

// Three outcomes: nothing after Cancel or a failed request, an empty string for a set stored
// empty, otherwise the trimmed text.
std::optional<QString> loadselectionset(Tjform *w, const QString &letter, plat::StringGrid &grid)
{
    const std::optional<QString> name = pickset(w, PickMode::Load, letter);
    if (!name || !reportstored(sendselectionset(w, setloadrequest(letter, *name), grid),
                               QStringLiteral("The set %1 was not loaded").arg(*name), w->pmytcol))
        return std::nullopt;
    return grid.cellIsEmpty(0, 0) ? QString() : grid.cell(0, 0).trimmed();
}

void deleteselectionset(Tjform *w, const QString &letter, plat::StringGrid &grid)
{
    if (const std::optional<QString> name = pickset(w, PickMode::Delete, letter))
        reportstored(sendselectionset(w, setdeleterequest(letter, *name), grid),
                     QStringLiteral("The set %1 was not deleted").arg(*name), w->pmytcol);
}

void runselectiondialog(Tjform *w, QToolButton *dropbut, const QString &serv, int col,
                        const QString &description, const std::function<void(QEventLoop &)> &endson)
{
    QPointer<Tjform> dlg = w;
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->settarget(serv, col);
    // Under the drop button, right edges aligned.
    const QPoint corner = dropbut->mapToGlobal(QPoint(dropbut->width(), dropbut->height()));
    // The size has to be settled before the move, which subtracts the width: a corner at x = 900
    // and a width of 300 put the left edge at 600.
    dlg->adjustSize();
    dlg->move(corner.x() - dlg->width(), corner.y());
    korv::keepon(dlg);
    plat::ui().modalDialog(dlg->capsave, description, [&] {
        QEventLoop loop;
        // The dialog can also be deleted while it is open, and the loop has to end then too.
        QObject::connect(dlg, &QObject::destroyed, &loop, &QEventLoop::quit);
        endson(loop);
        dlg->show();
        loop.exec();
        // The answer carries no choice; the dialog hands that over itself when it closes.
        return plat::Answer::Ok;
    });
    // The dialog ends here, so a caller must not use its pointer after this function returns.
    delete dlg.data();
}

void runselection(Tselframe_f *frame, Tselfull_f *w)
{
    if (!frame || !w)
        return;
    // Only an unset target, empty or -1, is taken from the owning window. It stays in the frame,
    // so later openings use the same one.
    if (auto *owner = qobject_cast<Tjform *>(frame->window())) {
        if (frame->mytserv.isEmpty())
            frame->mytserv = owner->mytserv();
        if (frame->mytcol == -1)
            frame->mytcol = owner->mytcol();
    }
    QPointer<Tselfull_f> dlg = w;
    // Lets the frame's destructor delete an open dialog, which in turn ends the waiting loop
    // through destroyed.
    frame->dlg = w;
    runselectiondialog(w, frame->dropbut, frame->mytserv, frame->mytcol, frame->description(),
                       [&](QEventLoop &loop) { QObject::connect(dlg, &Tselfull_f::chosen, &loop, &QEventLoop::quit); });
}

} // namespace korv

Tselframe_f::Tselframe_f(QWidget *owner, const QString &name, const QString &allcaption, const char *all,
                         Describe describe)
    : QFrame(owner)
    , m_selection(QString::fromLatin1(all))
    , m_describe(describe)
{
    setObjectName(name);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // The initial label is the given caption; describe is first needed when a selection is set.
    seltext = new QLabel(allcaption, this);
    seltext->setObjectName(QStringLiteral("seltext"));
    seltext->setFrameShape(QFrame::Box);
    dropbut = new QToolButton(this);
    dropbut->setObjectName(QStringLiteral("dropbut"));
    dropbut->setArrowType(Qt::DownArrow);
    lay->addWidget(seltext, 1);
    lay->addWidget(dropbut);
    connect(dropbut, &QToolButton::clicked, this, &Tselframe_f::dropbutClick);
}

Tselframe_f::~Tselframe_f()
{
    delete dlg.data();
}

void Tselframe_f::setselection(const QString &value)
{
    m_selection = value;
    seltext->setText(description());
    // Sent after value and label are both updated, and also when the new value equals the old one.
    Q_EMIT selectionchanged();
}

// Leaves the dialog unfinished: the specific-names row, the buttons and the outer layout come from
// finishlayout, which has to run before the dialog is used.
Tselfull_f::Tselfull_f(QWidget *owner, Tselframe_f *frame, const Captions &captions)
    : Tjform(owner, false, 0)
    , m_captions(captions)
    , m_frame(frame)
{
    setObjectName(QLatin1String(captions.name));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    capsave = QLatin1String(captions.title);
    // Without a frame the dialog starts from the captions' own "all" selection.
    current = frame ? frame->selection() : QString::fromLatin1(captions.allsel);
    currentdesc = captions.describe(current);

    kinds = new QGroupBox(QLatin1String(captions.group), this);
    kindgrid = new QGridLayout(kinds);
    radioall = radio(kinds, "radioall", captions.all);
    radioall->setChecked(true);
    radioprefix = radio(kinds, "radioprefix", captions.prefix);
    radiopostfix = radio(kinds, "radiopostfix", captions.postfix);
    prepostfix = new QLineEdit(kinds);
    prepostfix->setObjectName(QStringLiteral("prepostfix"));
    prepostfix->setMaxLength(64);
    kindgrid->addWidget(radioall, 0, 0);
    kindgrid->addWidget(radioprefix, 1, 0);
    kindgrid->addWidget(radiopostfix, 2, 0);
    // One edit serves both prefix and postfix, so it spans their two rows.
    kindgrid->addWidget(prepostfix, 1, 1, 2, 1);
}

// Rows 0 to 2 are taken by the constructor, so row has to be 3 or more; a larger number leaves
// space for rows added in between.
void Tselfull_f::finishlayout(int row)
{
    radiospecific = radio(kinds, "radiospecific", m_captions.specific);
    listspecific = new Tcomboframe_f(kinds);
    listspecific->setObjectName(QStringLiteral("listspecific"));
    kindgrid->addWidget(radiospecific, row, 0);
    kindgrid->addWidget(listspecific, row, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(kinds);

    butclose = button(this, "butclose", "Close");
    auto *closerow = new QHBoxLayout;
    closerow->addStretch(1);
    closerow->addWidget(butclose);
    lay->addLayout(closerow);

    auto *store =
        new QGroupBox(QStringLiteral("The definition can optionally be stored for later use"), this);
    auto *storerow = new QHBoxLayout(store);
    butsave = button(store, "butsave", "Save as...");
    butload = button(store, "butload", "Load ...");
    butdelete = button(store, "butdelete", "Delete...");
    storerow->addWidget(butsave);
    storerow->addWidget(butload);
    storerow->addWidget(butdelete);
    lay->addWidget(store);

    connect(butclose, &QPushButton::clicked, this, &Tselfull_f::butcloseClick);
    connect(butsave, &QPushButton::clicked, this, &Tselfull_f::butsaveClick);
    connect(butload, &QPushButton::clicked, this, &Tselfull_f::butloadClick);
    connect(butdelete, &QPushButton::clicked, this, &Tselfull_f::butdeleteClick);
}

void Tselfull_f::showselection()
{
    const korv::NodeChoice c = parse(current);
    // Cleared for every kind, so that a prefix shown before does not linger beside another choice.
    prepostfix->clear();
    switch (c.kind.unicode()) {
    case u'E':
        radioprefix->setChecked(true);
        prepostfix->setText(c.parm);
        break;
    case u'O':
        radiopostfix->setChecked(true);
        prepostfix->setText(c.parm);
        break;
    case u'S':
        radiospecific->setChecked(true);
        // The list may still hold the checks of the selection shown before.
        listspecific->uncheckall();
        for (const QString &n : c.nodes)
            listspecific->check(n, true);
        break;
    default:
        // A kind not handled above is offered to showown first; "all" is the fallback when that
        // declines.
        if (!showown(c))
            radioall->setChecked(true);
        break;
    }
}

// An empty result means the controls hold no valid selection and the user has been told; callers
// only have to stop.
QString Tselfull_f::collectparms()
{
    QString message, focus;
    const QString text = collect(&message, &focus);
    if (text.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), message);
        if (auto *w = findChild<QWidget *>(focus))
            w->setFocus();
        return {};
    }
    currentdesc = m_captions.describe(text);
    return text;
}

void Tselfull_f::fillnames(const std::function<int(QStringList &)> &filler)
{
    // A failure is recognised by the counter rising during the fill, say from 3 to 4, and not by
    // the filler's return value.
    const int failed = korv::picklistfailurecount();
    QStringList names;
    filler(names);
    m_namesunread = korv::picklistfailurecount() > failed;
    listspecific->fillfromlist(names);
}

bool Tselfull_f::localclosequery()
{
    // Names that could not be read cannot be shown checked: specific names left as they were
    // stay chosen, rather than being lost or blamed on the user.
    const bool keep = m_namesunread && radiospecific->isChecked() && listspecific->count() == 0 &&
                      parse(current).kind == u'S';
    const QString text = keep ? current : collectparms();
    // Refuses the close, so the user can correct the entry just reported.
    if (text.isEmpty())
        return false;
    current = text;
    // The frame is updated before chosen goes out, because chosen ends the wait in runselection.
    if (m_frame)
        m_frame->setselection(current);
    Q_EMIT chosen(current);
    return true;
}

void Tselfull_f::butcloseClick()
{
    close();
}

void Tselfull_f::butsaveClick()
{
    // Saves what the controls show now, not current, which changes only on closing or loading.
    const QString text = collectparms();
    if (!text.isEmpty())
        korv::saveselectionset(this, QLatin1String(m_captions.letter), text, localgrid);
}

void Tselfull_f::butloadClick()
{
    // A set stored empty is shown as everything.
    const std::optional<QString> loaded = korv::loadselectionset(this, QLatin1String(m_captions.letter), localgrid);
    // After Cancel or a failed load the dialog keeps its present selection.
    if (!loaded)
        return;
    current = *loaded;
    if (!current.isEmpty())
        currentdesc = m_captions.describe(current);
    // The loaded set is only shown here; the frame learns of it when the dialog closes.
    showselection();
}

void Tselfull_f::butdeleteClick()
{
    // Removes the stored set only; the selection in the dialog stays as it is.
    korv::deleteselectionset(this, QLatin1String(m_captions.letter), localgrid);
}

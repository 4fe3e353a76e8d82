#include "display/nodeselfull.h"

#include "core/picklists.h"
#include "core/request.h"
#include "display/comboframe.h"
#include "display/repload.h"
#include "platform/uiport.h"
#include "wire/utils.h"

#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Node selection sets.
const QString kSetLetter = QStringLiteral("A");

QRadioButton *radio(QWidget *parent, const char *name, const char *caption)
{
    auto *r = new QRadioButton(QLatin1String(caption), parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QComboBox *droplist(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

void selectitem(QComboBox *c, const QString &text)
{
    c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
}

} // namespace

namespace korv {

int sendselectionset(Tjform *w, const SetRequest &r, plat::StringGrid &grid)
{
    int rc = 0;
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
    std::optional<QString> name =
        runrepload(w, mode, QString(list.kind), list.p1, list.p2, {}, w->pmytcol, w->pmytserv);
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

void saveselectionset(Tjform *w, const QString &letter, const QString &text, plat::StringGrid &grid)
{
    // An empty name would store a set without a name.
    const std::optional<QString> name = pickset(w, PickMode::Save, letter);
    if (name && validfilename(*name))
        sendselectionset(w, setsaverequest(letter, *name, text), grid);
}

std::optional<QString> loadselectionset(Tjform *w, const QString &letter, plat::StringGrid &grid)
{
    const std::optional<QString> name = pickset(w, PickMode::Load, letter);
    if (!name || sendselectionset(w, setloadrequest(letter, *name), grid) != 0)
        return std::nullopt;
    return grid.cellIsEmpty(0, 0) ? QString() : grid.cell(0, 0).trimmed();
}

void deleteselectionset(Tjform *w, const QString &letter, plat::StringGrid &grid)
{
    if (const std::optional<QString> name = pickset(w, PickMode::Delete, letter))
        sendselectionset(w, setdeleterequest(letter, *name), grid);
}

void runselectiondialog(Tjform *w, QToolButton *dropbut, const QString &serv, int col,
                        const QString &description, const std::function<void(QEventLoop &)> &endson)
{
    QPointer<Tjform> dlg = w;
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->settarget(serv, col);
    // Under the drop button, right edges aligned.
    const QPoint corner = dropbut->mapToGlobal(QPoint(dropbut->width(), dropbut->height()));
    dlg->adjustSize();
    dlg->move(corner.x() - dlg->width(), corner.y());
    plat::ui().modalDialog(dlg->capsave, description, [&] {
        QEventLoop loop;
        QObject::connect(dlg, &QObject::destroyed, &loop, &QEventLoop::quit);
        endson(loop);
        dlg->show();
        loop.exec();
        return plat::Answer::Ok;
    });
    delete dlg.data();
}

} // namespace korv

Tnodeselfull_f::Tnodeselfull_f(QWidget *owner, Tnodesel_f *frame)
    : Tjform(owner, false, 0)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("nodeselfull_f"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    capsave = QStringLiteral("Node selection");
    current = frame ? frame->selection() : QString::fromLatin1(korv::kAllNodes);
    currentdesc = korv::nodeseldescription(current);

    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Node selection : "), this);
    auto *grid = new QGridLayout(group);
    radioall = radio(group, "radioall", "All nodes");
    radioall->setChecked(true);
    radioprefix = radio(group, "radioprefix", "Nodes prefixed by :");
    radiopostfix = radio(group, "radiopostfix", "Nodes postfixed by :");
    prepostfix = new QLineEdit(group);
    prepostfix->setObjectName(QStringLiteral("prepostfix"));
    prepostfix->setMaxLength(64);
    radioplatform = radio(group, "radioplatform", "Nodes on platform :");
    listplatform = droplist(group, "listplatform");
    radiodomain = radio(group, "radiodomain", "Nodes in domain :");
    listdomain = droplist(group, "listdomain");
    radiocolgroup = radio(group, "radiocolgroup", "Nodes in collocation group :");
    listcolgroup = droplist(group, "listcolgroup");
    radiospecific = radio(group, "radiospecific", "Specific nodes :");
    listspecific = new Tcomboframe_f(group);
    listspecific->setObjectName(QStringLiteral("listspecific"));
    grid->addWidget(radioall, 0, 0);
    grid->addWidget(radioprefix, 1, 0);
    grid->addWidget(radiopostfix, 2, 0);
    grid->addWidget(prepostfix, 1, 1, 2, 1);
    grid->addWidget(radioplatform, 3, 0);
    grid->addWidget(listplatform, 3, 1);
    grid->addWidget(radiodomain, 4, 0);
    grid->addWidget(listdomain, 4, 1);
    grid->addWidget(radiocolgroup, 5, 0);
    grid->addWidget(listcolgroup, 5, 1);
    grid->addWidget(radiospecific, 6, 0);
    grid->addWidget(listspecific, 6, 1);
    lay->addWidget(group);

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

    // The prefix or postfix is kept in upper case and holds only what a node name can hold.
    connect(prepostfix, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString clean = korv::cleanprepostfix(text);
        if (clean != text)
            prepostfix->setText(clean);
    });
    connect(butclose, &QPushButton::clicked, this, &Tnodeselfull_f::butcloseClick);
    connect(butsave, &QPushButton::clicked, this, &Tnodeselfull_f::butsaveClick);
    connect(butload, &QPushButton::clicked, this, &Tnodeselfull_f::butloadClick);
    connect(butdelete, &QPushButton::clicked, this, &Tnodeselfull_f::butdeleteClick);
}

void Tnodeselfull_f::localformshow()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const int col = pmytcol;
    const QString serv = pmytserv;
    korv::fillcombo(listplatform, [&](QStringList &l) { return listplatforms(l, QString(), col, serv); });
    korv::fillcombo(listdomain, [&](QStringList &l) { return listdomains(l, QString(), col, serv); });
    const bool groups = checkvers(530);
    if (groups)
        korv::fillcombo(listcolgroup,
                        [&](QStringList &l) { return listcollocgroups(l, QString(), col, serv); });
    radiocolgroup->setEnabled(groups);
    listcolgroup->setEnabled(groups);
    for (QComboBox *c : {listplatform, listdomain, listcolgroup})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    QStringList nodes;
    listnodes(nodes, QString(), QString(), col, serv);
    listspecific->fillfromlist(nodes);
    showselection();
    QGuiApplication::restoreOverrideCursor();
}

void Tnodeselfull_f::showselection()
{
    const korv::NodeChoice c = korv::parsenodeselection(current);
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
    case u'D':
        radiodomain->setChecked(true);
        selectitem(listdomain, c.parm);
        break;
    case u'P':
        radioplatform->setChecked(true);
        selectitem(listplatform, c.parm);
        break;
    case u'C':
        radiocolgroup->setChecked(true);
        selectitem(listcolgroup, c.parm);
        break;
    case u'S':
        radiospecific->setChecked(true);
        listspecific->uncheckall();
        for (const QString &n : c.nodes)
            listspecific->check(n, true);
        break;
    default:
        radioall->setChecked(true);
        break;
    }
}

korv::NodeSelInput Tnodeselfull_f::input() const
{
    korv::NodeSelInput in;
    if (radioprefix->isChecked())
        in.kind = u'E';
    else if (radiopostfix->isChecked())
        in.kind = u'O';
    else if (radioplatform->isChecked())
        in.kind = u'P';
    else if (radiodomain->isChecked())
        in.kind = u'D';
    else if (radiocolgroup->isChecked())
        in.kind = u'C';
    else if (radiospecific->isChecked())
        in.kind = u'S';
    in.prepostfix = korv::cleanprepostfix(prepostfix->text());
    in.platform = listplatform->currentText();
    in.domain = listdomain->currentText();
    in.colgroup = listcolgroup->currentText();
    for (int i = 0; i < listspecific->count(); ++i)
        if (listspecific->getchecked(i))
            in.checkednodes.append(listspecific->item(i));
    return in;
}

QString Tnodeselfull_f::collectparms()
{
    QString message, focus;
    const QString text = korv::collectnodeselection(input(), &message, &focus);
    if (text.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), message);
        if (auto *w = findChild<QWidget *>(focus))
            w->setFocus();
        return {};
    }
    currentdesc = korv::nodeseldescription(text);
    return text;
}

bool Tnodeselfull_f::localclosequery()
{
    const QString text = collectparms();
    if (text.isEmpty())
        return false;
    current = text;
    if (m_frame)
        m_frame->setselection(current);
    Q_EMIT chosen(current);
    return true;
}

void Tnodeselfull_f::butcloseClick()
{
    close();
}

void Tnodeselfull_f::butsaveClick()
{
    const QString text = collectparms();
    if (!text.isEmpty())
        korv::saveselectionset(this, kSetLetter, text, localgrid);
}

void Tnodeselfull_f::butloadClick()
{
    const std::optional<QString> loaded = korv::loadselectionset(this, kSetLetter, localgrid);
    if (!loaded || loaded->isEmpty())
        return;
    current = *loaded;
    currentdesc = korv::nodeseldescription(current);
    showselection();
}

void Tnodeselfull_f::butdeleteClick()
{
    korv::deleteselectionset(this, kSetLetter, localgrid);
}

void runnodeselfull(Tnodesel_f *frame)
{
    if (!frame)
        return;
    if (auto *owner = qobject_cast<Tjform *>(frame->window())) {
        if (frame->mytserv.isEmpty())
            frame->mytserv = owner->mytserv();
        if (frame->mytcol == -1)
            frame->mytcol = owner->mytcol();
    }
    QPointer<Tnodeselfull_f> w = new Tnodeselfull_f(frame, frame);
    frame->dlg = w;
    korv::runselectiondialog(
        w, frame->dropbut, frame->mytserv, frame->mytcol, frame->description(),
        [&](QEventLoop &loop) { QObject::connect(w, &Tnodeselfull_f::chosen, &loop, &QEventLoop::quit); });
}

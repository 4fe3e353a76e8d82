#include "display/vmsel.h"

#include "core/picklists.h"
#include "core/request.h"
#include "display/comboframe.h"
#include "display/nodesel.h"
#include "display/nodeselfull.h"
#include "platform/uiport.h"
#include "wire/commatext.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korv {

namespace {

// Virtual machine selection sets (".vms").
const QString kVmSetLetter = QStringLiteral("B");

bool validitems(const QStringList &items)
{
    return items.size() >= 2 && !items.front().isEmpty() && items.front().size() == 1 &&
           QStringView(u"AEOS").contains(items.front().front().toUpper());
}

} // namespace

// The VM kinds are the node selection's A, E, O and S: the texts are read and written by its codec.
VmChoice parsevmselection(const QString &selection)
{
    if (!validitems(fromcommatext(selection)))
        return {};
    const NodeChoice n = parsenodeselection(selection);
    return {n.kind, n.parm, n.nodes};
}

QString vmselectiontext(const VmChoice &choice)
{
    return QStringView(u"EOS").contains(choice.kind)
               ? nodeselectiontext({choice.kind, choice.parm, choice.names})
               : QString::fromLatin1(kAllVms);
}

QString vmseldescription(const QString &selection)
{
    if (!validitems(fromcommatext(selection)))
        return {};
    const VmChoice c = parsevmselection(selection);
    switch (c.kind.unicode()) {
    case u'E':
        return QStringLiteral("VMs prefixed by ") + c.parm;
    case u'O':
        return QStringLiteral("VMs postfixed by ") + c.parm;
    case u'S':
        return QString::number(c.names.size()) + QStringLiteral(" specific VMs");
    default:
        return QStringLiteral("All VMs");
    }
}

QString collectvmselection(const VmSelInput &in, QString *message, QString *focus)
{
    NodeSelInput n;
    n.kind = QStringView(u"EOS").contains(in.kind) ? in.kind : QChar(u'A');
    n.prepostfix = in.prepostfix;
    n.checkednodes = in.checked;
    const QString text = collectnodeselection(n, message, focus);
    if (text.isEmpty() && n.kind == u'S' && message)
        *message = QStringLiteral("You need to specify at least one VM");
    return text;
}

} // namespace korv

Tvmsel_f::Tvmsel_f(QWidget *owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("vmsel_f"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    seltext = new QLabel(QStringLiteral("All VMs"), this);
    seltext->setObjectName(QStringLiteral("seltext"));
    seltext->setFrameShape(QFrame::Box);
    dropbut = new QToolButton(this);
    dropbut->setObjectName(QStringLiteral("dropbut"));
    dropbut->setArrowType(Qt::DownArrow);
    lay->addWidget(seltext, 1);
    lay->addWidget(dropbut);
    connect(dropbut, &QToolButton::clicked, this, &Tvmsel_f::dropbutClick);
}

Tvmsel_f::~Tvmsel_f()
{
    delete dlg.data();
}

void Tvmsel_f::setselection(const QString &value)
{
    m_selection = value;
    seltext->setText(description());
    Q_EMIT selectionchanged();
}

void Tvmsel_f::dropbutClick()
{
    runvmselfull(this);
}

namespace {

QRadioButton *vmradio(QWidget *parent, const char *name, const char *caption)
{
    auto *r = new QRadioButton(QLatin1String(caption), parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QPushButton *vmbutton(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

Tvmselfull_f::Tvmselfull_f(QWidget *owner, Tvmsel_f *frame)
    : Tjform(owner, false, 0)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("vmselfull_f"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    capsave = QStringLiteral("VM selection");
    current = frame ? frame->selection() : QString::fromLatin1(korv::kAllVms);
    currentdesc = korv::vmseldescription(current);

    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("VM selection : "), this);
    auto *grid = new QGridLayout(group);
    radioall = vmradio(group, "radioall", "All VMs");
    radioall->setChecked(true);
    radioprefix = vmradio(group, "radioprefix", "VMs prefixed by :");
    radiopostfix = vmradio(group, "radiopostfix", "VMs postfixed by :");
    prepostfix = new QLineEdit(group);
    prepostfix->setObjectName(QStringLiteral("prepostfix"));
    prepostfix->setMaxLength(64);
    radiospecific = vmradio(group, "radiospecific", "Specific VMs :");
    listspecific = new Tcomboframe_f(group);
    listspecific->setObjectName(QStringLiteral("listspecific"));
    grid->addWidget(radioall, 0, 0);
    grid->addWidget(radioprefix, 1, 0);
    grid->addWidget(radiopostfix, 2, 0);
    grid->addWidget(prepostfix, 1, 1, 2, 1);
    grid->addWidget(radiospecific, 3, 0);
    grid->addWidget(listspecific, 3, 1);
    lay->addWidget(group);

    butclose = vmbutton(this, "butclose", "Close");
    auto *closerow = new QHBoxLayout;
    closerow->addStretch(1);
    closerow->addWidget(butclose);
    lay->addLayout(closerow);

    auto *store =
        new QGroupBox(QStringLiteral("The definition can optionally be stored for later use"), this);
    auto *storerow = new QHBoxLayout(store);
    butsave = vmbutton(store, "butsave", "Save as...");
    butload = vmbutton(store, "butload", "Load ...");
    butdelete = vmbutton(store, "butdelete", "Delete...");
    storerow->addWidget(butsave);
    storerow->addWidget(butload);
    storerow->addWidget(butdelete);
    lay->addWidget(store);

    connect(butclose, &QPushButton::clicked, this, &Tvmselfull_f::butcloseClick);
    connect(butsave, &QPushButton::clicked, this, &Tvmselfull_f::butsaveClick);
    connect(butload, &QPushButton::clicked, this, &Tvmselfull_f::butloadClick);
    connect(butdelete, &QPushButton::clicked, this, &Tvmselfull_f::butdeleteClick);
}

void Tvmselfull_f::localformshow()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QStringList vms;
    listvms(vms, QString(), pmytcol, pmytserv);
    listspecific->fillfromlist(vms);
    showselection();
    QGuiApplication::restoreOverrideCursor();
}

void Tvmselfull_f::showselection()
{
    const korv::VmChoice c = korv::parsevmselection(current);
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
        listspecific->uncheckall();
        for (const QString &n : c.names)
            listspecific->check(n, true);
        break;
    default:
        radioall->setChecked(true);
        break;
    }
}

korv::VmSelInput Tvmselfull_f::input() const
{
    korv::VmSelInput in;
    if (radioprefix->isChecked())
        in.kind = u'E';
    else if (radiopostfix->isChecked())
        in.kind = u'O';
    else if (radiospecific->isChecked())
        in.kind = u'S';
    in.prepostfix = prepostfix->text().trimmed();
    for (int i = 0; i < listspecific->count(); ++i)
        if (listspecific->getchecked(i))
            in.checked.append(listspecific->item(i));
    return in;
}

QString Tvmselfull_f::collectparms()
{
    QString message, focus;
    const QString text = korv::collectvmselection(input(), &message, &focus);
    if (text.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), message);
        if (auto *w = findChild<QWidget *>(focus))
            w->setFocus();
        return {};
    }
    currentdesc = korv::vmseldescription(text);
    return text;
}

bool Tvmselfull_f::localclosequery()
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

void Tvmselfull_f::butcloseClick()
{
    close();
}

void Tvmselfull_f::butsaveClick()
{
    const QString text = collectparms();
    if (!text.isEmpty())
        korv::saveselectionset(this, korv::kVmSetLetter, text, localgrid);
}

void Tvmselfull_f::butloadClick()
{
    // An empty reply gives an empty selection, shown as all VMs.
    if (const std::optional<QString> loaded = korv::loadselectionset(this, korv::kVmSetLetter, localgrid)) {
        current = *loaded;
        showselection();
    }
}

void Tvmselfull_f::butdeleteClick()
{
    korv::deleteselectionset(this, korv::kVmSetLetter, localgrid);
}

void runvmselfull(Tvmsel_f *frame)
{
    if (!frame)
        return;
    if (auto *owner = qobject_cast<Tjform *>(frame->window())) {
        if (frame->mytserv.isEmpty())
            frame->mytserv = owner->mytserv();
        if (frame->mytcol == -1)
            frame->mytcol = owner->mytcol();
    }
    QPointer<Tvmselfull_f> w = new Tvmselfull_f(frame, frame);
    frame->dlg = w;
    korv::runselectiondialog(
        w, frame->dropbut, frame->mytserv, frame->mytcol, frame->description(),
        [&](QEventLoop &loop) { QObject::connect(w, &Tvmselfull_f::chosen, &loop, &QEventLoop::quit); });
}

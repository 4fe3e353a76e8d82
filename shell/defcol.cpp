#include "shell/defcol.h"

#include "core/globmod.h"
#include "core/jform.h"
#include "core/request.h"
#include "core/startup.h"
#include "core/trace.h"
#include "platform/uiport.h"
#include "shell/mainform.h"
#include "shell/navigator.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Keeps the text of an entry in upper case as it is typed.
void forceupper(QLineEdit *ed)
{
    QObject::connect(ed, &QLineEdit::textEdited, ed, [ed](const QString &text) {
        const QString up = text.toUpper();
        if (up != text) {
            const int pos = ed->cursorPosition();
            ed->setText(up);
            ed->setCursorPosition(pos);
        }
    });
}

QString instancetext(int i, int32_t port)
{
    // The second item has always been written this way.
    return i == 1 ? QStringLiteral("Instance 2 ( port %1)").arg(port)
                  : QStringLiteral("Instance %1 (port %2)").arg(i + 1).arg(port);
}

} // namespace

Tdefcol_f::Tdefcol_f(QWidget *owner, int pedited)
    : QDialog(owner)
    , edited(pedited)
{
    setObjectName(QStringLiteral("defcol_f"));
    const bool editing = edited >= 0 && edited < tcolarr::userCount && colarr[edited].inuse();
    if (!editing)
        edited = -1;
    setWindowTitle(editing ? QStringLiteral("Edit data collector") : QStringLiteral("Add a data collector"));
    setModal(true);

    auto *vbox = new QVBoxLayout(this);
    auto *picture =
        new QLabel(QStringLiteral("This  PC  \u2192  Collector service  \u2192  TSM server"), this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    vbox->addWidget(picture);

    auto *form = new QGridLayout;
    auto *lab1 = new QLabel(
        QStringLiteral("Hostname or IP address of the server where the collector is installed :"), this);
    lab1->setObjectName(QStringLiteral("Label1"));
    ed_col = new QLineEdit(this);
    ed_col->setObjectName(QStringLiteral("ed_col"));
    ed_col->setMaxLength(colrec::textMax);
    ed_col->setWhatsThis(QStringLiteral("#002001"));
    auto *lab2 = new QLabel(QStringLiteral("User friendly name of the collector :"), this);
    lab2->setObjectName(QStringLiteral("Label2"));
    ed_cname = new QLineEdit(this);
    ed_cname->setObjectName(QStringLiteral("ed_cname"));
    ed_cname->setMaxLength(colrec::textMax);
    ed_cname->setWhatsThis(QStringLiteral("#002001"));
    auto *lab3 = new QLabel(QStringLiteral("Select which instance of the collector installation :"), this);
    lab3->setObjectName(QStringLiteral("Label3"));
    combo_port = new QComboBox(this);
    combo_port->setObjectName(QStringLiteral("combo_port"));
    const auto &ports = korv::instanceports();
    for (int i = 0; i < 3; ++i)
        combo_port->addItem(instancetext(i, ports[size_t(i)]), ports[size_t(i)]);
    ipv4 = new QRadioButton(QStringLiteral("IPv4"), this);
    ipv4->setObjectName(QStringLiteral("ipv4"));
    ipv4->setChecked(true);
    ipv6 = new QRadioButton(QStringLiteral("IPv6"), this);
    ipv6->setObjectName(QStringLiteral("ipv6"));
    form->addWidget(lab1, 0, 0);
    form->addWidget(ed_col, 0, 1);
    form->addWidget(lab2, 1, 0);
    form->addWidget(ed_cname, 1, 1);
    form->addWidget(lab3, 2, 0);
    form->addWidget(combo_port, 2, 1);
    auto *ipbox = new QHBoxLayout;
    ipbox->addWidget(ipv4);
    ipbox->addWidget(ipv6);
    ipbox->addStretch(1);
    form->addLayout(ipbox, 3, 1);
    vbox->addLayout(form);

    stat = new QLabel(this);
    stat->setObjectName(QStringLiteral("stat"));
    vbox->addWidget(stat);

    auto *buttons = new QHBoxLayout;
    testbut = new QPushButton(QStringLiteral("Test connection"), this);
    testbut->setObjectName(QStringLiteral("testbut"));
    okbut = new QPushButton(QStringLiteral("OK"), this);
    okbut->setObjectName(QStringLiteral("okbut"));
    okbut->setDefault(true);
    cancelbut = new QPushButton(QStringLiteral("Cancel"), this);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    buttons->addWidget(testbut);
    buttons->addStretch(1);
    buttons->addWidget(okbut);
    buttons->addWidget(cancelbut);
    vbox->addLayout(buttons);

    forceupper(ed_cname);
    forceupper(ed_col);
    connect(testbut, &QPushButton::clicked, this, &Tdefcol_f::testbutClick);
    connect(okbut, &QPushButton::clicked, this, &Tdefcol_f::okbutClick);
    connect(cancelbut, &QPushButton::clicked, this, &QDialog::reject);

    if (editing) {
        const colrec &c = colarr[edited];
        ed_cname->setText(c.name());
        ed_col->setText(c.host());
        ipv6->setChecked(c.bol(colrec::bolIpv6));
        ipv4->setChecked(!c.bol(colrec::bolIpv6));
        const int inst = korv:: instanceof (c.port());
        if (inst >= 0) {
            combo_port->setCurrentIndex(inst);
        } else {
            // A port of no instance stays what it is unless the user picks an instance.
            combo_port->addItem(QStringLiteral("Port %1").arg(c.port()), c.port());
            combo_port->setCurrentIndex(3);
        }
    }
}

korv::ColDefValues Tdefcol_f::values() const
{
    korv::ColDefValues v;
    v.name = ed_cname->text();
    v.host = ed_col->text();
    v.port = combo_port->currentData().toInt();
    v.ipv6 = ipv6->isChecked();
    return v;
}

bool Tdefcol_f::checkdata()
{
    const korv::ColDefValues v = values();
    ed_cname->setText(v.name.trimmed());
    const korv::ColDefResult r = korv::checkcoldata(colarr, edited, v);
    if (r.ok)
        return true;
    stat->setText(r.status);
    if (r.focus == korv::ColDefResult::Focus::Host)
        ed_col->setFocus();
    else
        ed_cname->setFocus();
    return false;
}

void Tdefcol_f::testbutClick()
{
    if (!checkdata())
        return;
    stat->setText(QStringLiteral("Testing the communication..."));
    stat->repaint();
    korv::writescratch(colarr, values());
    const korv::HelloResult h = korv::hello(tcolarr::scratch, 0, true);
    stat->setText(korv::connectionteststatus(h.rc, h.version, shortversion()));
}

void Tdefcol_f::okbutClick()
{
    tracelog(QStringLiteral("Tdefcol_f okbutClick start"));
    if (!checkdata())
        return;
    tcolarr next = colarr;
    const korv::ColDefResult r = korv::applyToSlot(next, edited, values());
    if (!r.ok) {
        stat->setText(r.status);
        return;
    }
    if (!korv::savecollectors(next))
        return;
    colarr = next;
    edited = r.slot;
    tracelog(QStringLiteral("Tdefcol_f okbutClick end"));
    accept();
}

namespace korv {

QString colarrfile()
{
    QString folder;
    if (AppContext *ctx = AppContext::current())
        folder = ctx->datafolder;
    if (folder.isEmpty())
        folder = state().datafolder;
    if (folder.isEmpty())
        folder = defaultDataFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("colarr.dat");
}

bool savecollectors(const tcolarr &table)
{
    const ColFileResult r = savecolarr(table, colarrfile());
    if (!r.ok)
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The collector table could not be saved: ") + r.message);
    return r.ok;
}

int rundefcol(QWidget *owner, int edited)
{
    Tdefcol_f dlg(owner, edited);
    const plat::Answer a = plat::ui().modalDialog(dlg.windowTitle(), QString(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    return a == plat::Answer::Ok && dlg.result() == QDialog::Accepted ? dlg.edited : -1;
}

int adddatacollector(QWidget *owner)
{
    return rundefcol(owner, -1);
}

void collectorschanged()
{
    if (mainform_f)
        mainform_f->updatecolcombo();
    if (navigator_f)
        navigator_f->statusupd();
}

} // namespace korv

#include "shell/localsettings.h"

#include "core/request.h"
#include "core/itemchoice.h"
#include "display/jtform.h"
#include "platform/uiport.h"
#include "shell/globsettings.h"
#include "shell/mainform.h"
#include "shell/statuspass.h"
#include "wire/globmod.h"
#include "wire/trace.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// A server of the list: its state image and its name, white on grey when selected, otherwise
// black on the button face.
class ServerItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        drawimageitem(*painter, option.rect, index.data().toString(), option.state & QStyle::State_Selected,
                      icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
    }
};

} // namespace

Tlocalsettings_f::Tlocalsettings_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("localsettings_f"));
    setWindowTitle(QStringLiteral("Individual settings for each server"));
    capsave = windowTitle();
    auto *outer = new QHBoxLayout(this);
    servselect = new QListWidget(this);
    servselect->setObjectName(QStringLiteral("servselect"));
    servselect->setItemDelegate(new ServerItemDelegate(servselect));
    QPalette face = servselect->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    servselect->setPalette(face);
    outer->addWidget(servselect, 1);
    auto *right = new QVBoxLayout;
    outer->addLayout(right, 3);
    servlab = new QLabel(this);
    servlab->setObjectName(QStringLiteral("servlab"));
    right->addWidget(servlab);

    auto *recv =
        new QGroupBox(QStringLiteral("Alert e-mail receivers (in addition to the global receivers)"), this);
    auto *recvform = new QFormLayout(recv);
    Edit8 = new QLineEdit(recv);
    Edit8->setObjectName(QStringLiteral("Edit8"));
    Edit8->setMaxLength(80);
    Edit15 = new QLineEdit(recv);
    Edit15->setObjectName(QStringLiteral("Edit15"));
    Edit15->setMaxLength(80);
    recvform->addRow(QStringLiteral("Receiver-1 :"), Edit8);
    recvform->addRow(QStringLiteral("Receiver-2 :"), Edit15);
    right->addWidget(recv);

    right->addWidget(new QLabel(QStringLiteral("Nodes that should be excluded from reporting"), this));
    nodelist = new QPlainTextEdit(this);
    nodelist->setObjectName(QStringLiteral("nodelist"));
    right->addWidget(nodelist, 1);
    right->addWidget(new QLabel(QStringLiteral("Wildcard ABC* or *ABC is allowed"), this));

    auto *checks = new QFormLayout;
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(0, 5000);
    SpinEdit2->setValue(200);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 5000);
    SpinEdit1->setValue(200);
    auto *lib = new QHBoxLayout;
    lib->addWidget(new QLabel(QStringLiteral("Any library has less than  this number of"), this));
    lib->addWidget(SpinEdit2);
    lib->addWidget(new QLabel(QStringLiteral("scratch volumes left (Set to 0 to disable checking)"), this));
    auto *arch = new QHBoxLayout;
    arch->addWidget(new QLabel(QStringLiteral("Archive log filespace has less than"), this));
    arch->addWidget(SpinEdit1);
    arch->addWidget(new QLabel(QStringLiteral("GB space left"), this));
    // Both counts as wide as their values need, not stretched over the row.
    for (QHBoxLayout *row : {lib, arch})
        row->addStretch(1);
    checks->addRow(lib);
    checks->addRow(arch);
    right->addLayout(checks);
    savebut = new QPushButton(QStringLiteral("Save this server"), this);
    savebut->setObjectName(QStringLiteral("savebut"));
    right->addWidget(savebut, 0, Qt::AlignRight);

    m_tags = {{Edit8, 1303, QStringLiteral("Receiver-1")},
              {Edit15, 1304, QStringLiteral("Receiver-2")},
              {SpinEdit2, 1402, {}},
              {SpinEdit1, 1403, {}}};
    korv::onchoice(servselect, [this](const QModelIndex &) { servselectClick(); });
    connect(savebut, &QPushButton::clicked, this, &Tlocalsettings_f::savebutClick);
}

int Tlocalsettings_f::chosenslot() const
{
    const QListWidgetItem *it = servselect->currentItem();
    return it ? it->data(Qt::UserRole).toInt() : -1;
}

QString Tlocalsettings_f::chosenserver() const
{
    const QListWidgetItem *it = servselect->currentItem();
    return it ? it->text() : QString();
}

void Tlocalsettings_f::localformshow()
{
    m_col = pmytcol >= 0 ? pmytcol : currentcol;
    const int target = mytservnum();
    const QSignalBlocker block(servselect);
    servselect->clear();
    const tservrow &servers = servarr.row(m_col);
    const bool own = m_col >= 0 && m_col < tcolarr::count;
    // Entries 0..29: the last entry has no settings of its own.
    for (int s = 0; s < tservrow::count - 1; ++s) {
        if (!servers[s].inuse())
            continue;
        auto *it = new QListWidgetItem(servers[s].con(tservrec::conName).toUpper(), servselect);
        it->setData(Qt::UserRole, s);
        if (own)
            it->setIcon(stateicon(statearr[size_t(m_col)][size_t(s)]));
        if (s == target || !servselect->currentItem())
            servselect->setCurrentItem(it);
    }
    fillitems();
}

void Tlocalsettings_f::buildcontent()
{
    korv::BuildScope scope(*this);
}

void Tlocalsettings_f::servselectClick()
{
    fillitems();
}

void Tlocalsettings_f::fillitems()
{
    // The reads wait with events running: a server chosen meanwhile is loaded inside this load
    // and shown first. What this load then reads belongs to a server no longer chosen and is
    // dropped.
    const int load = ++m_loadnumber;
    const int slot = chosenslot();
    const QString name = chosenserver();
    nodelist->clear();
    loc = tlocsetrec();
    m_shownslot = -1;
    m_shownserver.clear();
    servlab->setText(name.isEmpty() ? QString() : QStringLiteral("Settings for ") + name);
    // Nothing to save until the load has ended.
    savebut->setEnabled(false);
    if (name.isEmpty())
        return;
    tlocsetrec read;
    const int rc = korv::downloadrecord(read, m_col, name, this);
    if (load != m_loadnumber)
        return;
    // A record that was not read stays unloaded: its controls show as not read, and it is never
    // stored.
    korv::reportread(rc, korv::recordguard(read).what(), m_col);
    loc = read;
    korv::tagload(m_tags, korv::TagWindow::Local, {nullptr, nullptr, &loc, nullptr, nullptr});
    korv::ReadGuard nodes(QStringLiteral("The excluded node list of ") + name);
    const korv::TextResult text = korv::readText('A', {}, m_col, name, this, &nodes);
    if (load != m_loadnumber)
        return;
    nodesread = nodes;
    korv::shownotread(nodelist, !nodesread.isread());
    if (nodesread.isread())
        nodelist->setPlainText(QString(text.text).remove(u'\r'));
    m_shownslot = slot;
    m_shownserver = name;
    savebut->setEnabled(true);
    // The caption names the server whose settings are shown, not the one the window opened on.
    const QString named = mycontent + QStringLiteral(" : ");
    if (windowTitle().startsWith(named))
        setWindowTitle(name + QStringLiteral(" : ") + windowTitle().mid(named.size()));
    mycontent = name;
}

void Tlocalsettings_f::savebutClick()
{
    tracelog(QStringLiteral("Tlocalsettings_f savebutClick start"));
    // What is stored goes under the server whose settings the controls show, whatever the list
    // shows as chosen.
    const int slot = m_shownslot;
    const QString name = m_shownserver;
    const int load = m_loadnumber;
    if (slot < 0)
        return;
    // The record and the node list are both stored whole: neither is stored unless both were read.
    if (!korv::recordguard(loc).maystore() || !nodesread.maystore())
        return;
    tlocsetrec next = loc;
    const QString problem =
        korv::tagsave(m_tags, korv::TagWindow::Local, {nullptr, nullptr, &next, nullptr, nullptr});
    if (!problem.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), problem);
        return;
    }
    // Taken now: the upload waits with events running, and another server chosen meanwhile
    // fills the memo with its own nodes.
    const QString nodes = nodelist->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    const korv::ReadGuard nodesguard = nodesread;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The record goes to the shown server's own slot, never to the current server's.
    int rc = korv::uploadrecord(next, m_col, slot, name);
    QString step = QStringLiteral("the upload of the settings of ") + name;
    if (rc == 0) {
        if (load == m_loadnumber)
            loc = next;
        rc = korv::storeText(nodesguard, 'A', {}, nodes, m_col, name);
        step = QStringLiteral("storing the excluded nodes of ") + name;
    }
    QGuiApplication::restoreOverrideCursor();
    if (rc == 0)
        plat::showMessage(QStringLiteral("Info"), QStringLiteral("Settings has been saved"));
    else if (rc != proto::kRcRefused)
        plat::showMessage(QStringLiteral("Error"), korv::savefailedtext(step, rc));
    tracelog(QStringLiteral("Tlocalsettings_f savebutClick end"));
}

#include "shell/editserv.h"

#include "core/globmod.h"
#include "core/request.h"
#include "core/startup.h"
#include "core/trace.h"
#include "platform/uiport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kFetchSeconds = 10;

QLineEdit *addentry(QWidget *owner, QGridLayout *form, int row, const QString &label, const char *name,
                    int maxlen, const char *help)
{
    auto *lab = new QLabel(label, owner);
    lab->setObjectName(QStringLiteral("lab_") + QLatin1String(name));
    auto *ed = new QLineEdit(owner);
    ed->setObjectName(QLatin1String(name));
    ed->setMaxLength(maxlen);
    if (help)
        ed->setWhatsThis(QLatin1String(help));
    lab->setBuddy(ed);
    form->addWidget(lab, row, 0);
    form->addWidget(ed, row, 1);
    return ed;
}

} // namespace

Teditserv_f::Teditserv_f(QWidget *owner, int pedited, int col)
    : QDialog(owner)
    , edited(pedited)
    , mycol(col < 0 ? currentcol : col)
{
    setObjectName(QStringLiteral("editserv_f"));
    setWindowTitle(QStringLiteral("TSM server setup"));
    setModal(true);

    auto *vbox = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    ed_host = addentry(this, form, 0, QStringLiteral("Hostname or IP address of the ISP server :"), "ed_host",
                       80, "#003002");
    ed_name = addentry(this, form, 1, QStringLiteral("User friendly name of the ISP server :"), "ed_name", 80,
                       "#003001");
    ed_admin =
        addentry(this, form, 2, QStringLiteral("Administrative userid to use :"), "ed_admin", 80, "#003004");
    ed_pass =
        addentry(this, form, 3, QStringLiteral("Password for the administrator :"), "ed_pass", 25, "#003005");
    ed_pass->setEchoMode(QLineEdit::Password);
    ed_port =
        addentry(this, form, 4, QStringLiteral("Port number of the ISP server :"), "ed_port", 25, "#003003");
    ed_desc = addentry(this, form, 5, QStringLiteral("Description :"), "ed_desc", 150, nullptr);
    auto *levlab = new QLabel(QStringLiteral("ISP server level :"), this);
    levlab->setObjectName(QStringLiteral("lab_com_version"));
    com_version = new QComboBox(this);
    com_version->setObjectName(QStringLiteral("com_version"));
    com_version->setWhatsThis(QStringLiteral("#003006"));
    for (const korv::TsmLevel &l : korv::tsmlevels())
        com_version->addItem(QString::fromUtf16(l.text), l.tsmvers);
    form->addWidget(levlab, 6, 0);
    form->addWidget(com_version, 6, 1);
    vbox->addLayout(form);

    checkos390 = new QCheckBox(QStringLiteral("This is an OS/390 server"), this);
    checkos390->setObjectName(QStringLiteral("checkos390"));
    checkos390->setWhatsThis(QStringLiteral("#003007"));
    checkbol11 = new QCheckBox(QStringLiteral("Include this server in cross server displays"), this);
    checkbol11->setObjectName(QStringLiteral("checkbol11"));
    checkbol11->setChecked(true);
    vbox->addWidget(checkos390);
    vbox->addWidget(checkbol11);

    auto *sslrow = new QHBoxLayout;
    checkssl = new QCheckBox(QStringLiteral("Use SSL communication :"), this);
    checkssl->setObjectName(QStringLiteral("checkssl"));
    checkssl->setLayoutDirection(Qt::RightToLeft);
    sslbut = new QPushButton(QStringLiteral("Prereq's for using SSL"), this);
    sslbut->setObjectName(QStringLiteral("sslbut"));
    sslrow->addWidget(checkssl);
    sslrow->addStretch(1);
    sslrow->addWidget(sslbut);
    vbox->addLayout(sslrow);

    auto *iprow = new QHBoxLayout;
    ipv4 = new QRadioButton(QStringLiteral("IPv4"), this);
    ipv4->setObjectName(QStringLiteral("ipv4"));
    ipv4->setChecked(true);
    ipv6 = new QRadioButton(QStringLiteral("IPv6"), this);
    ipv6->setObjectName(QStringLiteral("ipv6"));
    ipv6but = new QPushButton(QStringLiteral("Prereq's for using IPV6"), this);
    ipv6but->setObjectName(QStringLiteral("ipv6but"));
    iprow->addWidget(ipv4);
    iprow->addWidget(ipv6);
    iprow->addStretch(1);
    iprow->addWidget(ipv6but);
    vbox->addLayout(iprow);

    auto *buttons = new QHBoxLayout;
    okbut = new QPushButton(QStringLiteral("&Ok"), this);
    okbut->setObjectName(QStringLiteral("okbut"));
    okbut->setDefault(true);
    cancelbut = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    buttons->addStretch(1);
    buttons->addWidget(okbut);
    buttons->addWidget(cancelbut);
    vbox->addLayout(buttons);

    connect(okbut, &QPushButton::clicked, this, &Teditserv_f::okbutClick);
    connect(cancelbut, &QPushButton::clicked, this, &QDialog::reject);
    connect(sslbut, &QPushButton::clicked, this, [this] { prereqClick(QStringLiteral("sslsetup.rtf")); });
    connect(ipv6but, &QPushButton::clicked, this, [this] { prereqClick(QStringLiteral("ipv6setup.rtf")); });
}

bool Teditserv_f::load()
{
    tracelog(QStringLiteral("Teditserv_f load start"));
    if (edited == korv::kNewServer) {
        myservrec = korv::newservrec(QDateTime::currentDateTime());
    } else {
        const QString name = servarr.row(-1)[edited].con(tservrec::conName);
        QByteArray bytes;
        int rc = 0;
        korv::PreparedRequest r = korv::preparerequest(u'X', QStringLiteral("C"), QString::number(edited), {},
                                                       QString::fromUtf16(korv::kBypassRc), name, mycol);
        korv::runrequest(r, korv::Receiver::of(bytes, tservrec::size + 1), rc, nullptr, kFetchSeconds);
        if (rc != 0 || bytes.size() != tservrec::size || !myservrec.assign(bytes)) {
            const QString why = rc != 0 ? korv::servdeferror(rc)
                                        : QStringLiteral("the collector sent %1 bytes instead of %2")
                                              .arg(bytes.size())
                                              .arg(tservrec::size);
            plat::showMessage(
                QStringLiteral("Error"),
                QStringLiteral("The definition of server %1 could not be read from the collector (%2). "
                               "It is not opened, so that saving cannot overwrite the collector's copy.")
                    .arg(name, why));
            tracelog(QStringLiteral("Teditserv_f load end, not read"));
            return false;
        }
        myservrec.setIndex(edited);
    }
    showvalues(korv::servdefvalues(myservrec));
    if (edited != korv::kNewServer && !myservrec.con(tservrec::conPassword).isEmpty())
        ed_pass->setPlaceholderText(QStringLiteral("(unchanged)"));
    tracelog(QStringLiteral("Teditserv_f load end"));
    return true;
}

korv::ServDefValues Teditserv_f::values() const
{
    korv::ServDefValues v;
    v.host = ed_host->text();
    v.name = ed_name->text();
    v.admin = ed_admin->text();
    v.password = ed_pass->text();
    v.port = ed_port->text();
    v.desc = ed_desc->text();
    v.os390 = checkos390->isChecked();
    v.multi = checkbol11->isChecked();
    v.ssl = checkssl->isChecked();
    v.ipv6 = ipv6->isChecked();
    v.level = com_version->currentIndex();
    return v;
}

void Teditserv_f::showvalues(const korv::ServDefValues &v)
{
    ed_host->setText(v.host);
    ed_name->setText(v.name);
    ed_admin->setText(v.admin);
    ed_pass->setText(v.password);
    ed_port->setText(v.port);
    ed_desc->setText(v.desc);
    checkos390->setChecked(v.os390);
    checkbol11->setChecked(v.multi);
    checkssl->setChecked(v.ssl);
    ipv6->setChecked(v.ipv6);
    ipv4->setChecked(!v.ipv6);
    com_version->setCurrentIndex(v.level);
}

bool Teditserv_f::savefields()
{
    const korv::ServDefResult r = korv::savefields(myservrec, values(), servarr.row(-1), edited);
    ed_host->setText(r.values.host);
    ed_name->setText(r.values.name);
    ed_admin->setText(r.values.admin);
    ed_pass->setText(r.values.password);
    ed_port->setText(r.values.port);
    if (!r.ok) {
        plat::showMessage(r.caption, r.message);
        return false;
    }
    m_built = r.rec;
    return true;
}

void Teditserv_f::okbutClick()
{
    tracelog(QStringLiteral("Teditserv_f okbutClick start"));
    if (!savefields())
        return;
    const bool fresh = edited == korv::kNewServer;
    korv::PreparedRequest r = korv::prepareupload(fresh ? 'C' : 'B', m_built.bytes(), mycol,
                                                  fresh ? -1 : edited, m_built.con(tservrec::conName));
    r.bypassrc = true;
    int rc = 0;
    korv::runrequest(r, korv::Receiver{}, rc, nullptr, 0);
    if (rc != 0) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The server definition was not saved: ") + korv::servdeferror(rc));
        tracelog(QStringLiteral("Teditserv_f okbutClick end, rc=%1").arg(rc));
        return;
    }
    myservrec = m_built;
    ed_pass->clear();
    tracelog(QStringLiteral("Teditserv_f okbutClick end"));
    accept();
}

void Teditserv_f::prereqClick(const QString &file)
{
    QString folder;
    if (korv::AppContext *ctx = korv::AppContext::current())
        folder = ctx->programfolder;
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + u'/';
    const QString path = folder + file;
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        plat::showMessage(QStringLiteral("Info"),
                          QStringLiteral("The file %1 could not be opened").arg(path));
}

namespace korv {

QString servdeferror(int rc)
{
    switch (rc) {
    case proto::kRcNoConnection:
        return QStringLiteral("there is no connection to the collector");
    case 10:
        return QStringLiteral("the collector already has a server with this name");
    case 12:
        return QStringLiteral("the collector has no room for it");
    default: {
        const QString text = rcmessage(rc, kFetchSeconds);
        return text.isEmpty() ? QStringLiteral("the collector answered return code %1").arg(rc) : text;
    }
    }
}

bool runeditserv(QWidget *owner, int edited, int col)
{
    Teditserv_f dlg(owner, edited, col);
    if (!dlg.load())
        return false;
    const plat::Answer a = plat::ui().modalDialog(dlg.windowTitle(), dlg.ed_name->text(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    return a == plat::Answer::Ok && dlg.result() == QDialog::Accepted;
}

} // namespace korv

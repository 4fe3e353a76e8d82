#include "shell/actlogquery.h"

#include "platform/uiport.h"
#include "wire/clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

Tactlogquery_f::Tactlogquery_f(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("actlogquery_f"));
    setWindowTitle(QStringLiteral("Activity log query"));
    const QDateTime now = korv::clock().now();
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    begind = named(new QDateEdit(now.date(), this), "begind");
    endd = named(new QDateEdit(now.date(), this), "endd");
    begint = named(new QTimeEdit(now.addSecs(-3600).time(), this), "begint");
    endt = named(new QTimeEdit(now.time(), this), "endt");
    for (QDateEdit *d : {begind, endd}) {
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit *t : {begint, endt})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    msgno = named(new QLineEdit(this), "msgno");
    msgno->setMaxLength(4);
    search = named(new QLineEdit(this), "search");
    originator = named(new QComboBox(this), "originator");
    originator->addItems({QStringLiteral("All"), QStringLiteral("Server"), QStringLiteral("Client")});
    nodename = named(new QLineEdit(this), "nodename");
    ownername = named(new QLineEdit(this), "ownername");
    schedname = named(new QLineEdit(this), "schedname");
    domainname = named(new QLineEdit(this), "domainname");
    sessnum = named(new QLineEdit(this), "sessnum");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Begin date :"), begind);
    form->addRow(QStringLiteral("Begin time :"), begint);
    form->addRow(QStringLiteral("End date :"), endd);
    form->addRow(QStringLiteral("End time :"), endt);
    form->addRow(QStringLiteral("Message no. :"), msgno);
    form->addRow(QStringLiteral("Search string :"), search);
    auto *group = new QGroupBox(QStringLiteral("Optional criteria for message origin"), this);
    auto *gl = new QFormLayout(group);
    gl->addRow(QStringLiteral("Message origin :"), originator);
    const std::pair<const char16_t *, QLineEdit *> client[] = {{u"Nodename :", nodename},
                                                               {u"Owner name :", ownername},
                                                               {u"Schedule name :", schedname},
                                                               {u"Domain :", domainname},
                                                               {u"Session number :", sessnum}};
    for (const auto &[caption, edit] : client) {
        auto *label = new QLabel(QString::fromUtf16(caption), group);
        gl->addRow(label, edit);
        m_client << label << edit;
    }
    auto *buttons = new QHBoxLayout;
    auto *query = named(new QPushButton(QStringLiteral("Query the activity log"), this), "querybut");
    auto *cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cancelbut");
    query->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(query);
    buttons->addWidget(cancel);
    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(group);
    l->addLayout(buttons);
    connect(query, &QPushButton::clicked, this, &Tactlogquery_f::querybutClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(originator, &QComboBox::currentIndexChanged, this, &Tactlogquery_f::originatorChange);
    originatorChange();
}

korv::ActlogQuery Tactlogquery_f::values() const
{
    korv::ActlogQuery q;
    q.begind = begind->date();
    q.endd = endd->date();
    q.begint = begint->time();
    q.endt = endt->time();
    q.msgno = msgno->text();
    q.search = search->text();
    q.origin = originator->currentIndex();
    q.node = nodename->text();
    q.owner = ownername->text();
    q.sched = schedname->text();
    q.domain = domainname->text();
    q.ses = sessnum->text();
    return q;
}

void Tactlogquery_f::originatorChange()
{
    const bool client = originator->currentIndex() == 2;
    for (QWidget *w : m_client)
        w->setEnabled(client);
}

void Tactlogquery_f::querybutClick()
{
    const korv::BuiltCommand b = korv::buildactlog(values());
    if (!b.error.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), b.error);
        return;
    }
    built = b.command;
    accept();
}

std::optional<QString> Tactlogquery_f::run(QWidget *owner)
{
    Tactlogquery_f dlg(owner);
    const plat::Answer a = plat::ui().modalDialog(dlg.windowTitle(), QString(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    if (a != plat::Answer::Ok || dlg.built.isEmpty())
        return std::nullopt;
    return dlg.built;
}

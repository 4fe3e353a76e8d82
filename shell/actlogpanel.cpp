/*
 * Builds the entry form for an activity log query and reads it back as plain values. The
 * constructor lays out two blocks, the period with message number and search text, and the origin
 * with the client criteria. The owner sets the period through setperiod, originatorChange follows
 * the origin combo, and values copies the fields into the ActlogQuery that command() turns into
 * text.
 */
#include "shell/actlogpanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace korv {

namespace {

// Returns the pointer with its own type, so that a widget can be created, named and stored in one
// expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

QValidator *digitsonly(QObject *parent)
{
    // The validator matches the whole text, so "12a" is refused while an empty field stays
    // acceptable.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

ActlogPanel::ActlogPanel(QWidget *parent, const Options &options)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("actlogpanel"));
    begind = named(new QDateEdit(this), "begind");
    endd = named(new QDateEdit(this), "endd");
    begint = named(new QTimeEdit(this), "begint");
    endt = named(new QTimeEdit(this), "endt");
    // The command is built from the values, not the shown texts; these formats only match it.
    for (QDateEdit *d : {begind, endd}) {
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit *t : {begint, endt})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    msgno = named(new QLineEdit(this), "msgno");
    msgno->setMaxLength(4);
    // The edit is also the validator's parent, so both are deleted together.
    msgno->setValidator(digitsonly(msgno));
    search = named(new QLineEdit(this), "search");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Begin date :"), begind);
    form->addRow(QStringLiteral("Begin time :"), begint);
    form->addRow(QStringLiteral("End date :"), endd);
    form->addRow(QStringLiteral("End time :"), endt);
    form->addRow(QStringLiteral("Message no. :"), msgno);
    form->addRow(QStringLiteral("Search string :"), search);

    auto *origin = new QGroupBox(QStringLiteral("Optional criteria for message origin"), this);
    originator = named(new QComboBox(origin), "originator");
    originator->addItems({QStringLiteral("All"), QStringLiteral("Server"), QStringLiteral("Client")});
    nodename = named(new QComboBox(origin), "nodename");
    nodename->setEditable(!options.nodelist);
    ownername = named(new QLineEdit(origin), "ownername");
    schedname = named(new QLineEdit(origin), "schedname");
    domainname = named(new QLineEdit(origin), "domainname");
    sessnum = named(new QLineEdit(origin), "sessnum");
    sessnum->setValidator(digitsonly(sessnum));
    auto *ol = new QFormLayout(origin);
    ol->addRow(QStringLiteral("Message origin :"), originator);
    const std::pair<const char16_t *, QWidget *> client[] = {{u"Nodename :", nodename},
                                                             {u"Owner name :", ownername},
                                                             {u"Schedule name :", schedname},
                                                             {u"Domain :", domainname},
                                                             {options.sescaption, sessnum}};
    for (const auto &[caption, edit] : client) {
        auto *label = new QLabel(QString::fromUtf16(caption), origin);
        ol->addRow(label, edit);
        // The caption goes in with its field, so that both are greyed together.
        m_client << label << edit;
    }

    // The cast gives both branches of the conditional one common type, QBoxLayout.
    QBoxLayout *l = options.orientation == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(this))
                                                          : new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *dates = new QVBoxLayout;
    dates->addLayout(form);
    dates->addStretch(1);
    l->addLayout(dates);
    l->addWidget(origin);
    connect(originator, &QComboBox::currentIndexChanged, this, &ActlogPanel::originatorChange);
    // Adding the items set the index before the signal was connected, so the first state is set by
    // hand: "All" is current and the client criteria start disabled.
    originatorChange();
}

void ActlogPanel::setperiod(const QDateTime &now)
{
    // The subtraction is done on date and time together: at 00:20 on 5 March the begin is 23:20 on
    // 4 March.
    const QDateTime begin = now.addSecs(-3600);
    begind->setDate(begin.date());
    begint->setTime(begin.time());
    endd->setDate(now.date());
    endt->setTime(now.time());
}

ActlogQuery ActlogPanel::values() const
{
    ActlogQuery q;
    q.begind = begind->date();
    q.endd = endd->date();
    q.begint = begint->time();
    q.endt = endt->time();
    q.msgno = msgno->text();
    q.search = search->text();
    // The index follows the order of the items added in the constructor: 0 All, 1 Server, 2
    // Client.
    q.origin = originator->currentIndex();
    q.node = nodename->currentText();
    q.owner = ownername->text();
    q.sched = schedname->text();
    q.domain = domainname->text();
    q.ses = sessnum->text();
    return q;
}

void ActlogPanel::originatorChange()
{
    // Index 2 is "Client", so reordering the items means changing this too. Disabled fields keep
    // their texts, and values() still reads them.
    const bool client = originator->currentIndex() == 2;
    for (QWidget *w : m_client)
        w->setEnabled(client);
}

} // namespace korv

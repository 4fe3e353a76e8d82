/*
 * Turns a button press into one event command for the server and shows that command with its reply
 * in a memo. A click reaches run, which gathers the check boxes and combo texts and hands them to
 * eventcommand; that function touches no widget and gives back either a command or an error text.
 * An error is shown alone and nothing is sent, while a command goes through perform to the server.
 * The receivers travel as ten flags whose positions tie the check boxes, the EventReceivers array
 * and the keyword table together, so the three must keep one order.
 */
#include "operations/eventhandling.h"

#include "core/picklists.h"
#include "platform/stringgrid.h"
#include "wire/quoting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korv {

namespace {
// The position of a word is its index in EventReceivers::checked and in the form's box table;
// moving one here alone would send another receiver than the one ticked.
const char *const kNames[] = {"all",      "console", "actlog", "eventserver", "file",
                              "filetext", "snmp",    "syslog", "deduzu",      "userexit"};
} // namespace

// The result ends in a blank because the callers append the event severity or the limit straight
// after it. With console and file checked it is "console,file ".
QString eventreceivers(const EventReceivers &r, bool allowall)
{
    QStringList list;
    if (r.checked[0]) {
        // All overrides the single boxes: the others are not looked at once flag 0 is set. Both
        // loops start at 1 so that the word "all" cannot end up inside a comma list.
        if (allowall)
            return QStringLiteral("all ");
        for (int i = 1; i < 10; ++i)
            list.append(QLatin1String(kNames[i]));
        return list.join(u',') + u' ';
    }
    for (int i = 1; i < 10; ++i)
        if (r.checked[i])
            list.append(QLatin1String(kNames[i]));
    return list.join(u',') + u' ';
}

// A server wins when both are filled, so a node entered beside it is dropped without a message.
// There is no blank at the end, as the limit is the last part of a command.
QString eventlimit(const QString &server, const QString &node)
{
    if (!server.isEmpty())
        return QStringLiteral("serv=") + server;
    if (!node.isEmpty())
        return QStringLiteral("node=") + node;
    return {};
}

// The value is put into the command without quotes, so a blank in it would split it into two
// operands. "NODE A" is refused by the loop, while the comma in "A,B" passes it, which leaves room
// for a list. What sendable refuses is reported first, with its own text.
QString eventfield(const QString &field, const QString &value)
{
    const Quoted q = sendable(field, value);
    if (!q)
        return q.error;
    for (QChar c : value)
        if (c.isSpace() || c == u'\'' || c == u'"')
            return QStringLiteral("The value of ") + field +
                   QStringLiteral(" cannot contain blanks or quotes");
    return {};
}

// Exactly one of command and error is filled on return. The texts are checked before the action is
// looked at, so an unusable node text also stops an action that does not use the node, such as the
// query of the event server.
EventCommand eventcommand(EventAction action, const EventReceivers &r, const QString &evserver,
                          const QString &server, const QString &node, const QString &events)
{
    EventCommand c;
    const std::pair<const char *, const QString *> fields[] = {
        {"Server(s)", &server}, {"Node(s)", &node}, {"Events", &events}, {"Event server", &evserver}};
    // The first field that fails decides the message, in the order of the array; the return leaves
    // the command empty.
    for (const auto &[field, value] : fields) {
        c.error = eventfield(QLatin1String(field), *value);
        if (!c.error.isEmpty())
            return c;
    }
    const QString limit = eventlimit(server, node);
    switch (action) {
    case EventAction::Define:
        // The combo box starts with nothing chosen, so an empty name is the usual case here and
        // not a rare one.
        if (evserver.isEmpty())
            c.error = QStringLiteral("Select a server to define as eventserver first");
        else
            c.command = QStringLiteral("define eventserver ") + evserver;
        break;
    case EventAction::QueryServer:
        c.command = QStringLiteral("query eventserver");
        break;
    case EventAction::DeleteServer:
        c.command = QStringLiteral("delete eventserver");
        break;
    case EventAction::Begin:
        c.command = QStringLiteral("begin eventlogging ") + eventreceivers(r, true);
        break;
    case EventAction::End:
        c.command = QStringLiteral("end eventlogging ") + eventreceivers(r, true);
        break;
    // This query takes a single receiver, and a comma is the sign of more than one. Asking with
    // allowall false makes a checked All expand to nine names, which the comma test then refuses;
    // "all " would have slipped through it.
    case EventAction::QueryEnabled: {
        const QString rec = eventreceivers(r, false);
        if (rec.contains(u','))
            c.error = QStringLiteral("Only one receiver can be selected for this command");
        else
            c.command = QStringLiteral("query enabled ") + rec + limit;
        break;
    }
    case EventAction::QueryRules: {
        QString rec = eventreceivers(r, true);
        // This query gets an asterisk in place of the word all. The comparison includes the
        // trailing blank that eventreceivers adds, so the two must change together.
        if (rec == QLatin1String("all "))
            rec = QStringLiteral("* ");
        c.command = QStringLiteral("query eventrules ") + rec + limit;
        break;
    }
    // The parts are joined as receivers, severity, limit: console checked, Severe and node N1 give
    // "enable events console Severe node=N1". Without a node or server the command just ends in a
    // blank.
    case EventAction::Enable:
        c.command = QStringLiteral("enable events ") + eventreceivers(r, true) + events + u' ' + limit;
        break;
    case EventAction::Disable:
        c.command = QStringLiteral("disable events ") + eventreceivers(r, true) + events + u' ' + limit;
        break;
    }
    return c;
}

} // namespace korv

// Builds the three groups and the memo and connects each button to run with its own action, so a
// new action needs an enum value, a case in eventcommand and a button here.
Teventhandling_f::Teventhandling_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("eventhandling_f"));
    setWindowTitle(QStringLiteral("Event handling"));
    capsave = windowTitle();
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto *evs = new QGroupBox(QStringLiteral("Event server"), this);
    auto *defbut = named(new QPushButton(QStringLiteral("Define eventserver :"), evs), "defevservbut");
    auto *qbut = named(new QPushButton(QStringLiteral("Query eventserver"), evs), "qevservbut");
    auto *delbut = named(new QPushButton(QStringLiteral("Delete eventserver"), evs), "delevservbut");
    comboevserv = named(new QComboBox(evs), "comboevserv");
    auto *el = new QGridLayout(evs);
    el->addWidget(defbut, 0, 0);
    el->addWidget(comboevserv, 0, 1);
    el->addWidget(qbut, 1, 0);
    el->addWidget(delbut, 2, 0);

    auto *recv = new QGroupBox(QStringLiteral("Select one or more event receivers"), this);
    // Each entry pairs the address of a member pointer with its object name and label, so the loop
    // can create the box and store it in the member. The order must be that of the receiver flags,
    // because m_boxes is filled in the same pass.
    const std::pair<QCheckBox **, std::pair<const char *, const char16_t *>> boxes[] = {
        {&evall, {"evall", u"All"}},          {&evconsole, {"evconsole", u"Console"}},
        {&evactlog, {"evactlog", u"Actlog"}}, {&eveventserver, {"eveventserver", u"EventServer"}},
        {&evfile, {"evfile", u"File"}},       {&evfiletext, {"evfiletext", u"FileText"}},
        {&evsnmp, {"evsnmp", u"SNMP"}},       {&evsyslog, {"evsyslog", u"Syslog"}},
        {&evtivoli, {"evtivoli", u"Deduzu"}}, {&evuserexit, {"evuserexit", u"UserExit"}},
    };
    auto *rl = new QGridLayout(recv);
    int i = 0;
    for (const auto &[box, text] : boxes) {
        *box = named(new QCheckBox(QString::fromUtf16(text.second), recv), text.first);
        // Five boxes to a row: the sixth, with i = 5, lands in row 1, column 0. The ten boxes fill
        // rows 0 and 1, which is why the limits are added at row 2.
        rl->addWidget(*box, i / 5, i % 5);
        m_boxes.append(*box);
        ++i;
    }
    evall->setChecked(true);
    combonode = named(new QComboBox(recv), "combonode");
    comboserver = named(new QComboBox(recv), "comboserver");
    // Editable, so that a name or pattern outside the list can be typed; that is why eventfield
    // has to check the text.
    for (QComboBox *c : {combonode, comboserver})
        c->setEditable(true);
    auto *lim = new QFormLayout;
    lim->addRow(new QLabel(QStringLiteral("Optionally select nodes or servers :"), recv));
    lim->addRow(QStringLiteral("Node(s) :"), combonode);
    lim->addRow(QStringLiteral("Server(s) :"), comboserver);
    rl->addLayout(lim, 2, 0, 1, 5);

    auto *act = new QGroupBox(QStringLiteral("Action to perform for selected receiver(s)"), this);
    comboevents = named(new QComboBox(act), "comboevents");
    comboevents->setEditable(true);
    comboevents->addItems({QStringLiteral("All"), QStringLiteral("Info"), QStringLiteral("Warning"),
                           QStringLiteral("Error"), QStringLiteral("Severe")});
    auto *al = new QGridLayout(act);
    using A = korv::EventAction;
    const std::pair<A, std::pair<const char *, const char16_t *>> actions[] = {
        {A::Begin, {"beginbut", u"Begin eventlogging"}},
        {A::End, {"endbut", u"End eventlogging"}},
        {A::QueryEnabled, {"qenabledbut", u"Query enabled events"}},
        {A::QueryRules, {"qrulesbut", u"Query eventrules"}},
        {A::Enable, {"enablebut", u"Enable events"}},
        {A::Disable, {"disablebut", u"Disable events"}},
    };
    i = 0;
    for (const auto &[action, text] : actions) {
        auto *b = named(new QPushButton(QString::fromUtf16(text.second), act), text.first);
        al->addWidget(b, i / 2, i % 2);
        // The action is copied into the lambda, since the table and the loop variable are gone by
        // the time the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, a = action] { run(a); });
        ++i;
    }
    // Six buttons in two columns take rows 0 to 2, so the severity list sits under the Disable
    // button.
    al->addWidget(comboevents, 3, 1);
    connect(defbut, &QPushButton::clicked, this, [this] { run(A::Define); });
    connect(qbut, &QPushButton::clicked, this, [this] { run(A::QueryServer); });
    connect(delbut, &QPushButton::clicked, this, [this] { run(A::DeleteServer); });

    memo = named(new QPlainTextEdit(this), "memo");
    memo->setReadOnly(true);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(evs);
    left->addWidget(act);
    top->addLayout(left);
    top->addWidget(recv);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(memo, 1);
    resize(820, 560);
    Loaded();
}

// Relies on m_boxes holding no more than the ten entries of the checked array; an eleventh box
// would write past its end.
korv::EventReceivers Teventhandling_f::receivers() const
{
    korv::EventReceivers r;
    for (int b = 0; b < m_boxes.size(); ++b)
        r.checked[b] = m_boxes[b]->isChecked();
    return r;
}

// Refills the lists from the form's current server and clears the choices, so no limit is sent
// until the user gives one.
void Teventhandling_f::localformshow()
{
    korv::fillcombo(combonode, [this](QStringList &l) {
        return listnodes(l, QString(), QString(), mytcol(), mytserv());
    });
    combonode->setCurrentText(QString());
    korv::fillcombo(comboserver,
                    [this](QStringList &l) { return listservers(l, QString(), mytcol(), mytserv()); });
    comboserver->setCurrentText(QString());
    // Copied from the server list just filled, which saves a second request for the same names.
    comboevserv->clear();
    for (int i = 0; i < comboserver->count(); ++i)
        comboevserv->addItem(comboserver->itemText(i));
    // Must follow the additions, because a combo box selects the first item added to an empty
    // list. With no choice the text is empty and Define is refused, rather than naming whichever
    // server came first.
    comboevserv->setCurrentIndex(-1);
}

// The texts are trimmed before the check, so blanks around a name do no harm and a field of blanks
// alone counts as empty.
void Teventhandling_f::run(korv::EventAction action)
{
    const korv::EventCommand c = korv::eventcommand(
        action, receivers(), comboevserv->currentText().trimmed(), comboserver->currentText().trimmed(),
        combonode->currentText().trimmed(), comboevents->currentText().trimmed());
    if (!c.error.isEmpty()) {
        // What an earlier command could not do belongs to that command, not to this refusal.
        tellbuildfailure({});
        memo->setPlainText(c.error);
        return;
    }
    perform(c.command);
}

// Does nothing while another request is running, so a click at that time is dropped and the memo
// keeps its text.
void Teventhandling_f::perform(const QString &command)
{
    if (busy())
        return;
    korv::BuildScope scope(*this);
    plat::StringGrid reply;
    const korv::RequestResult r = mydocmd(u'C', command, {}, {}, {}, korv::Receiver::messagesof(reply));
    // The server's messages tell what became of a command it answered; without them a failure
    // would pass for a command that said nothing.
    if (r.count <= 0)
        scope.take(r);
    QStringList lines{QStringLiteral("Command = ") + command};
    // A count of zero or less skips the loop and leaves the command line alone in the memo. Each
    // cell gets a blank before it, so reply lines are indented by one against the command.
    for (int row = 0; row < r.count; ++row) {
        QString line;
        for (const QString &cell : reply.rowCells(row))
            line += u' ' + cell;
        lines.append(line);
    }
    memo->setPlainText(lines.join(u'\n'));
}

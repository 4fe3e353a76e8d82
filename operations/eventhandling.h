#pragma once
// Event handling: the server's event server, event logging begun and ended per receiver, and
// events enabled and disabled for receivers (optionally for a node or a server), with their
// queries. Every button sends one command and shows it with its output.

#include "display/jtform.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace korv {

// The receiver check boxes in their order: all, console, actlog, eventserver, file, filetext,
// snmp, syslog, deduzu, userexit.
struct EventReceivers
{
    bool checked[10] = {true};
};
// "all " when All is checked and allowed; with All not allowed every receiver with commas;
// otherwise the checked receivers joined by commas and one blank (a blank alone for none).
QString eventreceivers(const EventReceivers &r, bool allowall);
// "serv=" + server when there is one, else "node=" + node, else empty.
QString eventlimit(const QString &server, const QString &node);
// Empty when the text of a node, server or event field can be sent; else the message.
QString eventfield(const QString &field, const QString &value);

// The command of each action, or in error the line the memo shows alone.
enum class EventAction {
    Define,
    QueryServer,
    DeleteServer,
    Begin,
    End,
    QueryEnabled,
    QueryRules,
    Enable,
    Disable
};
struct EventCommand
{
    QString command;
    QString error;
};
EventCommand eventcommand(EventAction action, const EventReceivers &r, const QString &evserver,
                          const QString &server, const QString &node, const QString &events);

} // namespace korv

class Teventhandling_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 158;
    Teventhandling_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QComboBox *comboevserv = nullptr;
    QCheckBox *evall = nullptr;
    QCheckBox *evconsole = nullptr;
    QCheckBox *evactlog = nullptr;
    QCheckBox *eveventserver = nullptr;
    QCheckBox *evfile = nullptr;
    QCheckBox *evfiletext = nullptr;
    QCheckBox *evsnmp = nullptr;
    QCheckBox *evsyslog = nullptr;
    QCheckBox *evtivoli = nullptr;
    QCheckBox *evuserexit = nullptr;
    QComboBox *combonode = nullptr;
    QComboBox *comboserver = nullptr;
    QComboBox *comboevents = nullptr;
    QPlainTextEdit *memo = nullptr;

    korv::EventReceivers receivers() const;
    void localformshow() override;
    void run(korv::EventAction action);
    // Sends command and shows it with its output.
    void perform(const QString &command);

private:
    QList<QCheckBox *> m_boxes;
};

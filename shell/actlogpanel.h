#pragma once
// The activity log query panel of the activity log window and of the console's query dialog:
// begin and end date and time, message number, search text, and the origin of the messages
// with the client criteria (enabled only for "Client"), turned into a "q act" command.

#include "shell/conslogic.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;
class QValidator;

namespace korv {

// A validator that lets only digits be typed.
QValidator *digitsonly(QObject *parent);

class ActlogPanel : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        // Horizontal: the origin group beside the dates; Vertical: below them.
        Qt::Orientation orientation = Qt::Vertical;
        // The node name is picked from a list the owner fills; otherwise it is typed.
        bool nodelist = false;
        const char16_t *sescaption = u"Session number :";
    };
    ActlogPanel(QWidget *parent, const Options &options);

    QDateEdit *begind = nullptr;
    QDateEdit *endd = nullptr;
    QTimeEdit *begint = nullptr;
    QTimeEdit *endt = nullptr;
    QLineEdit *msgno = nullptr;
    QLineEdit *search = nullptr;
    QComboBox *originator = nullptr;
    QComboBox *nodename = nullptr;
    QLineEdit *ownername = nullptr;
    QLineEdit *schedname = nullptr;
    QLineEdit *domainname = nullptr;
    QLineEdit *sessnum = nullptr;

    // Begin an hour before now (date and time, so that just after midnight it is yesterday),
    // end now.
    void setperiod(const QDateTime &now);
    ActlogQuery values() const;
    // The "q act" command of the fields, or the message of the field that cannot be sent.
    BuiltCommand command() const { return buildactlog(values()); }
    // Enables the client criteria and their captions only for the origin "Client".
    void originatorChange();

private:
    QList<QWidget *> m_client;
};

} // namespace korv

#pragma once
// The activity log query dialog: dates, times, message number, search text and origin of the
// messages, built into a "q act" command for the console to run.

#include "shell/conslogic.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;

class Tactlogquery_f : public QDialog
{
    Q_OBJECT

public:
    explicit Tactlogquery_f(QWidget *owner = nullptr);

    QDateEdit *begind = nullptr;
    QDateEdit *endd = nullptr;
    QTimeEdit *begint = nullptr;
    QTimeEdit *endt = nullptr;
    QLineEdit *msgno = nullptr;
    QLineEdit *search = nullptr;
    QComboBox *originator = nullptr;
    QLineEdit *nodename = nullptr;
    QLineEdit *ownername = nullptr;
    QLineEdit *schedname = nullptr;
    QLineEdit *domainname = nullptr;
    QLineEdit *sessnum = nullptr;
    // The command built by the last "Query the activity log".
    QString built;

    korv::ActlogQuery values() const;
    void originatorChange();
    void querybutClick();

    // Runs the dialog modally; the command when it closed with "Query the activity log".
    static std::optional<QString> run(QWidget *owner);

private:
    QList<QWidget *> m_client;
};

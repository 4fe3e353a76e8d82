#pragma once
// The activity log query dialog: dates, times, message number, search text and origin of the
// messages, built into a "q act" command for the console to run.

#include <QDialog>

#include <optional>

namespace korv {
class ActlogPanel;
}

class Tactlogquery_f : public QDialog
{
    Q_OBJECT

public:
    explicit Tactlogquery_f(QWidget *owner = nullptr);

    // The query: dates, times, message number, search text and origin.
    korv::ActlogPanel *panel = nullptr;
    // The command built by the last "Query the activity log".
    QString built;

    void querybutClick();

    // Runs the dialog modally; the command when it closed with "Query the activity log".
    static std::optional<QString> run(QWidget *owner);
};

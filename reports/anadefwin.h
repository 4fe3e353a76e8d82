#pragma once
// The base of the analysis and accounting report definition windows: the title, the report
// list, the servers to report, the printer options, the output destination with its e-mail
// receivers and attachment box, the order of generation, the collector's definitions (load,
// save and delete through the named item picker, the schedule) and the remote build. Each
// window adds its own steps.

#include "core/jform.h"
#include "reports/anadef.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QVBoxLayout;

class Tanadef_f : public Tjform
{
    Q_OBJECT

public:
    Tanadef_f(QWidget *owner, korv::AnaKind kind, int winnum);

    const korv::AnaKind kind;
    QString targetserv;
    QStringList job;
    QString myschedstring;

    QLineEdit *edtitle = nullptr;
    QListWidget *replist = nullptr;
    QListWidget *servlist = nullptr;
    QRadioButton *orderrep = nullptr;
    QRadioButton *orderserv = nullptr;
    QComboBox *pofontsize = nullptr;
    QRadioButton *poportrait = nullptr;
    QRadioButton *polandscape = nullptr;
    QComboBox *seldest = nullptr;
    QLineEdit *ed_email = nullptr;
    QCheckBox *mailattach = nullptr;
    QLabel *schedlabel = nullptr;
    QPlainTextEdit *instruction = nullptr;

    void localformshow() override;
    // Writes the definition into job; false (after its message) when it cannot be used.
    bool collectjob();
    // Shows the definition of job.
    void displayjob();
    void destchange();
    // ".rea" or ".reb".
    QString extension() const;

    // The collector's definitions by name (without extension).
    bool loadjob(const QString &name);
    bool savejob(const QString &name);
    bool deletejob(const QString &name);
    // Builds the definition now on the collector; true when the collector did it.
    bool doremote();

    void loadjobglobalClick();
    void savejobglobalClick();
    void deletejobglobalClick();
    void defschedbutClick();

protected:
    // What the window's own steps add to a definition, and show of one.
    virtual void collectsteps(korv::AnaDefinition &def) const = 0;
    virtual void displaysteps(const korv::AnaDefinition &def) = 0;
    // The target server changed: the window's lists follow it.
    virtual void targetchanged() {}
    // Lays the window out: the definitions and build boxes on the left, then the columns of
    // steps given.
    void arrange(const QList<QList<QWidget *>> &columns);
    QGroupBox *step(const QString &caption, QLayout *layout);
    // Steps every window has, for arrange.
    QGroupBox *reportstep = nullptr;
    QGroupBox *orderstep = nullptr;
    QGroupBox *serverstep = nullptr;
    QGroupBox *printerstep = nullptr;
    QGroupBox *deststep = nullptr;

private:
    korv::AnaDefinition controls() const;
};

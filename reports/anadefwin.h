#pragma once
// The base of the report definition windows: the title, the report list, the servers to report,
// the printer options, the output destination with its e-mail receivers and attachment box,
// the collector's definitions (load, save and delete through the named item picker, the
// schedule dialog and its label) and the build by the collector. Each window adds its own
// steps and writes and reads its own KEY=VALUE text.

#include "core/jform.h"
#include "reports/anadef.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class Tanadef_f : public Tjform
{
    Q_OBJECT

public:
    Tanadef_f(QWidget *owner, bool crosscap, int winnum);

    QString targetserv;
    QStringList job;
    QString myschedstring;

    QLineEdit *edtitle = nullptr;
    QListWidget *replist = nullptr;
    QListWidget *servlist = nullptr;
    QComboBox *pofontsize = nullptr;
    QRadioButton *poportrait = nullptr;
    QRadioButton *polandscape = nullptr;
    QComboBox *seldest = nullptr;
    QLineEdit *ed_email = nullptr;
    QCheckBox *mailattach = nullptr;
    QLabel *schedlabel = nullptr;
    QPlainTextEdit *instruction = nullptr;
    QPushButton *doremotebut = nullptr;

    // Lists the target collector's servers, the target server checked.
    void localformshow() override;
    // Writes the definition into job; false (after its messages) when it cannot be used.
    virtual bool collectjob() = 0;
    // Shows the definition of job.
    virtual void displayjob() = 0;
    void destchange();
    // The definition file's extension, ".rea" for example.
    virtual QString extension() const = 0;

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
    // The sub-code of the build request.
    virtual QString remotecode() const = 0;
    // Why the collected definition cannot be built by the collector; empty when it can.
    virtual QString remoterefusal() const { return {}; }
    // The attachment box is enabled for the destination.
    virtual bool attachallowed(int dest) const = 0;
    // The target server changed: the window's lists follow it.
    virtual void targetchanged() {}
    // Shows a schedule string in the label.
    void showschedule(const QString &sched);

    QGroupBox *step(const QString &caption, QLayout *layout);
    // The collector's definitions: Load, Save, Delete, the schedule button and its label.
    QGroupBox *definitionstep(const QString &caption);
    // The server list with "Select all" and "Deselect all".
    QGridLayout *serverlayout();
    // "Font size :", the rows given, then the orientation.
    QFormLayout *printerlayout(const QList<QPair<QString, QWidget *>> &rows = {});
    // The destination list, "Email receiver(s) :" and the attachment box.
    QFormLayout *destlayout();
};

// The analysis and accounting report definition windows: their report list, order of
// generation and definition text.
class Tanarepdef_f : public Tanadef_f
{
    Q_OBJECT

public:
    Tanarepdef_f(QWidget *owner, korv::AnaKind kind, int winnum);

    const korv::AnaKind kind;
    QRadioButton *orderrep = nullptr;
    QRadioButton *orderserv = nullptr;

    bool collectjob() override;
    void displayjob() override;
    QString extension() const override;

protected:
    QString remotecode() const override;
    bool attachallowed(int dest) const override;
    // What the window's own steps add to a definition, and show of one.
    virtual void collectsteps(korv::AnaDefinition &def) const = 0;
    virtual void displaysteps(const korv::AnaDefinition &def) = 0;
    // Lays the window out: the definitions and build boxes on the left, then the columns of
    // steps given.
    void arrange(const QList<QList<QWidget *>> &columns);
    // Steps every window has, for arrange.
    QGroupBox *reportstep = nullptr;
    QGroupBox *orderstep = nullptr;
    QGroupBox *serverstep = nullptr;
    QGroupBox *printerstep = nullptr;
    QGroupBox *deststep = nullptr;

private:
    korv::AnaDefinition controls() const;
};

#pragma once
// "History based report generation" (window 167): a report definition put together step by
// step, saved and loaded on the collector or on this PC, scheduled, and built here or by the
// collector.

#include "core/jform.h"
#include "reports/reptext.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class Tnodesel_f;

namespace korv {

// The attachment box is enabled for destinations that make a file.
bool repattachallowed(int dest);
// The checks of a definition before it is saved or built, each failing one's message; all run.
QStringList repdefproblems(const ReportDefinition &def);
// The server the pick lists come from after a click on the server list: the first checked one
// when it differs from current; empty when nothing changes (none checked, or the same one).
QString repnewtarget(const QStringList &checkedinorder, const QString &current);

// Local definition files; tests replace the dialogs. Nothing when cancelled.
using RepFilePicker = std::function<std::optional<QString>(QWidget *parent, bool save)>;
void setrepfilepicker(RepFilePicker picker);
// The collector's load/save/delete picker over "*.re1" (mode 0 load, 1 save, 2 delete): the
// name chosen, without extension; tests replace it.
using RepNamePicker = std::function<std::optional<QString>(QWidget *parent, int mode,
                                                           const QStringList &names, const QString &offered)>;
void setrepnamepicker(RepNamePicker picker);

} // namespace korv

class Trepdef_f : public Tjform
{
    Q_OBJECT

public:
    Trepdef_f(QWidget *owner, bool crosscap = false, int winnum = 167);

    QString targetserv;
    QStringList job;
    QString myschedstring;
    QString mychartstring;

    QComboBox *groupsel = nullptr;
    QListWidget *replist = nullptr;
    QStackedWidget *selcrit = nullptr;
    QComboBox *sellibr = nullptr;
    Tnodesel_f *ns = nullptr;
    QComboBox *selpools = nullptr;
    QComboBox *selevents = nullptr;
    QComboBox *seldomain = nullptr;
    QRadioButton *orderrep = nullptr;
    QRadioButton *orderent = nullptr;
    QCheckBox *ponewpage = nullptr;
    QListWidget *servlist = nullptr;
    QRadioButton *fixeddate = nullptr;
    QComboBox *fixeddate_list = nullptr;
    QRadioButton *vardate = nullptr;
    QDateEdit *vardate_from = nullptr;
    QDateEdit *vardate_to = nullptr;
    QRadioButton *otherdate = nullptr;
    QComboBox *trendcombo = nullptr;
    QRadioButton *output_formatted = nullptr;
    QRadioButton *output_raw = nullptr;
    QRadioButton *output_detailed = nullptr;
    QRadioButton *output_average = nullptr;
    QComboBox *seldest = nullptr;
    QLineEdit *ed_email = nullptr;
    QCheckBox *mailattach = nullptr;
    QComboBox *pofontsize = nullptr;
    QComboBox *ponumgraphs = nullptr;
    QRadioButton *poportrait = nullptr;
    QRadioButton *polandscape = nullptr;
    QLineEdit *edtitle = nullptr;
    QLabel *schedlabel = nullptr;
    QLabel *labprogress = nullptr;
    // Stops a report being built locally; shown while it builds.
    QPushButton *cancelbut = nullptr;
    QPlainTextEdit *instruction = nullptr;

    void localformshow() override;
    void fillreplist();
    void fillselections();
    void servlistClickCheck();
    bool collectjob();
    void displayjob();
    void destchange();

    void loadjoblocalClick();
    void savejoblocalClick();
    void deletejoblocalClick();
    void loadjobglobalClick();
    void savejobglobalClick();
    void deletejobglobalClick();
    void defschedbutClick();
    void graphbutClick();
    void dolocalbutClick();
    void doremotebutClick();

    void print() override;
    QString getprinthead() const override;

private:
    // The controls as a definition (no checks).
    korv::ReportDefinition controls() const;
    QStringList collectorlist();
};

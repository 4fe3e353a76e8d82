#pragma once
// "History based report generation" (window 167): a report definition put together step by
// step, saved and loaded on the collector or on this PC, scheduled, and built here or by the
// collector.

#include "reports/anadefwin.h"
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

} // namespace korv

class Trepdef_f : public Tanadef_f
{
    Q_OBJECT

public:
    Trepdef_f(QWidget *owner, bool crosscap = false, int winnum = 167);

    QString mychartstring;

    QComboBox *groupsel = nullptr;
    QStackedWidget *selcrit = nullptr;
    QComboBox *sellibr = nullptr;
    Tnodesel_f *ns = nullptr;
    QComboBox *selpools = nullptr;
    QComboBox *selevents = nullptr;
    QComboBox *seldomain = nullptr;
    QRadioButton *orderrep = nullptr;
    QRadioButton *orderent = nullptr;
    QCheckBox *ponewpage = nullptr;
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
    QComboBox *ponumgraphs = nullptr;
    QLabel *labprogress = nullptr;
    // Stops a report being built locally; shown while it builds.
    QPushButton *cancelbut = nullptr;

    void fillreplist();
    void fillselections();
    void servlistClickCheck();
    bool collectjob() override;
    void displayjob() override;
    QString extension() const override;

    void loadjoblocalClick();
    void savejoblocalClick();
    void deletejoblocalClick();
    void graphbutClick();
    void dolocalbutClick();

    void print() override;
    QString getprinthead() const override;

protected:
    QString remotecode() const override;
    QString remoterefusal() const override;
    bool attachallowed(int dest) const override;
    void targetchanged() override;

private:
    // The controls as a definition (no checks).
    korv::ReportDefinition controls() const;
};

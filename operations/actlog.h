#pragma once
// The activity log window: a stretch of the server's activity log read with "q act", kept as
// raw lines, narrowed down locally by severity, session number, process number or free text,
// searched backwards, copied and printed.

#include "display/jtform.h"
#include "shell/conslogic.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Ttopbar_f;

namespace korv {
class ActlogPanel;
class MsgLineModel;
class MsgLineView;

// A line of the window: the reply's column 0, one blank and column 1.
QString actlogline(const QString &col0, const QString &col1);
// The severity letter of a line: the eighth character of its message number (the text that
// begins with "AN"); a null character for a line without one.
QChar actlogseverity(const QString &line);

// The local filter of the raw lines.
struct ActlogFilter
{
    enum By { Type, Session, Process, Text };
    By by = Type;
    bool normal = true, severe = true, error = true, warning = true;
    QString value; // the session or process number, or the free text
};
// The line passes the filter. A session or process number matches only as a whole number:
// "SESSION: 12" followed by a non-digit or the end of the line, so 12 does not keep 120.
bool actlogkeeps(const QString &line, const ActlogFilter &filter);
QStringList actlogfilter(const QStringList &lines, const ActlogFilter &filter);

} // namespace korv

class Tactlog_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 106;
    Tactlog_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Ttopbar_f *tb = nullptr;
    // The query: dates, times, message number, search text and origin.
    korv::ActlogPanel *panel = nullptr;
    QPushButton *getdatabut = nullptr;
    QRadioButton *msgselect = nullptr;
    QRadioButton *sesselect = nullptr;
    QRadioButton *procselect = nullptr;
    QRadioButton *textselect = nullptr;
    QCheckBox *msgnorm = nullptr;
    QCheckBox *msgsev = nullptr;
    QCheckBox *msgerr = nullptr;
    QCheckBox *msgwarn = nullptr;
    QLineEdit *edsesnum = nullptr;
    QLineEdit *edprocnum = nullptr;
    QLineEdit *edfreetext = nullptr;
    QPushButton *filterbut = nullptr;
    QPushButton *copybut_n = nullptr;
    QPushButton *findbut = nullptr;
    QPushButton *findnextbut = nullptr;
    korv::MsgLineModel *lines = nullptr;
    korv::MsgLineView *list_n = nullptr;

    // The lines fetched last.
    QStringList rawdata;
    // The line found last, -1 for none.
    int fline = -1;
    // The search text, upper-cased.
    QString findarg;

    korv::ActlogFilter filtervalues() const;

    void localformshow() override;
    void buildcontent() override;
    void updatecontent() override;
    void print() override;

    void getdatabutClick();
    void msgselectClick();
    void filterbutClick();
    void copybut_nClick();
    void findbutClick();
    void findnextbutClick();

private:
    void showlines(const QStringList &shown);
};

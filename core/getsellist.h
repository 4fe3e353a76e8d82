#pragma once
// The multi-select picker: a check list of the names of one kind of ISP object with OK and
// Cancel; OK gives the ticked names joined with ",".

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class TButton;

class Tgetsellist_f : public QDialog
{
public:
    explicit Tgetsellist_f(QWidget *owner = nullptr);

    QListWidget *list = nullptr;
    TButton *okbut = nullptr;
    TButton *cancelbut = nullptr;

    void setitems(const QStringList &items);
    // The ticked items in list order joined with "," (no comma at the end).
    QString tickeditems() const;
};

namespace korv {

// The kinds of the picker: 1 administrators, 2 domains, 3 administrative schedules, 4 scripts,
// 5 option sets, 6 servers, 7 server groups, 8 client schedules of the domain given as head.
// Other kinds give an empty list.
QStringList selectitemlist(int kind, const QString &head, const QString &server, int collector);

// Shows the picker for kind; on OK result gets the ticked names, on Cancel it keeps its value.
// True for OK.
bool selectitems(QWidget *owner, int kind, const QString &head, QString &result, const QString &server,
                 int collector);

} // namespace korv

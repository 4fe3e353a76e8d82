#pragma once
// The three radio buttons of the occupancy windows that choose the measured column.

#include <QString>
#include <QWidget>

#include <functional>

class QRadioButton;
class Tjtform;

namespace korv {

// physical_mb, logical_mb or reporting_mb for the radio Tag 1, 2 or 3; physical_mb otherwise.
QString occtypecolumn(int tag);

// "Physical" (Tag 1, checked), "Logical" (Tag 2) and "Reporting" (Tag 3) in a row; chosen runs
// with the column of the radio checked.
class OccTypeRadios : public QWidget
{
    Q_OBJECT

public:
    OccTypeRadios(QWidget *parent, std::function<void(const QString &)> chosen);
    QRadioButton *radio[3] = {};
};

class ListBlock;
// The radios in a row below the top bar of window's list: a choice sets *occtype and rebuilds
// the window (not while it gets data).
OccTypeRadios *placeoccradios(Tjtform *window, ListBlock *list, QString *occtype);

} // namespace korv

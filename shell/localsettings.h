#pragma once
// "Individual settings for each server": the alert receivers, periodic-check limits and the
// nodes excluded from reporting of one server of the collector, chosen in the window's list.
// The record is read from and uploaded to the chosen server's own slot.

#include "core/jform.h"
#include "core/readguard.h"
#include "core/tagbind.h"
#include "wire/setrecs.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class Tlocalsettings_f : public Tjform
{
    Q_OBJECT

public:
    Tlocalsettings_f(QWidget *owner, bool crosscap = false, int winnum = 211);

    tlocsetrec loc;
    // The excluded node list of the chosen server, stored back whole.
    korv::ReadGuard nodesread;
    QListWidget *servselect = nullptr; // item data: the server's slot
    QLabel *servlab = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit15 = nullptr;
    QPlainTextEdit *nodelist = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QPushButton *savebut = nullptr;

    // The chosen server's slot and name; -1 / empty when none is chosen.
    int chosenslot() const;
    QString chosenserver() const;

    void localformshow() override;
    void buildcontent() override;
    void fillitems();
    void servselectClick();
    void savebutClick();

private:
    korv::TagBindings m_tags;
    int m_col = -1;
    // Counts the loads begun; a load that finds a later one begun drops what it read.
    int m_loadnumber = 0;
    // The server whose settings the controls show: -1 / empty until its load has ended.
    int m_shownslot = -1;
    QString m_shownserver;
};

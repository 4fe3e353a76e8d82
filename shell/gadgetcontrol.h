#pragma once
// The gadget configuration window: the gadgets of the panel, their kinds and servers, and
// their order. It edits a copy of the gadget table; only "Save and exit" changes the table and
// "gadgetarr.dat" and rebuilds the panel.

#include "core/jform.h"

#include <QByteArray>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class Tgadgetcontrol_f : public Tjform
{
    Q_OBJECT

public:
    explicit Tgadgetcontrol_f(QWidget *owner = nullptr, int winnum = 166);

    void buildcontent() override;

    void gadgetlistClick();
    // The type list or a radio button changed: the selected gadget takes them.
    void writeselected();
    void selectbutClick();
    void newbutClick();
    void delbutClick();
    void moveClick(int step);
    void saveexitbutClick();

    // The entry text of record rec of temparr.
    QString entrytext(int rec) const;
    // The records of the listed gadgets, in list order.
    QList<int> listed() const;
    // The list differs from the gadget table it was built from: "Save and exit" would write
    // something else than the table holds.
    bool unsaved() const;

    QByteArray temparr;
    int serv = -1;
    int col = -1;

    QListWidget *gadgetlist = nullptr;
    QListWidget *typelist = nullptr;
    QRadioButton *curservbut = nullptr;
    QRadioButton *specservbut = nullptr;
    QLabel *servlabel = nullptr;
    QPushButton *selectbut = nullptr;
    QPushButton *newbut = nullptr;
    QPushButton *delbut = nullptr;
    QPushButton *upbut = nullptr;
    QPushButton *downbut = nullptr;
    QPushButton *saveexitbut = nullptr;

private:
    QString servname(int s, int c) const;
    bool m_showing = false;
    QByteArray m_readtable; // temparr as the last build read it
    QList<int> m_readorder; // its listed records
};

namespace korv {
// Registers the gadget configuration window with the window factory.
void registergadgetwindows();
} // namespace korv

#pragma once
// Window 78, "Associations": for one policy domain of one server, its nodes and client
// schedules side by side, the associated pairs marked, and one button that defines or deletes
// the association of the chosen node and schedule.

#include "display/jtform.h"

#include <QSet>
#include <QStringList>

class QListWidget;
class TButton;
class Ttopbar_f;

namespace korv {

// The associations of a server as (domain, schedule, node) triples: "A" + "BC" and "AB" + "C"
// stay two different pairs.
using AssocSet = QSet<QStringList>;

// What the button offers for the chosen domain, schedule and node: its caption and command.
struct AssocAction
{
    QString caption;
    QString command;
};
AssocAction assocaction(const AssocSet &assoc, const QString &domain, const QString &schedule,
                        const QString &node);

} // namespace korv

class Tassociation_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 78;

    Tassociation_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Ttopbar_f *tb = nullptr;
    QListWidget *dlist = nullptr;
    QListWidget *nlist = nullptr;
    QListWidget *slist = nullptr;
    TButton *dynbut = nullptr;

    korv::AssocSet assoclist;
    // The associations were read: assoclist holds them all.
    bool assocread = false;
    QString seldom, selnode, selsch;
    QString cmd;

    void buildcontent() override;
    void loadassoc();
    void dlistClick();
    void nlistClick();
    void slistClick();
    void dynbutClick();

private:
    void setbutton();
    void drawmarks();
};

#pragma once
// Window 12, "Volumes used by a node or collocation group": the volumes that hold the data of
// one node, or of every node of a collocation group, with the volume operations.

#include "display/jtform.h"
#include "wire/quoting.h"

class QComboBox;
class QPushButton;
class Ttopbar_f;
namespace korv {
class ListBlock;

// The select's tail for a node or, when node is empty, a collocation group; empty text when
// neither is chosen. Refused when the name cannot be an SQL string.
Quoted nodevolstail(const QString &node, const QString &group);
} // namespace korv

class Tnodevols_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 12;

    Tnodevols_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;
    QComboBox *nodecombo = nullptr, *colloccombo = nullptr;
    QPushButton *gobut = nullptr;

    void localformshow() override;
    void buildcontent() override;

    // A command on the current row's volume (column 1), quoted; on success the top bar tells
    // okmsg ("%1" the volume) and, with rebuild, the list is built again keeping the row.
    void volcommand(const QString &head, const QString &tail, const QString &okmsg, bool rebuild);
    void movedata();
    void showcontents();
};

#pragma once
// Window 43, "Volume contents": the files on one volume, filtered by node, type, damage and a
// count from the start or the end, from the server's QUERY CONTENT.

#include "display/jtform.h"

class QComboBox;
class QPushButton;
namespace korv {
class ListBlock;

// The count option of an entry of the count list ("First 25" -> " count=25", "Last 5" ->
// " count=-5", "All (caution !)" -> none).
QString contentcount(const QString &entry);
} // namespace korv

class Tvolcontent_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 43;

    Tvolcontent_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QComboBox *nodecombo = nullptr, *typecombo = nullptr, *countcombo = nullptr, *damcombo = nullptr,
              *followlink = nullptr;
    QPushButton *gobut = nullptr;

    // The volume shown and a node to preselect once (from the node volumes window).
    QString volume;
    QString presetnode;
    // The node preselected in the contents window made next: the node volumes window sets it
    // around the window's opening, so that its first query already names the node.
    static QString nextnode;

    void localformshow() override;
    // Only "Go" queries again.
    void updatecontent() override {}
    void buildcontent() override;
    void builddata();
};

#pragma once
// Window 204, "Collocation groups" from 7.1.0: the groups with their type, the nodes in no
// group and the file spaces of a node, to put into a group by node or by file space, and the
// members of the chosen group.

#include "display/jtform.h"

class QComboBox;
class QFrame;
class QGroupBox;
class TButton;

namespace korv {
class ListBlock;
// Which boxes a group's type leaves usable: no type both, NODE the node box, FILESPACE the file
// space box.
struct CollocBoxes
{
    bool bynode = true;
    bool byfilespace = true;
};
CollocBoxes collocboxes(const QString &type);
} // namespace korv

class Tcolgroup71_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 204;

    Tcolgroup71_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *hg_group = nullptr;
    korv::ListBlock *hg_node = nullptr;
    korv::ListBlock *hg_fisp = nullptr;
    korv::ListBlock *hg_memb = nullptr;
    QGroupBox *nogroup = nullptr;
    QGroupBox *figroup = nullptr;
    QGroupBox *mbgroup = nullptr;
    QFrame *nolight = nullptr;
    QFrame *filight = nullptr;
    QComboBox *nodecombo = nullptr;
    TButton *nodeaddbut = nullptr;
    TButton *fiaddbut = nullptr;
    TButton *rembut = nullptr;
    QString selgroup;
    QString seltype;

    void buildcontent() override;
    void updategroups();
    void updatenodes();
    void nodecomboClick();
    void groupClick();
    void showmembers();

    void addnodeClick();
    void addfilespaceClick();
    void removeClick();
    void defineClick();
    void deleteClick();
    void descriptionClick();

private:
    // The group list being shown by the build, which shows the first group itself afterwards:
    // its selection notice reads nothing meanwhile.
    bool m_showing = false;
    // The members of the group shown were read: a delete decides from them whether they go first.
    bool m_membersread = false;
    // Fills a check frame with the rows of select: the unticked check, then the reply's columns
    // from column from on; fixed, when given, fills the last column.
    // True when the select was read.
    bool fillchecked(korv::ListBlock *block, const QString &select, int from, const QString &fixed = {});
};

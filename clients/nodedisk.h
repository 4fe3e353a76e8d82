#pragma once
// Window 79, "Node disk space status": the capacity and use of each file space on its client
// against the space the server holds for it, with a sum row per node.

#include "display/jtform.h"

class QComboBox;

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;
}

class Tnodedisk_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 79;
    Tnodedisk_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QComboBox *nodecombo = nullptr;

    void localformshow() override;
    void buildcontent() override;
    // The select for the node chosen (" All nodes": every node); empty when the node cannot be
    // put into a select (error tells why).
    QString diskselect(const QString &node, QString *error = nullptr) const;
    // Sum rows bold on the selection colour.
    int32_t gethgrowcolor(int row, int32_t org) override;
    bool gethgrowbold(int row) override;

private:
    plat::StringGrid *localgrid1 = nullptr;
};

#pragma once
// Window 70, "Data placement analysis": where one node has its data (per storage pool) or whose
// data one storage pool holds (per node), with backup, archive (space-managed data included) and
// total columns, and the volumes used by the node in the pool of the selected row.

#include "display/jtform.h"

class QComboBox;
class QPushButton;
namespace korv {
class ListBlock;
}

class Tplaceanal_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 70;
    Tplaceanal_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QComboBox *nodelist = nullptr, *poollist = nullptr;
    QPushButton *nodebut = nullptr, *poolbut = nullptr;
    // True after the node query.
    bool nodemode = true;

    void localformshow() override;
    void buildcontent() override;
    void nodebutClick();
    void poolbutClick();
    // The "q noded" command for the selected row; empty without one.
    QString volumescommand() const;
    void Showvolumesused1Click();

private:
    // A query needs a choice: with none given because its list could not be read, the top bar
    // says so and nothing is asked.
    bool chosen(const QComboBox *combo, const QString &what);

    QString m_subject, m_select, m_value;
};

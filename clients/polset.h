#pragma once
// Window 91, "Policy sets": the policy sets of one or many servers but the ACTIVE copies, with
// whether each is the set its domain last activated; sets are activated, validated, copied,
// defined, deleted and updated, and policy is exported and imported.

#include "display/jtform.h"

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;

// Column 3 of the policy set rows (set in 1, domain's last activated set in 3) becomes "Yes"
// for the set its domain last activated, "No" for the others.
void markactivesets(plat::StringGrid &rows);
} // namespace korv

class Tpolset_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 91;

    Tpolset_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    // The set and the domain of the selected row; empty without one.
    QString polset() const;
    QString domain() const;
    void actpolClick();
    void validatepolClick();
    void copypolClick();
    void defpolClick();
    void delpolClick();
    void updpolClick();

private:
    // domain + " " + set as ISP names; empty (the user told) when refused or without a row.
    QString target() const;
};

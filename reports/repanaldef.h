#pragma once
// "Analysis based scheduled reports" (window 190): drive, process and session analyses, node
// and VM event histories and storage pool usage, defined here and built and mailed by the
// collector on its schedule.

#include "reports/anadefwin.h"

class QTabWidget;
class Tnodesel_f;
class Tvmsel_f;

class Trepanaldef_f : public Tanarepdef_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 190;
    Trepanaldef_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QTabWidget *selcrit = nullptr;
    QComboBox *sellibr = nullptr;
    Tnodesel_f *ns = nullptr;
    // The VM selection of the definition.
    Tvmsel_f *vmsel = nullptr;
    QComboBox *daylist = nullptr;
    QRadioButton *graphsonly = nullptr;
    QRadioButton *graphstext = nullptr;

protected:
    void collectsteps(korv::AnaDefinition &def) const override;
    void displaysteps(const korv::AnaDefinition &def) override;
    void targetchanged() override;
};

#pragma once
// The node selection dialog: one way of choosing nodes (all, by name prefix or postfix, by
// platform, domain or collocation group, or specific nodes), and the sets of such choices kept
// on the collector under a name (save, load, delete through the named item picker).

#include "display/nodesel.h"
#include "display/selbase.h"

#include <QStringList>

class QComboBox;

class Tnodeselfull_f : public Tselfull_f
{
    Q_OBJECT

public:
    // frame gets the choice when the dialog closes; without one the dialog keeps it.
    Tnodeselfull_f(QWidget *owner, Tnodesel_f *frame = nullptr);

    QRadioButton *radioplatform = nullptr;
    QComboBox *listplatform = nullptr;
    QRadioButton *radiodomain = nullptr;
    QComboBox *listdomain = nullptr;
    QRadioButton *radiocolgroup = nullptr;
    QComboBox *listcolgroup = nullptr;

    void localformshow() override;
    korv::NodeSelInput input() const;

protected:
    QString collect(QString *message, QString *focus) const override;
    korv::NodeChoice parse(const QString &selection) const override;
    bool showown(const korv::NodeChoice &choice) override;
};

// Shows the dialog for frame under its drop button, modally.
void runnodeselfull(Tnodesel_f *frame);

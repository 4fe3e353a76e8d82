#pragma once
// "Node update": a node's settings as the register dialog has them, read from the server and
// sent back with one "upd node"; and the change of its password.

#include "core/dialogblock.h"

class QLabel;
class QPushButton;

class Tupdnode_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupdnode_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    QLabel *nodelab = nullptr;
    QPushButton *changepwbut = nullptr;
    // From 6.2.0: the node read is a client node, so its deduplication is sent.
    bool dedupclient = false;

    void changepwbutClick();

protected:
    // A dialog on the update dialog's controls and steps (the copy dialog): no password change.
    Tupdnode_f(QWidget *owner, const korv::DialogSpec &spec);

    QString detailquery() const override;
    void picklists() override;
    void filled() override;
    QString command() const override;
};

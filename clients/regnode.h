#pragma once
// "Register new node": registers a client node with one command and, when a client schedule is
// chosen, associates it; keeps up to 20 named presets of its values on the collector.

#include "core/dialogblock.h"
#include "core/readguard.h"

#include <QStringList>

class QLabel;
class QPushButton;

class Tregnode_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tregnode_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    QPushButton *saveandstaybut = nullptr;
    QPushButton *saveconfigbut = nullptr;
    QPushButton *deleteconfigbut = nullptr;
    QPushButton *saveasnewbut = nullptr;
    QLabel *statlab = nullptr;
    // The preset file as last read or stored; empty when it could not be read, and then never
    // stored.
    QStringList presets;
    korv::ReadGuard presetsread{QStringLiteral("The stored node configurations (nodesettings.txt)")};

    void okbutClick() override;
    void SaveandstaybutClick();
    void domainChange();
    void configcomboChange();
    void saveconfigbutClick();
    void saveasnewbutClick();
    void deleteconfigbutClick();
    // Reads the presets and fills configcombo; a file that is missing is created.
    void loadpresets();
    void applypreset(int slot);
    // The current values as (key, value) pairs in the file's order.
    QList<QPair<QString, QString>> presetvalues() const;

protected:
    void picklists() override;
    void filled() override;

private:
    // Registers; true when the server accepted the node.
    bool registernode();
    bool storepresets(const QStringList &lines);
    int chosenslot() const;
};

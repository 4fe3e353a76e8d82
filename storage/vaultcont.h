#pragma once
// Window 73, "Vault contents": the slot map of one vault of the collector's vault list, with
// the requests that add and trim slots, put a volume into a slot or take it out, find a volume
// and move one out of the vault.

#include "display/jtform.h"
#include "wire/vaultrecs.h"

class QComboBox;
namespace korv {
class ListBlock;
}

class Tvaultcont_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 73;

    Tvaultcont_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QComboBox *vaultselect = nullptr;

    void buildcontent() override;

    // The vault shown, by its number (-1: none); it survives changes of the vault list.
    int vault() const { return m_vault; }
    void selectvault(int number);
    // V "N": the volume into the slot of the vault shown; an empty volume clears the slot.
    bool setslot(const QString &slot, const QString &volume);
    void locate(const QString &volume);

private:
    void fillgrid();
    // A request about the vault shown (V sub with its number), then a rebuild.
    void vaultrequest(const char *sub);
    // A request about the selected row's volume whose answer is shown, then a rebuild.
    void volumerequest(const char *sub);
    QString selectedvolume() const;
    // The name of the vault shown, for messages.
    QString vaultname() const;

    tvaultctrl m_vaults;
    int m_vault = -1;
};

#pragma once
// Window 96, "Profiles / Subscriptions": the configuration profiles of one server, the objects
// associated with the chosen profile and its subscribers.

#include "core/dialogblock.h"
#include "display/jtform.h"

class QLabel;

namespace korv {
class ListBlock;
// The parameter that names an association's object type, from the first seven characters of
// the type as the server lists it ("SERVERG" before "SERVER"); empty for an unknown type.
QString assocparameter(const QString &objecttype);
void registerprofiles();
} // namespace korv

class Tprofiles_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 96;

    Tprofiles_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *hgprof = nullptr;
    korv::ListBlock *hgassoc = nullptr;
    korv::ListBlock *hgsub = nullptr;
    QLabel *assoclab = nullptr;
    QLabel *sublab = nullptr;
    QString curmgr;
    QString curprof;

    void buildcontent() override;
    // The profile row chosen: its manager and name, and the lower grids refreshed.
    void hgproflocalgridClick();
    void update_assoc();
    void update_sub();
    QString profile() const;

    void copyClick();
    void defineClick();
    void deleteClick();
    // Lock or unlock; the status line tells of it only when the server took it.
    bool lock(bool on);
    bool notify();
    bool describe(const QString &text);
    // "def profassoc" of the chosen items for kind 1..7 (administrators ... server groups).
    bool addassoc(int kind, const QString &items);
    void addClick(int kind);
    bool deleteassoc();
    bool definesubscription();
    void deletesubscriberClick();
    void deletesubscriptionClick();

private:
    // Runs cmd; on success done goes to the top bar and, with box, first to a box of its own.
    bool command(const QString &cmd, const QString &done = {}, bool box = false);
};

class Tdefprofile_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefprofile_f(QWidget *owner);
    void okbutClick() override;
};

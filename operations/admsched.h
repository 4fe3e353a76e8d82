#pragma once
// Window 109, "Administrative schedules": the administrative schedules of one server or of
// many, with the define, update and copy dialogs for both schedule styles.

#include "core/dialogblock.h"
#include "display/jtform.h"
#include "operations/schedstyle.h"

#include <QStringList>

#include <memory>

class QLabel;

namespace korv {
class ListBlock;
class SchedStylePages;

void registeradmsched();
} // namespace korv

class Tadmsched53_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 109;

    Tadmsched53_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    // Above version 5.2 the window shows the new server itself, else window 75 does.
    int alternateshow(bool pos390, int pvers) override;
    QString schedule() const;

    void copyClick();
    void defineClick();
    void deleteClick();
    void executeClick();
    // Sets the selected schedules active or inactive; the list is rebuilt once the commands
    // have ended.
    void setactive(bool active);
};

// "Define new administrative schedule" and, with update, "Administrative schedule edit".
class Tdefschedadm53_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefschedadm53_f(QWidget *owner, bool update = false);
    ~Tdefschedadm53_f() override;

    // The enhanced page is the style sent.
    bool enhanced() const;
    // The define or update command; empty (the user told) when a value was refused.
    QString buildcommand();
    void okbutClick() override;

protected:
    void filled() override;

private:
    bool m_update;
    std::unique_ptr<korv::SchedStylePages> m_style;
    QString m_descshown;
    // The update names its schedule above the pages.
    QLabel *nodelab = nullptr;
};

class Tupdschedadm53_f : public Tdefschedadm53_f
{
    Q_OBJECT

public:
    explicit Tupdschedadm53_f(QWidget *owner)
        : Tdefschedadm53_f(owner, true)
    {}
};

// "Copy an administrative schedule".
class Tadmsched_cop_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tadmsched_cop_f(QWidget *owner);
    void okbutClick() override;

protected:
    void filled() override;
};

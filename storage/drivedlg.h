#pragma once
// The drive define and update dialogs. Defining keeps the window open on request, so that the
// drives of one library are entered one after the other.

#include "core/dialogblock.h"

#include <span>

class QLabel;
class QPushButton;

namespace korv {
// The control tables of the two dialogs.
std::span<const DialogControl> defdrivecontrols();
std::span<const DialogControl> upddrivecontrols();
} // namespace korv

class Tdefdrive_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefdrive_f(QWidget *owner);

    QPushButton *saveandstaybut = nullptr;
    QLabel *statlab = nullptr;

    // Saves and keeps the window open for the next drive of the library.
    void SaveandstaybutClick();

protected:
    QString command() const override;
    void picklists() override;
};

class Tupddrive_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupddrive_f(QWidget *owner);

protected:
    QString detailquery() const override;
    QString currentselect() const override;
    QString command() const override;
    void filled() override;

private:
    // "<library> <drive>" as ISP words; empty (the user told) when refused.
    QString objects() const;
};

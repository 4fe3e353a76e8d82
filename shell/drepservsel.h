#pragma once
// "Server selection": which servers a consolidated daily-report group covers. Works on a copy
// of the group's server flags; Save hands the copy back, Cancel leaves the group as it was.

#include "display/jtform.h"

#include <array>

class QPushButton;

class Tdrepservsel_f : public Tjtform
{
    Q_OBJECT

public:
    // flags[n]: server n (0..30) of collector col is in the group.
    Tdrepservsel_f(QWidget *owner, const std::array<bool, 31> &flags, int col);

    std::array<bool, 31> flags{};
    Theadgrid_f *hg = nullptr;
    QPushButton *savebut = nullptr;
    QPushButton *cancelbut = nullptr;
    QPushButton *selallbut = nullptr;
    QPushButton *deselallbut = nullptr;
    bool saved = false;

    void Loaded();
    void selallbutClick();
    void deselallbutClick();
    // The flags from the toggle cells.
    void savebutClick();
    void cancelbutClick();

private:
    void setall(bool on);
    int m_col = -1;
};

namespace korv {
// Runs the selection modally on flags; true (flags replaced) after Save.
bool rundrepservsel(QWidget *owner, std::array<bool, 31> &flags, int col);
} // namespace korv

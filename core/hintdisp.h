#pragma once
// The help panel of the define and update dialogs: a bold red heading and, below it, a white
// scrolling area with the text of the object's detail output (fixed font, without empty lines
// and "ANS800" lines) or the help text of a control (with the "¤" markup of core/helphints.h).
// The painted area grows with the text, so long texts scroll instead of being cut off.

#include "core/helphints.h"

#include <QFrame>
#include <QString>

#include <vector>

class QLabel;
class QScrollArea;
class Thintpaint;

class Thintdisp_f : public QFrame
{
public:
    explicit Thintdisp_f(QWidget *parent = nullptr);

    QLabel *head = nullptr;
    QScrollArea *ScrollBox = nullptr;
    Thintpaint *pb = nullptr;

    QString mytxt;
    bool fixmode = false;

    // Empties the heading.
    void clear();
    // A detail text: lines empty after trimming and lines containing "ANS800" are left out,
    // and every line starts at the margin (without the blanks that align the field names).
    void disp_detail(const QString &text);
    // A help text with markup.
    void disp_option(const QString &text);

    // Pixels one wheel notch scrolls.
    static constexpr int kWheelStep = 10;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout(bool totop);
};

// Where each run of a help text goes in a panel width pixels wide.
struct HelpLayout
{
    struct Placed
    {
        korv::HelpRun run;
        QRect rect;
    };
    std::vector<Placed> runs;
    int height = 0;
};
HelpLayout layouthelp(const std::vector<korv::HelpRun> &runs, int width);

#pragma once
// Window 14, "Number of running node sessions": the sessions running at each quarter hour of
// the last fourteen days on one server, from the collector's quarter-hour samples.

#include "display/jgform.h"
#include "wire/quarterhour.h"

class Tmyline_f;
namespace korv {
class LineData;

// The running sessions of every written sample, oldest first, as the line "Sessions running".
void numsesdata(const QuarterHourBlock &block, LineData &data);
} // namespace korv

class Tnumses_f : public Tjgform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 14;
    Tnumses_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Tmyline_f *ml = nullptr;
    void buildcontent() override;
};

#include "clients/numses.h"

#include "core/request.h"
#include "display/myline.h"

#include <QVBoxLayout>

namespace korv {

void numsesdata(const QuarterHourBlock &block, LineData &data)
{
    for (int slot : block.walk())
        data.add(QStringLiteral("Sessions running"), block.time(slot), block.sessions(slot));
}

} // namespace korv

Tnumses_f::Tnumses_f(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("numses_f"));
    setWindowTitle(QStringLiteral("Number of running node sessions"));
    capsave = windowTitle();
    ml = new Tmyline_f(this);
    ml->setObjectName(QStringLiteral("ml"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(ml);
    addchart(ml, 8);
    resize(800, 450);
    Loaded();
}

void Tnumses_f::buildcontent()
{
    korv::BuildScope scope(*this);
    ml->init(true, false);
    ml->ylabel = QStringLiteral("Sessions running");
    QByteArray bytes;
    const korv::RequestResult r = mydocmd(u'X', QStringLiteral("A"), {}, {}, {},
                                          korv::Receiver::of(bytes, korv::QuarterHourBlock::kSize + 1));
    korv::QuarterHourBlock block;
    // A block that did not come whole draws nothing.
    if (r.rc == 0 && block.assign(bytes))
        korv::numsesdata(block, ml->data);
    ml->shownow();
}

#include "core/quarterhourfetch.h"

#include "core/jform.h"
#include "core/request.h"

bool fetchquarterhours(Tjform *form, korv::QuarterHourBlock &block)
{
    QByteArray bytes;
    const korv::RequestResult r = form->mydocmd(u'X', QStringLiteral("A"), {}, {}, {},
                                                korv::Receiver::of(bytes, korv::QuarterHourBlock::kSize + 1));
    if (r.rc == 0 && block.assign(bytes))
        return true;
    block = korv::QuarterHourBlock();
    return false;
}

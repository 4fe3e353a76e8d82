/*
 * Sends one raw request and turns its bytes into the caller's block.
 */
#include "core/quarterhourfetch.h"

#include "core/jform.h"
#include "core/request.h"

korv::RequestResult fetchquarterhours(Tjform *form, korv::QuarterHourBlock &block)
{
    QByteArray bytes;
    // The spare byte lets an overlong reply show its wrong size instead of being cut to a fitting
    // one.
    korv::RequestResult r = form->mydocmd(u'X', QStringLiteral("A"), {}, {}, {},
                                          korv::Receiver::of(bytes, korv::QuarterHourBlock::kSize + 1));
    if (r.rc == 0 && block.assign(bytes))
        return r;
    block = korv::QuarterHourBlock();
    if (r.rc == 0 && !r.cancelled)
        r.record(form->mytserv(), form->mytcol(), proto::kRcNoReply);
    return r;
}

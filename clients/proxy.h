#pragma once
// Window 27, "Proxy nodes": one row per target node and agent node, with grant and revoke of
// proxy authority; and the grant dialog.

#include "core/dialogblock.h"
#include "display/jtform.h"

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;
// The rows of the window from the reply (server, node, proxy agents): one row per agent of the
// comma list, each keeping its server and collector.
void proxyrows(const plat::StringGrid &reply, plat::StringGrid &out);
} // namespace korv

class Tproxy_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 27;

    Tproxy_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    void grantClick();
    void revokeClick();
};

class Tgrantproxy_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tgrantproxy_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    TButton *agentbut = nullptr;
    // Ticks agent nodes in the node selector; their names replace the agent field.
    void agentbutClick();

protected:
    void picklists() override;
};

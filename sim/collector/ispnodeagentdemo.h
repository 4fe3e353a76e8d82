#pragma once
// Demo client nodes that the simulated node agent stands in for: a Windows node, a Linux node
// (reached by FTP or SFTP), an ISP for VE
// data mover and its data center node with the file spaces of its virtual machines, all with
// the loopback address where the simulated node agent listens.

#include <QString>

namespace sim {

class IspDb;

bool genNodeAgentDemo(IspDb &db, QString *error);

} // namespace sim

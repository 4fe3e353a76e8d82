#pragma once
// Demo client nodes that the simulated node agent stands in for: a Windows node, a Linux node
// (reached by FTP or SFTP), an ISP for VE data mover and its data center node with the file
// spaces of its virtual machines, all with the loopback address where the simulated node agent
// listens.

#include <QString>

namespace sim {

class IspDb;
struct ServerFacts;

// The nodes on the demo server PROD01, where the console logs on; other servers keep the
// generated estate alone.
bool genNodeAgentDemo(IspDb &db, const ServerFacts &facts, QString *error);
// The nodes on any server (for tests).
bool addNodeAgentNodes(IspDb &db, QString *error = nullptr);

} // namespace sim

#pragma once
// The collector's answers for the settings windows and their tools: the test mail with its
// SMTP dialogue, the daily reports built on request, the SSL key database with its server
// certificates, and the file probe. Also the demo's settings and lists.

#include "dispatcher.h"

namespace sim {

class Collector;

// U/M: a test mail to the receiver in p2; the reply's first cell is the mail dialogue.
CollectorReply testMail(Collector &col, const proto::DecodedRequest &req);
// U/Q (all servers), U/S (the server of the request), U/W (consolidated): noted in the mail log.
CollectorReply buildReport(Collector &col, const proto::DecodedRequest &req);
// Y/H: key database action p2 ("2".."8") for the server named in p3.
CollectorReply keyDatabase(Collector &col, const proto::DecodedRequest &req);
// X/Z "E": one byte, 1 when the file p4 exists: selector p3 "2" the collector folder, "1" a
// server's folder (p4 = server + "\" + file).
CollectorReply fileProbe(Collector &col, const proto::DecodedRequest &req);
// Y/G: runs script p2 on the slot's server and mails its output to the receivers in p3 (noted
// in the mail log); the reply is the output, with the run's return code.
CollectorReply scriptMail(Collector &col, int slot, const proto::DecodedRequest &req);

// The key database file of the collector folder.
inline constexpr char kKeyDatabase[] = "dsmcert.kdb";

// Demo settings: mail server, daily report groups, web users, message filters, texts.
void setupSettingsDemo(Collector &col);

} // namespace sim

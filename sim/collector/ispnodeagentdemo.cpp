/*
 * Adds four demo nodes and their file spaces by cloning rows that the database already holds.
 * addNodeAgentNodes builds one SQL script for all of them and runs it in a single call at the end;
 * genNodeAgentDemo limits this to one server name. The generated nodes and file spaces must be in
 * place first, since they are the templates.
 */
#include "ispnodeagentdemo.h"

#include "ispdb.h"

namespace sim {

bool genNodeAgentDemo(IspDb &db, const ServerFacts &facts, QString *error)
{
    return facts.name != u"PROD01" || addNodeAgentNodes(db, error);
}

bool addNodeAgentNodes(IspDb &db, QString *error)
{
    struct Node
    {
        const char *name, *platform;
        QStringList filespaces;
    };
    const Node nodes[] = {
        {"WINAGENT01", "WinNT", {QStringLiteral("\\\\winagent01\\c$"), QStringLiteral("\\\\winagent01\\d$")}},
        {"LNXAGENT01", "Linux x86-64", {QStringLiteral("/"), QStringLiteral("/home")}},
        {"VEDM01", "TSM4VE", {}},
        {"DC_EAST", "TDP VMware", {QStringLiteral("\\VMFULL-web01"), QStringLiteral("\\VMFULL-db01")}},
    };
    QString sql;
    // The same column list serves the copy and the insert, which keeps values and columns in step.
    const QString nodecols = db.storedColumns(QStringLiteral("NODES"));
    const QString fscols = db.storedColumns(QStringLiteral("FILESPACES"));
    // Each node is a copy of the first client node with its own name, platform and addresses,
    // so that every column other windows read has a value.
    for (const Node &n : nodes) {
        const QString name = QLatin1String(n.name);
        // With no client node to copy, the temporary table stays empty and the insert adds
        // nothing. Dropping the table lets the next round create it again.
        sql += QStringLiteral(
                   "CREATE TEMP TABLE AGENTNODE AS SELECT %3 FROM NODES WHERE NODETYPE='CLIENT' ORDER BY "
                   "NODE_NAME LIMIT 1;"
                   "UPDATE AGENTNODE SET NODE_NAME='%1', PLATFORM_NAME='%2', TCP_NAME='localhost', "
                   "TCP_ADDRESS='127.0.0.1', CLIENT_HLA='127.0.0.1', PROXY_AGENT='', COLLOCGROUP_NAME='', "
                   "LOCKED='No', CONTACT='Node agent demo';"
                   "INSERT INTO NODES (%3) SELECT %3 FROM AGENTNODE; DROP TABLE AGENTNODE;")
                   .arg(name, QLatin1String(n.platform), nodecols);
        int id = 0;
        for (const QString &fs : n.filespaces) {
            QString lit = fs;
            // Doubled quotes keep the name inside its SQL literal. The hex name is made from the
            // unchanged fs, so "/" gives 2f.
            lit.replace(QLatin1Char('\''), QStringLiteral("''"));
            // Each arg call fills the lowest placeholders left: first %1 and %2, then %3, then %4
            // and %5.
            sql += QStringLiteral("CREATE TEMP TABLE AGENTFS AS SELECT %5 FROM FILESPACES ORDER BY NODE_NAME, "
                                  "FILESPACE_ID LIMIT 1;"
                                  "UPDATE AGENTFS SET NODE_NAME='%1', FILESPACE_NAME='%2', FILESPACE_ID=%3, "
                                  "FILESPACE_HEXNAME='%4';"
                                  "INSERT INTO FILESPACES (%5) SELECT %5 FROM AGENTFS; DROP TABLE AGENTFS;")
                       .arg(name, lit)
                       .arg(++id)
                       .arg(QString::fromLatin1(fs.toUtf8().toHex()), fscols);
        }
    }
    return db.exec(sql, error);
}

} // namespace sim

/*
 * Writes a fixed table of demo selections to the collector's Files area, one file each, and leaves
 * files that exist untouched, so running it again keeps edited sets.
 */
#include "selsets.h"

#include "collector.h"
#include "filestore.h"

namespace sim {

namespace {

struct DemoSet
{
    const char *file;
    const char *selection;
};

const DemoSet kSets[] = {
    {"All clients.nos", "A,dummy"},
    {"Standard domain.nos", "D,STANDARD"},
    {"Database nodes.nos", "E,DB"},
    {"Linux hosts.vms", "S,LNXVM01,LNXVM02"},
};

} // namespace

void writeDemoSelectionSets(Collector &collector)
{
    const FileStore store = collector.files(Area::Files);
    for (const DemoSet &s : kSets) {
        const QString name = QString::fromLatin1(s.file);
        if (!store.exists(name))
            store.write(name, QByteArray(s.selection));
    }
}

} // namespace sim

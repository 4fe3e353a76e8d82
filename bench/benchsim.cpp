#include "bench/benchsim.h"

#include "sim/collector/demo.h"
#include "sim/collector/service.h"
#include "wire/globmod.h"

#include <QDateTime>
#include <QHostAddress>

#include <cstdio>
#include <cstdlib>

namespace benchsim {

void offscreen()
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

bool start(sim::CollectorService &svc, bool demo)
{
    QString error;
    if (!svc.start(QHostAddress::LocalHost, 0, &error) ||
        (demo && !sim::setupDemo(svc.collector(), &error))) {
        fprintf(stderr, "simulated collector: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

void pointconsole(int col, quint16 port, const QString &name)
{
    colarr[col].setInuse(true);
    colarr[col].setOnline(true);
    colarr[col].setHost(u"127.0.0.1");
    colarr[col].setPort(port);
    if (!name.isEmpty())
        colarr[col].setName(name);
}

int defineserver(sim::CollectorService &svc, int col, const QString &host, const QString &name,
                 const QString &port)
{
    tservrec rec;
    rec.initnew(QDateTime::currentDateTime());
    rec.setCon(tservrec::conHost, host);
    rec.setCon(tservrec::conName, name);
    rec.setCon(tservrec::conAdmin, u"ADMIN");
    rec.setCon(tservrec::conPassword, u"admin");
    if (!port.isEmpty())
        rec.setPort(port);
    const int slot = svc.collector().addServer(rec.bytes());
    if (slot < 0) {
        fprintf(stderr, "server %s not defined\n", qPrintable(name));
        return -1;
    }
    rec.setInuse(true);
    rec.setIndex(slot);
    rec.setTsmvers(813);
    servarr.row(col)[slot] = rec;
    return slot;
}

} // namespace benchsim

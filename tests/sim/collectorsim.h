#pragma once
// Test fixture: a simulated collector in process on an ephemeral 127.0.0.1 port, with one ISP
// server "SRV1" defined the way the console defines it (a Z/C upload), and the console's own
// request routine as the client. Logs on as "admin"/"admin" unless told otherwise.

#include "wire/clock.h"
#include "wire/colrec.h"
#include "wire/exchange.h"
#include "wire/globmod.h"
#include "wire/servrec.h"
#include "sim/collector/service.h"

#include <gtest/gtest.h>

#include <QAnyStringView>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// The record of server "SRV1" as the server definition dialog builds it.
inline tservrec srv1Record()
{
    tservrec rec;
    rec.initnew(korv::clock().now());
    rec.setCon(tservrec::conHost, u"srv1.example.net");
    rec.setCon(tservrec::conName, u"SRV1");
    rec.setCon(tservrec::conAdmin, u"ADMIN");
    rec.setCon(tservrec::conPassword, u"admin");
    return rec;
}

// Makes slot 0 of the console's collector table the collector "COL1" on a loopback port.
inline void useLoopbackCollector(quint16 port)
{
    colarr[0].setInuse(true);
    colarr[0].setOnline(true);
    colarr[0].setHost(u"127.0.0.1");
    colarr[0].setPort(port);
    colarr[0].setName(u"COL1");
}

class SimCollector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        config.stateDir = dir.path();
        startService();
        defineServer();
    }

    void startService()
    {
        svc = std::make_unique<sim::CollectorService>(config);
        QString error;
        ASSERT_TRUE(svc->start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    }

    // Stops the service and starts a new one on the same state folder.
    void restart()
    {
        svc.reset();
        startService();
    }

    void defineServer()
    {
        ASSERT_EQ(upload('C', srv1Record().bytes(), -1).retcode, 0);
        slot = svc->collector().findServer(QStringLiteral("SRV1"));
        ASSERT_GE(slot, 0);
    }

    static QString server() { return QStringLiteral("SRV1"); }

    proto::Request request(QAnyStringView kind, QAnyStringView server, QAnyStringView p1,
                           QAnyStringView p2 = {}, QAnyStringView p3 = {}, QAnyStringView p4 = {},
                           QAnyStringView admin = u"admin", QAnyStringView password = u"admin") const
    {
        proto::Request r;
        const QString k = kind.toString();
        r.fields.kind = k.isEmpty() ? QChar() : k.front();
        r.fields.server = server.toString();
        r.fields.p1 = p1.toString();
        r.fields.p2 = p2.toString();
        r.fields.p3 = p3.toString();
        r.fields.p4 = p4.toString();
        r.admin = admin.toString();
        r.password.assign(password.toString());
        r.endpoint = svc->endpoint();
        r.clientvers = 95;
        r.rawCapacity = proto::kMaxReplyLen;
        return r;
    }

    proto::Reply call(QAnyStringView kind, QAnyStringView server, QAnyStringView p1,
                      QAnyStringView p2 = {}, QAnyStringView p3 = {}, QAnyStringView p4 = {},
                      QAnyStringView admin = u"admin", QAnyStringView password = u"admin") const
    {
        proto::CancelToken cancel;
        return proto::run(request(kind, server, p1, p2, p3, p4, admin, password), cancel);
    }

    // A request with a client version of the test's choosing.
    proto::Reply callVersion(QAnyStringView kind, QAnyStringView p1, int16_t clientvers) const
    {
        const proto::Request r = request(kind, server(), p1);
        proto::Frame frame = proto::frameFor(r, 7);
        frame.head.clientvers = clientvers;
        return exchangeFrame(frame, proto::replyForm(r.fields.kind));
    }

    proto::Reply upload(char sub, const QByteArray &bytes, int8_t target) const
    {
        proto::Request r;
        r.uploadSub = sub;
        r.uploadData = bytes;
        r.servnum = target;
        r.clientvers = 95;
        r.endpoint = svc->endpoint();
        proto::CancelToken cancel;
        return proto::run(r, cancel);
    }

    proto::Reply exchangeFrame(const proto::Frame &frame, proto::ReplyForm form) const
    {
        proto::CancelToken cancel;
        return proto::exchange(svc->endpoint(), frame, form, proto::kMaxReplyLen, cancel);
    }

    static tservrec tservrecOf(const proto::Reply &reply)
    {
        tservrec r;
        r.assign(reply.raw);
        return r;
    }

    QTemporaryDir dir;
    sim::CollectorConfig config;
    std::unique_ptr<sim::CollectorService> svc;
    int slot = -1;
};

} // namespace testsupport

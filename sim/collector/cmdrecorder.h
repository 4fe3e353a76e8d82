#pragma once
// A recording front for a simulated collector: it listens on 127.0.0.1, keeps every request the
// console sends exactly as it was sent (the fields after decoding, credentials left out), passes
// it on to the collector behind it and hands the reply back unchanged. The activity log of the
// simulated servers keeps commands upper-cased and unescaped; tests that must see the exact
// command text of a dialog read it here.
//
// Requests the collector behind does not answer (or that a test wants answered its own way)
// can be answered by the front itself, by key ("N/B", "C"), with a table reply.
//
//   sim::CommandRecorder rec(svc->endpoint());
//   ASSERT_TRUE(rec.start());
//   colarr[0].setPort(rec.port());   // the console talks to the front
//   ...
//   EXPECT_EQ(rec.commands().last(), "upd stg POOL1 maxsi='10G'");

#include "wire/exchange.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace sim {

struct RecordedRequest
{
    QString key;    // "C", "S", "X/B" ...
    QChar kind;     // as sent (lower case stays lower case)
    QString server;
    QString p1, p2, p3, p4;
    int rc = 0;     // the return code of the reply
};

// A reply the front gives itself.
struct LocalReply
{
    int rc = 0;
    QList<QStringList> rows;
    std::optional<QByteArray> raw = std::nullopt; // sent as it is instead of rows (a text reply)
};

class CommandRecorder
{
public:
    explicit CommandRecorder(const proto::Endpoint &collector);
    ~CommandRecorder(); // stops
    CommandRecorder(const CommandRecorder &) = delete;
    CommandRecorder &operator=(const CommandRecorder &) = delete;

    // Starts listening on 127.0.0.1 at an ephemeral port.
    bool start(QString *error = nullptr);
    void stop();
    quint16 port() const;

    // Every request served, in order.
    QList<RecordedRequest> requests() const;
    // The command texts (p1) of the C, F and M requests, in order.
    QStringList commands() const;
    void clear();

    // Requests with this key are answered by fn when it gives a reply, otherwise passed on.
    using Answer = std::function<std::optional<LocalReply>(const RecordedRequest &)>;
    void answer(const QString &key, Answer fn);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sim

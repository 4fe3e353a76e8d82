#pragma once
// Counts the soft asserts (platform/softassert.h) that fail while it lives, on any thread, and
// keeps their texts; every other message goes on to the handler that was installed before.
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>

namespace testsupport {

class SoftAssertWatch
{
public:
    SoftAssertWatch()
    {
        QMutexLocker lock(&mutex());
        previous() = qInstallMessageHandler(&SoftAssertWatch::handle);
        failed().clear();
    }
    ~SoftAssertWatch()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(previous());
    }
    SoftAssertWatch(const SoftAssertWatch &) = delete;
    SoftAssertWatch &operator=(const SoftAssertWatch &) = delete;

    // The soft asserts that failed, each as logged ("soft assert failed: <expr> at <file>:<line>").
    QStringList failures() const
    {
        QMutexLocker lock(&mutex());
        return failed();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &msg)
    {
        QtMessageHandler next = nullptr;
        {
            QMutexLocker lock(&mutex());
            if (msg.startsWith(QLatin1String("soft assert failed")))
                failed().append(msg);
            next = previous();
        }
        if (next)
            next(type, context, msg);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, msg)));
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static QStringList &failed()
    {
        static QStringList list;
        return list;
    }
};

} // namespace testsupport

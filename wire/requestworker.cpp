#include "requestworker.h"

#include "wire/trace.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace korv {
namespace {

// Threads for the exchanges of the GUI thread. A thread that finished its exchange waits for
// the next one instead of ending, so that a request does not pay for starting a thread; every
// request still gets a thread of its own at once (waits nest, so several run at once).
class WorkerPool
{
public:
    static WorkerPool &instance()
    {
        static WorkerPool *pool = new WorkerPool; // lives until the process ends
        return *pool;
    }

    void run(std::function<void()> job)
    {
        std::unique_lock lock(m_mutex);
        if (m_idle == 0) {
            lock.unlock();
            std::thread([this, job = std::move(job)]() mutable { work(std::move(job)); }).detach();
            return;
        }
        // The idle thread is taken now, not when it wakes: a second run() before then must
        // not count it again, or both jobs would queue for one thread and the second would
        // wait for the end of the first.
        --m_idle;
        m_jobs.push_back(std::move(job));
        lock.unlock();
        m_cv.notify_one();
    }

private:
    static constexpr int kMaxIdle = 4;

    void work(std::function<void()> job)
    {
        for (;;) {
            job();
            job = nullptr;
            std::unique_lock lock(m_mutex);
            if (m_idle >= kMaxIdle)
                return;
            ++m_idle;
            // Never more jobs queue than threads wait here, so each finds one.
            m_cv.wait(lock, [this] { return !m_jobs.empty(); });
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_jobs;
    int m_idle = 0; // threads waiting for a job, less the jobs queued for them
};

ExchangeFn g_exchangefn; // set by tests only, read on the thread that starts a request

} // namespace

bool onGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void setexchangefn(ExchangeFn fn)
{
    g_exchangefn = std::move(fn);
}

proto::Reply cancelledreply()
{
    proto::Reply reply;
    reply.retcode = proto::kRcNoReply;
    reply.error = QStringLiteral("cancelled");
    reply.cancelled = true;
    return reply;
}

bool ExchangeJob::release()
{
    std::lock_guard lock(m_mutex);
    m_onDone = nullptr;
    if (!m_replied)
        cancel.cancel();
    return m_replied;
}

void ExchangeJob::finish(proto::Reply r)
{
    {
        // Under the lock, so that a waiter's release() either comes first (no call) or waits
        // until the call is over.
        std::lock_guard lock(m_mutex);
        reply = std::move(r);
        m_replied = true;
        if (m_onDone)
            m_onDone();
        m_onDone = nullptr;
    }
    done.set();
}

std::shared_ptr<ExchangeJob> startexchange(const proto::Request &request, std::function<void()> onDone)
{
    auto job = std::make_shared<ExchangeJob>();
    job->request = request;
    job->m_onDone = std::move(onDone);
    WorkerPool::instance().run([job, fn = g_exchangefn ? g_exchangefn : ExchangeFn(proto::run)] {
        // A job its waiter gave up before a thread took it is not sent.
        job->finish(job->cancel.cancelled() ? cancelledreply() : fn(job->request, job->cancel));
    });
    return job;
}

proto::Reply waitexpired(int wait)
{
    proto::Reply reply;
    reply.retcode = proto::kRcWaitExpired;
    reply.error = QStringLiteral("no reply within %1 seconds").arg(wait);
    return reply;
}

proto::Reply exchangeoffgui(const PreparedRequest &req, const proto::CancelToken *stop, int wait)
{
    if (wait <= 0) {
        proto::CancelToken never;
        return proto::run(req.wire, stop ? *stop : never);
    }
    auto job = std::make_shared<ExchangeJob>();
    job->request = req.wire;
    std::thread worker([job] {
        job->reply = proto::run(job->request, job->cancel);
        job->done.set();
    });
    const bool done = clock().waitFor(job->done, wait * 1000);
    if (!done)
        job->cancel.cancel();
    worker.join();
    if (!done) {
        tracelog(QStringLiteral("wait_for_thread_limited count=0"));
        return waitexpired(wait);
    }
    return std::move(job->reply);
}

} // namespace korv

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

// Threads for the exchanges of the GUI thread. A thread that finished its exchange waits a
// while for the next one instead of ending, so that a request does not pay for starting a
// thread; every request still gets a thread of its own (waits nest, so several run at once).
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
            m_cv.wait(lock, [this] { return !m_jobs.empty(); });
            --m_idle;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_jobs;
    int m_idle = 0;
};

} // namespace

bool onGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

std::shared_ptr<ExchangeJob> startexchange(const proto::Request &request, std::function<void()> onDone)
{
    auto job = std::make_shared<ExchangeJob>();
    job->request = request;
    WorkerPool::instance().run([job, onDone = std::move(onDone)] {
        job->reply = proto::run(job->request, job->cancel);
        if (onDone)
            onDone();
        job->done.set();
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

#pragma once
// Fetching the history rings of a report: one X/D request per row, at most ten running at
// once, each ring reduced to the row's values as soon as it is in. Runs off the GUI thread;
// the caller waits, shows progress from ended() and may cancel.

#include "reports/repcompute.h"
#include "wire/fanout.h"
#include "wire/preparedrequest.h"

#include <atomic>
#include <functional>
#include <vector>

namespace korv {

class RepFetch
{
public:
    // requests[i] fetches the ring of rows[i] (ignored for page-break rows). rows and range
    // must outlive the fetch.
    RepFetch(std::vector<RepRow> &rows, const RepRange &range, std::vector<PreparedRequest> requests);
    ~RepFetch();

    // whendone runs once on the thread of the last request to end.
    void start(std::function<void()> whendone);
    // Requests not started are never sent; running ones are broken off. Rows not fetched
    // stay failed.
    void cancel();
    void join();

    int total() const { return int(m_jobs.size()); }
    int ended() const { return m_ended.load(); }

private:
    std::vector<RepRow> &m_rows;
    const RepRange &m_range;
    std::vector<PreparedRequest> m_requests;
    std::vector<size_t> m_jobs; // row index of each request
    std::atomic<int> m_ended{0};
    proto::CancelToken m_stop;
    FanOut m_engine;
};

} // namespace korv

#pragma once
// Fetching the history rings of a report: one X/D request per row through the shared ring
// fetcher (at most ten running at once, off the GUI thread), each ring then reduced to its
// row's values. The caller waits, shows progress from ended() and may cancel.

#include "reports/histkeys.h"
#include "reports/repcompute.h"
#include "wire/preparedrequest.h"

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
    RepFetch(const RepFetch &) = delete;
    RepFetch &operator=(const RepFetch &) = delete;

    // whendone runs once on the thread of the last request to end, after the rows that were
    // fetched hold their values.
    void start(std::function<void()> whendone);
    // Requests not started are never sent; running ones are broken off. Rows not fetched
    // stay failed.
    void cancel();
    void join();

    int total() const { return m_rings.total(); }
    int ended() const { return m_rings.ended(); }

private:
    static std::vector<PreparedRequest>
    pick(const std::vector<RepRow> &rows, std::vector<PreparedRequest> &requests, std::vector<size_t> &jobs);
    void reduce();

    std::vector<RepRow> &m_rows;
    const RepRange &m_range;
    std::vector<size_t> m_jobs; // row index of each request
    RingFetch m_rings;
};

} // namespace korv

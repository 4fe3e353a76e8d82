/*
 * Turns the rows of a report that are not page breaks into ring requests and writes the reduced
 * results back into those rows. The constructor marks them failed, start() runs the requests, and
 * reduce() clears the mark of a fetched row before whendone runs.
 */
#include "repfetch.h"

#include "reports/repcatalogue.h"

namespace korv {

std::vector<PreparedRequest> RepFetch::pick(const std::vector<RepRow> &rows,
                                            std::vector<PreparedRequest> &requests, std::vector<size_t> &jobs)
{
    std::vector<PreparedRequest> out;
    for (size_t i = 0; i < rows.size() && i < requests.size(); ++i)
        if (rows[i].cat != -1) {
            jobs.push_back(i);
            out.push_back(std::move(requests[i]));
        }
    return out;
}

// m_jobs must stay declared ahead of m_rings in the class, because pick fills it while m_rings is
// being constructed.
RepFetch::RepFetch(std::vector<RepRow> &rows, const RepRange &range, std::vector<PreparedRequest> requests)
    : m_rows(rows)
    , m_range(range)
    , m_rings(pick(rows, requests, m_jobs))
{
    for (size_t i : m_jobs) {
        // A row shows nothing until its own ring is in: never an earlier row's data.
        m_rows[i].failed = true;
        m_rows[i].values.assign(size_t(std::max(0, range.datacount)), -1);
    }
}

RepFetch::~RepFetch()
{
    cancel();
    join();
}

void RepFetch::start(std::function<void()> whendone)
{
    m_rings.start([this, whendone = std::move(whendone)] {
        reduce();
        if (whendone)
            whendone();
    });
}

void RepFetch::reduce()
{
    // Ring j belongs to row m_jobs[j]: with a page break at row 1, m_jobs is {0, 2} and ring 1
    // fills row 2.
    for (size_t j = 0; j < m_jobs.size(); ++j) {
        if (!m_rings.fetched(int(j)))
            continue;
        RepRow &row = m_rows[m_jobs[j]];
        row.values = repextract(m_rings.rings()[j], m_range, repcatalogue(row.cat)->averaging);
        row.failed = false;
    }
}

void RepFetch::cancel()
{
    m_rings.cancel();
}

void RepFetch::join()
{
    m_rings.join();
}

} // namespace korv

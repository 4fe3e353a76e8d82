#include "repfetch.h"

#include "reports/repcatalogue.h"
#include "wire/requestworker.h"

namespace korv {

RepFetch::RepFetch(std::vector<RepRow> &rows, const RepRange &range, std::vector<PreparedRequest> requests)
    : m_rows(rows)
    , m_range(range)
    , m_requests(std::move(requests))
{
    for (size_t i = 0; i < m_rows.size() && i < m_requests.size(); ++i)
        if (m_rows[i].cat != -1) {
            // A row shows nothing until its own ring is in: never an earlier row's data.
            m_rows[i].failed = true;
            m_rows[i].values.assign(size_t(std::max(0, range.datacount)), -1);
            m_jobs.push_back(i);
        }
}

RepFetch::~RepFetch()
{
    cancel();
    join();
}

void RepFetch::start(std::function<void()> whendone)
{
    m_engine.start(
        int(m_jobs.size()),
        [this](int j) {
            RepRow &row = m_rows[m_jobs[size_t(j)]];
            const proto::Reply reply = exchangeoffgui(m_requests[m_jobs[size_t(j)]], &m_stop, 0);
            trec365 ring;
            if (reply.retcode == 0 && ring.assign(reply.raw)) {
                row.values = repextract(ring, m_range, repcatalogue(row.cat)->averaging);
                row.failed = false;
            }
            m_ended.fetch_add(1);
        },
        std::move(whendone));
}

void RepFetch::cancel()
{
    m_stop.cancel();
    m_engine.cancel();
}

void RepFetch::join()
{
    m_engine.join();
}

} // namespace korv

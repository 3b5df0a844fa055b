#include "database/QueryCatalog.h"

#include "receivables/u_fTirsaRestIncSql.h"
#include "shell/u_dmConSql.h"

#include <stdexcept>

namespace dbtest {

std::string Query::sql() const {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

namespace {

template <size_t N>
std::vector<std::string> Lines(const std::array<const char*, N>& lines) {
    return {lines.begin(), lines.end()};
}

std::vector<Query> Build() {
    return {
        {"dmCon_dsEmitent", Lines(corvanta::dmcon_sql::kEmitent)},
        {"dmCon_dsAplicatieMob", Lines(corvanta::dmcon_sql::kAplicatieMob)},
        {"dmCon_dsAplicatieMobEmitent", Lines(corvanta::dmcon_sql::kAplicatieMobEmitent)},
        {"dmCon_dsEu", Lines(corvanta::dmcon_sql::kEu)},
        {"fTirsaRestInc_dsPartRestInc", Lines(corvanta::restinc_sql::kPartners)},
        {"fTirsaRestInc_dsRestDeIncasat", Lines(corvanta::restinc_sql::kInvoices)},
        {"fTirsaRestInc_PgSQLUpdDataInstiintare", Lines(corvanta::restinc_sql::kStampNotice)},
    };
}

}  // namespace

const Query& CatalogQuery(const std::string& id) {
    static const std::vector<Query> catalog = Build();
    for (const auto& q : catalog)
        if (q.id == id) return q;
    throw std::logic_error("no query " + id);
}

}  // namespace dbtest

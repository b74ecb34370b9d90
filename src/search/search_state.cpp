#include "search/search_state.h"

Score last_result = 0;
uint64_t node_count = 0;
bool abort_search = false;
SearchLimits limits;
ReportHook report_hook = nullptr;

void report(SearchEvent event, const SearchReport& r) {
    if (report_hook) report_hook(event, r);
}

// A list report of the kind the record windows print: page header, title, ruled columns,
// summary and a page footer with the page count, over rows "R1", "R2", ….
#pragma once

#include <memory>

#include "platform/report/Report.h"

namespace sample {

// Geometry on A4 with 10 mm margins: 33 detail rows fit on the first page, 36 on the others.
constexpr int FirstPageRows = 33;
constexpr int OtherPageRows = 36;

struct Report {
    explicit Report(int rows, int minimumRows = 0);
    std::unique_ptr<report::TableRows> rows;
    std::unique_ptr<report::ListReport> list;
};

} // namespace sample

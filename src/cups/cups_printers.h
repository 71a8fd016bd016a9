#pragma once
#include <cstdio>

namespace cdinsert::cups {

// `cdinsert --printers`: the CUPS destinations, one a line, with their
// state, which one is the default, and the CDINSERT_PRINTER values that
// print on each (the routes routesFor gives it). Returns the exit status:
// 0, or 1 (with one line on `errors`) when the scheduler cannot be asked.
int listCupsPrinters(std::FILE* out, std::FILE* errors);

}  // namespace cdinsert::cups

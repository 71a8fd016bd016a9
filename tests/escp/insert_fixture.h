#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cdinsert::test {

// The bytes a printer receives for one insert: the set-up codes (ESC x 1 when
// nlq, then ESC G), then the 41 lines of the box with its cut and fold marks,
// the title strip at top and bottom and the 29 front-panel rows.
std::string insertStream(bool nlq, std::string_view title,
                         const std::vector<std::string>& coverLines);

}  // namespace cdinsert::test

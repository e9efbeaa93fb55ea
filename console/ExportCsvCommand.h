#pragma once
// `flightdesk --export-csv IN.nvlog OUT.csv`: the export without a window, and
// without Qt at all, so it runs where there is no display (a server, CI, ssh).
#include <iosfwd>
#include <string>

namespace console {

// Exports the recording IN to the CSV file OUT and returns the exit code: 0
// when the CSV was written (also from a recording cut off at its end, which is
// said), 1 when IN is no readable recording or OUT cannot be written. Every
// message, the summary included, goes to `messages` (standard error), so that
// standard output stays free for a script.
int ExportCsvCommand(const std::string& in, const std::string& out);
int ExportCsvCommand(const std::string& in, const std::string& out, std::ostream& messages);

} // namespace console

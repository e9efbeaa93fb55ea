/*
 * Runs the CSV export from the command line, turning its result or its error into messages and an
 * exit code.
 */
#include "ExportCsvCommand.h"

#include "TelemetryCsv.h"

#include <exception>
#include <iostream>

namespace console {

// Messages go to standard error by default.
int ExportCsvCommand(const std::string& in, const std::string& out) { return ExportCsvCommand(in, out, std::cerr); }

int ExportCsvCommand(const std::string& in, const std::string& out, std::ostream& messages)
{
    try {
        const CsvExportResult result = ExportTelemetryCsvFile(in, out);
        // A cut-off recording still gives exit code 0; the note comes before the summary.
        if (result.cutOff)
            messages << "flightdesk: " << in
                     << " ends inside a record (the recording was cut off); exported up to its last whole record.\n";
        messages << "flightdesk: exported " << result.frames << " frames from " << in << " to " << out << ".\n";
        return 0;
    } catch (const std::exception& error) {
        messages << "flightdesk: " << error.what() << "\n";
        return 1;
    }
}

} // namespace console

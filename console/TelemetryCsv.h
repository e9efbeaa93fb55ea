#pragma once
// Telemetry as a table: one CSV row per decoded frame, for spreadsheets and
// scripts. The columns are fixed — every quantity of the thirteen frame types,
// units in the names — so every file has the same header and a frame leaves
// empty the cells it does not carry. Values are written as the window shows
// them (the same decoder, the same decimals per quantity) but always with '.'
// as the decimal point and ',' between cells, whatever the locale.
//
//     time_s,frame_type,roll_deg,pitch_deg,yaw_deg,gyro_x,...
//     0.010,0xA0,12.50,-3.25,180.00,,,...
#include "RecordingReader.h"
#include "Telemetry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace console {

// The column names of the header, in order.
std::span<const std::string_view> TelemetryCsvColumns();

// Builds the CSV text: the header line first, then a row per AddRow.
class TelemetryCsv {
public:
    TelemetryCsv();

    // `timeUs` is the time of the read that completed the frame, since the
    // recording's start; it is written in seconds with three decimals.
    void AddRow(std::uint64_t timeUs, const protocol::Telemetry& telemetry);

    // The text not yet taken; the caller may take it (clear it) at any time.
    std::string& text() { return text_; }

private:
    std::string text_;
};

struct CsvExportResult {
    std::uint64_t frames = 0;
    bool cutOff = false; // the recording ended inside a record: exported up to its last whole one
};

// Every frame of the recording, found by one decoder over all its data records
// in order, as the live link finds them, each row handed to `write` in pieces.
// Throws recording::RecordingError when the recording turns out damaged.
CsvExportResult ExportTelemetryCsv(recording::RecordingReader& reader,
                                   const std::function<void(std::string_view)>& write);

// File to file. Throws recording::RecordingError for a foreign or damaged
// recording and std::runtime_error when the CSV cannot be written (or would
// replace the recording); either way no partial CSV is left behind and a file
// that was there before stays as it was.
CsvExportResult ExportTelemetryCsvFile(const std::filesystem::path& recordingFile,
                                       const std::filesystem::path& csvFile);

} // namespace console

/*
 * Turns decoded telemetry frames into CSV rows of fixed layout and streams a whole recording into
 * a CSV file. Each row holds the time, the frame type and one block of cells per frame type.
 * AddRow pads with commas around the block of the frame's own type, which it finds through
 * kBlockStarts, and Cells fills that block. ExportTelemetryCsv runs one decoder over the
 * recording's data records, adds a row per frame and passes the growing text to a writer in
 * chunks. ExportTelemetryCsvFile points that writer at a CsvFile, which replaces the destination
 * only once the whole table is written.
 */
#include "TelemetryCsv.h"

#include "NumberFormat.h"
#include "SettingChoices.h"
#include "TelemetryDecoder.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <variant>

namespace console {
namespace {

// The columns each frame type fills, in frame type order (0xA0 first).
constexpr std::array<std::string_view, 46> kColumns{
    "time_s", "frame_type",
    "roll_deg", "pitch_deg", "yaw_deg",                            // 0xA0
    "gyro_x", "gyro_y", "gyro_z",                                  // 0xA1
    "ch1_us", "ch2_us", "ch3_us",                                  // 0xA2
    "ch4_us", "ch5_us", "ch6_us",                                  // 0xA3
    "gyro_gain", "airframe", "version", "aux_gain",                // 0xA4
    "battery_v", "azimuth", "heading_deg",                         // 0xA5
    "altitude_cm", "alt_vel_cm_s", "alt_gain",                     // 0xA6
    "latitude_deg", "longitude_deg", "hac",                        // 0xA7
    "mag_x", "mag_y", "mag_z",                                     // 0xA8
    "acc_x", "acc_y", "acc_z",                                     // 0xA9
    "receiver_type", "low_voltage_v", "motor1", "motor2",          // 0xAA
    "range_limit_m", "height_limit_m", "armed_speed",              // 0xAB
    "motor3", "motor4", "motor5", "motor6", "motor7", "motor8",    // 0xAC
};
// Cells per frame type, indexed by the Telemetry variant's alternative index. Each count must
// equal the number of cells the matching Cells overload writes, or every later cell of the row
// lands in the wrong column.
constexpr std::array<std::size_t, 13> kColumnsPerType{3, 3, 3, 3, 4, 3, 3, 3, 3, 3, 4, 3, 6};
constexpr std::size_t kLeadingColumns = 2;

// The first column of each frame type's block, after time_s and frame_type: {2, 5, 8, 11, 14, 18,
// 21, 24, 27, 30, 33, 37, 40}. It is computed at compile time, so the layout follows
// kColumnsPerType.
constexpr std::array<std::size_t, 13> BlockStarts()
{
    std::array<std::size_t, 13> starts{};
    std::size_t at = kLeadingColumns;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        starts[i] = at;
        at += kColumnsPerType[i];
    }
    return starts;
}
constexpr std::array<std::size_t, 13> kBlockStarts = BlockStarts();
// The blocks must cover the header exactly: the last block starts at 40 and holds 6 cells, 46 in
// all.
static_assert(kBlockStarts.back() + kColumnsPerType.back() == kColumns.size());

constexpr char kPoint = '.';

// Appends one frame's cells, each after its comma, in its block's column order.
// The formats per quantity are the window's.
class Cells {
public:
    explicit Cells(std::string& out) : out_(out) {}

    void operator()(const protocol::AttitudeTelemetry& t) { Fixed(t.roll, 2); Fixed(t.pitch, 2); Fixed(t.yaw, 2); }
    void operator()(const protocol::GyroTelemetry& t) { Fixed(t.gyroX, 2); Fixed(t.gyroY, 2); Fixed(t.gyroZ, 2); }
    void operator()(const protocol::Channels1To3Telemetry& t) { Integer(t.ch1); Integer(t.ch2); Integer(t.ch3); }
    void operator()(const protocol::Channels4To6Telemetry& t) { Integer(t.ch4); Integer(t.ch5); Integer(t.ch6); }
    void operator()(const protocol::GainsTelemetry& t)
    {
        Fixed(t.gyroGain, 2);
        Choice(t.airframe, protocol::kAirframeNames);
        Fixed(t.version, 1);
        Fixed(t.auxGain, 2);
    }
    void operator()(const protocol::BatteryHeadingTelemetry& t)
    {
        General(t.battery);
        General(t.azimuth);
        General(t.heading);
    }
    void operator()(const protocol::AltitudeTelemetry& t)
    {
        General(t.altitude);
        General(t.altVel);
        General(t.altGain);
    }
    void operator()(const protocol::PositionTelemetry& t)
    {
        Fixed(t.latitude, 4);
        Fixed(t.longitude, 4);
        General(t.hac);
    }
    void operator()(const protocol::MagnetometerTelemetry& t) { Fixed(t.mx, 2); Fixed(t.my, 2); Fixed(t.mz, 2); }
    void operator()(const protocol::AccelerometerTelemetry& t) { Fixed(t.ax, 2); Fixed(t.ay, 2); Fixed(t.az, 2); }
    void operator()(const protocol::ReceiverTelemetry& t)
    {
        Choice(t.receiverType, protocol::kReceiverTypeNames);
        General(t.lowVoltage);
        Fixed(t.m1, 2);
        Fixed(t.m2, 2);
    }
    void operator()(const protocol::LimitsTelemetry& t)
    {
        Integer(t.rangeLimit);
        Integer(t.heightLimit);
        Choice(t.armedSpeed, protocol::kArmedSpeedNames);
    }
    void operator()(const protocol::MotorsTelemetry& t)
    {
        // Writes one cell per element of motors, and kColumnsPerType reserves six for this type.
        for (const double motor : t.motors)
            Fixed(motor, 2);
    }

private:
    void Cell(std::string_view text)
    {
        out_ += ',';
        out_ += text;
    }
    // kPoint is passed as the decimal point, so no number carries a locale's comma that would
    // split a cell.
    void Fixed(double value, int decimals) { Cell(platform::FormatFixed(value, decimals, kPoint)); }
    void General(double value) { Cell(platform::FormatGeneral(value, kPoint)); }
    void Integer(std::int64_t value) { Cell(platform::FormatInteger(value)); }
    // A choice the window would leave as it was (an index past the list) is empty.
    template <std::size_t N>
    void Choice(const std::optional<int>& index, const std::array<std::string_view, N>& names)
    {
        // An absent or out-of-range index still writes a cell, an empty one, so the column count
        // stays right. A negative index is rejected before it can index names.
        Cell(index && *index >= 0 && *index < int(N) ? names[*index] : std::string_view());
    }

    std::string& out_;
};

void AppendSeconds(std::string& out, std::uint64_t timeUs)
{
    // Rounds to the nearest millisecond before splitting, so a carry lands in the whole seconds:
    // 1,999,600 µs gives 2000 ms and "2.000", and 10,499 µs gives 10 ms and "0.010".
    const std::uint64_t ms = (timeUs + 500) / 1000;
    out += platform::FormatInteger(static_cast<std::int64_t>(ms / 1000));
    const auto fraction = static_cast<unsigned>(ms % 1000);
    out += kPoint;
    // The three fraction digits are written by hand so they keep their leading zeros: 7 ms gives
    // ".007".
    out += static_cast<char>('0' + fraction / 100);
    out += static_cast<char>('0' + fraction / 10 % 10);
    out += static_cast<char>('0' + fraction % 10);
}

void AppendType(std::string& out, std::uint8_t type)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    out += "0x";
    out += kHex[type >> 4];
    out += kHex[type & 0xF];
}

// The CSV is written beside its destination and renamed over it only when
// whole, so a failed export neither leaves half a table nor destroys a table
// that was there before.
class CsvFile {
public:
    // Writes to "<destination>.partial" in binary mode. If fopen fails, Fail throws, and the
    // destructor does not run because construction did not complete.
    explicit CsvFile(const std::filesystem::path& path)
        : path_(path), partial_(path.string() + ".partial"), file_(std::fopen(partial_.string().c_str(), "wb"))
    {
        if (!file_)
            Fail();
    }
    // Without a successful Finish, the partial file is closed and deleted and any error is
    // ignored, so an exception anywhere during the export leaves the destination untouched.
    ~CsvFile()
    {
        if (file_)
            std::fclose(file_);
        if (!finished_) {
            std::error_code ignored;
            std::filesystem::remove(partial_, ignored);
        }
    }

    void Write(std::string_view text)
    {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
            Fail();
    }

    void Finish()
    {
        // Closing flushes buffered rows, so a failed close counts as a failed write. file_ is
        // cleared before the check so the destructor does not close it a second time.
        const int result = std::fclose(file_);
        file_ = nullptr;
        if (result != 0)
            Fail();
        std::error_code error;
        // The rename runs only on a whole, closed file. If it fails, finished_ stays false and the
        // destructor removes the partial file.
        std::filesystem::rename(partial_, path_, error);
        if (error)
            throw std::runtime_error("Cannot write " + path_.string() + ": " + error.message() + ".");
        finished_ = true;
    }

private:
    [[noreturn]] void Fail()
    {
        throw std::runtime_error("Cannot write " + path_.string() + ": " + std::generic_category().message(errno) + ".");
    }

    std::filesystem::path path_;
    std::filesystem::path partial_;
    std::FILE* file_;
    bool finished_ = false;
};

} // namespace

std::span<const std::string_view> TelemetryCsvColumns() { return kColumns; }

// The header is the first line of text_, so it goes out with the first chunk an export writes.
TelemetryCsv::TelemetryCsv()
{
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (i > 0)
            text_ += ',';
        text_ += kColumns[i];
    }
    text_ += '\n';
}

void TelemetryCsv::AddRow(std::uint64_t timeUs, const protocol::Telemetry& telemetry)
{
    const std::size_t type = telemetry.index();
    AppendSeconds(text_, timeUs);
    text_ += ',';
    AppendType(text_, protocol::TelemetryTypeOf(telemetry));
    // Writes the empty cells before the frame's block. For a GyroTelemetry (index 1) the block
    // starts at 5: three commas leave roll, pitch and yaw empty, Cells writes three cells each
    // after a comma, and 46 − 5 − 3 = 38 commas close the row.
    text_.append(kBlockStarts[type] - kLeadingColumns, ',');
    std::visit(Cells(text_), telemetry);
    text_.append(kColumns.size() - kBlockStarts[type] - kColumnsPerType[type], ',');
    text_ += '\n';
}

CsvExportResult ExportTelemetryCsv(recording::RecordingReader& reader,
                                   const std::function<void(std::string_view)>& write)
{
    // Text is handed to write once it reaches 256 KiB, which bounds memory on long recordings; one
    // record can push it somewhat past that size.
    constexpr std::size_t kChunk = 256 * 1024;
    CsvExportResult result;
    TelemetryCsv csv;
    protocol::TelemetryDecoder decoder;
    recording::Record record;
    // Only Data records reach the decoder, so event records produce no rows. One decoder spans all
    // records, so a frame split across two reads is still found.
    while (reader.Next(record)) {
        if (record.kind != recording::EventKind::Data)
            continue;
        decoder.push(std::span<const std::uint8_t>(record.bytes), [&](const protocol::Telemetry& telemetry) {
            // Uses the time of the record whose bytes completed the frame, so several frames
            // completed by one read share a time.
            csv.AddRow(record.timeUs, telemetry);
            ++result.frames;
        });
        if (csv.text().size() >= kChunk) {
            write(csv.text());
            csv.text().clear();
        }
    }
    // For a recording without frames this writes the header alone; right after a chunk was flushed
    // it may be empty.
    write(csv.text());
    csv.text().clear();
    result.cutOff = reader.cutOff();
    return result;
}

CsvExportResult ExportTelemetryCsvFile(const std::filesystem::path& recordingFile,
                                       const std::filesystem::path& csvFile)
{
    // The reader opens first, so a foreign or damaged recording throws before any CSV file is
    // created.
    recording::RecordingReader reader(recordingFile);
    std::error_code ignored;
    // On error, such as a CSV path that does not exist yet, equivalent returns false and the
    // export goes on.
    if (std::filesystem::equivalent(recordingFile, csvFile, ignored))
        throw std::runtime_error("Will not write the CSV over the recording " + recordingFile.string() + ".");
    CsvFile out(csvFile);
    // An exception from the reader or from Write unwinds through out, whose destructor deletes the
    // partial file.
    const CsvExportResult result = ExportTelemetryCsv(reader, [&out](std::string_view text) { out.Write(text); });
    out.Finish();
    return result;
}

} // namespace console

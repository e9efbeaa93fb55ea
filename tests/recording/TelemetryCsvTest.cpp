// Recorded telemetry as CSV: one row per frame the console would have shown,
// each quantity in its own column in the window's format, '.' and ',' whatever
// the user's locale; and a whole recording exported file to file.
#include "RecordingFiles.h"
#include "RecordingWriter.h"
#include "TelemetryCodec.h"
#include "TelemetryCsv.h"
#include "ExportCsvCommand.h"

#include "ControllerSettings.h"
#include "FlightModel.h"
#include "SettingChoices.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

using namespace recording;
using namespace recordingtest;

namespace {

using Row = std::map<std::string, std::string>;

// Splits text into lines. A final newline yields no empty last line, so a header plus n rows gives
// n + 1 lines.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Splits at every comma: n commas give n + 1 cells, and adjacent commas give the empty cells that
// unused quantities leave. Quoting is not handled, so cells are taken to hold no commas.
std::vector<std::string> SplitCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        cells.push_back(line.substr(start, comma - start));
    cells.push_back(line.substr(start));
    return cells;
}

// A data row by column name; fails when it has more or fewer cells than columns.
Row ParseRow(const std::string& line)
{
    // The column list fixes the order in which cells are named.
    const auto columns = console::TelemetryCsvColumns();
    const auto cells = SplitCells(line);
    EXPECT_EQ(cells.size(), columns.size()) << line;
    Row row;
    // The loop stops at the shorter list, so a row of the wrong width, already reported above,
    // does not read out of range.
    for (std::size_t i = 0; i < std::min(cells.size(), columns.size()); ++i)
        row[std::string(columns[i])] = cells[i];
    return row;
}

// A frame of the given type with its first three 16-bit words set.
protocol::TelemetryFrame Words(std::uint8_t type, std::uint16_t w0, std::uint16_t w1, std::uint16_t w2)
{
    auto frame = protocol::TelemetryFrame::OfType(type);
    frame.setWord(0, w0);
    frame.setWord(1, w1);
    frame.setWord(2, w2);
    return frame;
}

// A frame of the given type with its six payload bytes set.
protocol::TelemetryFrame Payload(std::uint8_t type, std::array<std::uint8_t, 6> payload)
{
    auto frame = protocol::TelemetryFrame::OfType(type);
    for (std::size_t i = 0; i < payload.size(); ++i)
        frame.setPayload(i, payload[i]);
    return frame;
}

TEST(TelemetryCsv, TheHeaderNamesEveryQuantityWithItsUnit)
{
    // A new TelemetryCsv already holds the header line; the other tests clear it to see a single
    // row.
    console::TelemetryCsv csv;
    EXPECT_EQ(csv.text(),
              "time_s,frame_type,roll_deg,pitch_deg,yaw_deg,gyro_x,gyro_y,gyro_z,ch1_us,ch2_us,ch3_us,"
              "ch4_us,ch5_us,ch6_us,gyro_gain,airframe,version,aux_gain,battery_v,azimuth,heading_deg,"
              "altitude_cm,alt_vel_cm_s,alt_gain,latitude_deg,longitude_deg,hac,mag_x,mag_y,mag_z,"
              "acc_x,acc_y,acc_z,receiver_type,low_voltage_v,motor1,motor2,range_limit_m,height_limit_m,"
              "armed_speed,motor3,motor4,motor5,motor6,motor7,motor8\n");
}

struct CsvCase {
    const char* name;
    protocol::TelemetryFrame frame;
    // Cells a case leaves out must be empty in the row; the test checks every column, not only the
    // listed ones.
    Row cells; // the cells this frame fills; every other quantity cell stays empty
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

// The expected cells show the window's formats: most quantities have two fixed decimals, position
// has four, and battery, azimuth and altitude gain use a general format ("12.6", "12", "0.01").
// The cases named LeftEmpty show that a choice outside its list leaves its cell empty rather than
// printing a number.
const CsvCase kCases[] = {
    {"AttitudeUnclampedAndAtTheOffset", Words(0xA0, 65535, 18000, 0),
     {{"frame_type", "0xA0"}, {"roll_deg", "475.35"}, {"pitch_deg", "0.00"}, {"yaw_deg", "-180.00"}}},
    {"Gyro", Words(0xA1, 30000, 0, 30001),
     {{"frame_type", "0xA1"}, {"gyro_x", "0.00"}, {"gyro_y", "-300.00"}, {"gyro_z", "0.01"}}},
    {"ChannelsOneToThree", Words(0xA2, 18000, 11, 24000),
     {{"frame_type", "0xA2"}, {"ch1_us", "1500"}, {"ch2_us", "0"}, {"ch3_us", "2000"}}},
    {"ChannelsFourToSix", Words(0xA3, 12000, 16212, 20412),
     {{"frame_type", "0xA3"}, {"ch4_us", "1000"}, {"ch5_us", "1351"}, {"ch6_us", "1701"}}},
    {"GainsVersionAndAirframe", Payload(0xA4, {0x40, 0x06, 1, 12, 68, 0}),
     {{"frame_type", "0xA4"}, {"gyro_gain", "16.00"}, {"airframe", "X4"}, {"version", "1.2"}, {"aux_gain", "6.80"}}},
    {"AirframeOutOfListLeftEmpty", Payload(0xA4, {0, 0, 8, 10, 0, 0}),
     {{"frame_type", "0xA4"}, {"gyro_gain", "0.00"}, {"version", "1.0"}, {"aux_gain", "0.00"}}},
    {"BatteryInGeneralFormat", Words(0xA5, 126, 4500, 35999),
     {{"frame_type", "0xA5"}, {"battery_v", "12.6"}, {"azimuth", "45"}, {"heading_deg", "359.99"}}},
    {"WholeBatteryWithoutDecimals", Words(0xA5, 120, 1, 0),
     {{"frame_type", "0xA5"}, {"battery_v", "12"}, {"azimuth", "0.01"}, {"heading_deg", "0"}}},
    {"AltitudeAtTheBottom", Words(0xA6, 0, 32769, 1250),
     {{"frame_type", "0xA6"}, {"altitude_cm", "-32768"}, {"alt_vel_cm_s", "1"}, {"alt_gain", "12.5"}}},
    {"PositionInFourDecimals", Words(0xA7, 13512, 1, 12),
     {{"frame_type", "0xA7"}, {"latitude_deg", "45.1200"}, {"longitude_deg", "-179.9900"}, {"hac", "12"}}},
    {"Magnetometer", Words(0xA8, 100, 0, 250),
     {{"frame_type", "0xA8"}, {"mag_x", "0.00"}, {"mag_y", "-1.00"}, {"mag_z", "1.50"}}},
    {"Accelerometer", Words(0xA9, 1000, 0, 1981),
     {{"frame_type", "0xA9"}, {"acc_x", "0.00"}, {"acc_y", "-10.00"}, {"acc_z", "9.81"}}},
    {"ReceiverAndMotorsOneTwo", Payload(0xAA, {0xEE, 2, 108, 0, 255, 1}),
     {{"frame_type", "0xAA"}, {"receiver_type", "PPM"}, {"low_voltage_v", "10.8"}, {"motor1", "100.78"}, {"motor2", "0.40"}}},
    {"ReceiverTypeOutOfListLeftEmpty", Payload(0xAA, {0, 3, 30, 0, 0, 0}),
     {{"frame_type", "0xAA"}, {"low_voltage_v", "3"}, {"motor1", "0.00"}, {"motor2", "0.00"}}},
    {"LimitsAndArmedSpeed", Words(0xAB, 1000, 500, 1),
     {{"frame_type", "0xAB"}, {"range_limit_m", "1000"}, {"height_limit_m", "500"}, {"armed_speed", "Low"}}},
    {"ArmedSpeedOutOfListLeftEmpty", Words(0xAB, 0, 65535, 3),
     {{"frame_type", "0xAB"}, {"range_limit_m", "0"}, {"height_limit_m", "65535"}}},
    {"MotorsThreeToEight", Payload(0xAC, {255, 0, 1, 2, 100, 254}),
     {{"frame_type", "0xAC"}, {"motor3", "100.78"}, {"motor4", "0.00"}, {"motor5", "0.40"}, {"motor6", "0.79"},
      {"motor7", "39.52"}, {"motor8", "100.38"}}},
};

class CsvRow : public ::testing::TestWithParam<CsvCase> {
protected:
    // Resets both the Qt default locale and the C locale, so the German locale set by the test
    // does not reach later tests.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
    }
};

TEST_P(CsvRow, HoldsTheFramesQuantitiesAsTheWindowShowsThemAndNothingElse)
{
    // A German user: the window would write decimal commas; the CSV does not.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // If this C locale is not installed, setlocale leaves the locale unchanged and the test still
    // checks the Qt side.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    console::TelemetryCsv csv;
    // Clearing drops the header, so the text holds only the row added next.
    csv.text().clear();
    // 1 234 567 µs is 1.234567 s, which rounds to the millisecond as "1.235".
    csv.AddRow(1'234'567, *protocol::DecodeTelemetry(GetParam().frame));
    ASSERT_EQ(csv.text().back(), '\n');
    // The trailing newline is stripped before the row is split.
    const Row row = ParseRow(csv.text().substr(0, csv.text().size() - 1));
    EXPECT_EQ(row.at("time_s"), "1.235");
    // Going over every column of the row means any cell filled but not listed in the case fails as
    // non-empty.
    for (const auto& [column, cell] : row) {
        if (column == "time_s")
            continue;
        const auto expected = GetParam().cells.find(column);
        EXPECT_EQ(cell, expected == GetParam().cells.end() ? "" : expected->second) << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, CsvRow, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TelemetryCsv, TimesAreSecondsSinceTheStartToTheNearestMillisecond)
{
    // 499 µs rounds down and 500 µs rounds up to the next millisecond; 999 999 µs carries to
    // "1.000"; 3 600 000 000 µs must print with no exponent or digit grouping.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0.000"}, {499, "0.000"}, {500, "0.001"}, {10'000, "0.010"}, {999'999, "1.000"},
        {61'250'400, "61.250"}, {3'600'000'000, "3600.000"},
    };
    for (const auto& [timeUs, text] : cases) {
        console::TelemetryCsv csv;
        csv.text().clear();
        // A default attitude frame is enough, since only the time cell is checked.
        csv.AddRow(timeUs, protocol::AttitudeTelemetry{});
        EXPECT_EQ(SplitCells(csv.text())[0], text) << timeUs;
    }
}

// Simulated flight at the line rate, cut into reads of any size with line noise
// between some frames: what the CSV says is what the frames sent said.
class CsvOfARecording : public ::testing::Test {
protected:
    struct Sent {
        protocol::TelemetryFrame frame;
        std::uint64_t readTimeUs; // of the read that brought the frame's last byte
    };

    // Encodes a run of simulated frames into one byte stream, with noise after every seventeenth
    // frame. The stream is then cut into reads of 1 to 130 bytes, 10 ms apart. Each sent frame
    // gets the time of the read that brought its last byte. With cutLastRead, the final read is
    // broken.
    void RecordFlight(int frames, bool cutLastRead = false)
    {
        const sim::FlightModel model;
        const auto settings = sim::ControllerSettings().echo();
        std::vector<std::uint8_t> stream;
        std::vector<std::size_t> frameEnds;
        // A fixed seed makes the read sizes the same on every run.
        std::mt19937 random(14);
        for (int i = 0; i < frames; ++i) {
            const auto frame = protocol::EncodeTelemetry(model.sample(std::size_t(i) % 13, i / 1280.0, settings));
            stream.insert(stream.end(), frame.bytes.begin(), frame.bytes.end());
            frameEnds.push_back(stream.size());
            sent.push_back({frame, 0});
            // Noise goes in after the frame's end has been recorded, so it belongs to no frame and
            // only adds bytes to a later read.
            if (i % 17 == 16)
                stream.insert(stream.end(), {0x55, 0x12, 0xBB, 0x00}); // noise that completes no frame
        }
        RecordingBytes file;
        file.event(0, EventKind::Connected, "/dev/ttyUSB0");
        std::size_t frame = 0;
        std::uint64_t time = 0;
        for (std::size_t at = 0; at < stream.size();) {
            // The size is capped at what remains, so the last read ends exactly at the end of the
            // stream.
            const std::size_t size = std::min<std::size_t>(1 + random() % 130, stream.size() - at);
            time += 10'000;
            file.data(time, {stream.begin() + at, stream.begin() + at + size});
            at += size;
            // A frame takes the time of the read that completes it. Example: with reads ending at
            // bytes 130 and 250, a frame ending at byte 200 gets the second read's time. Several
            // frames can share one read.
            while (frame < frameEnds.size() && frameEnds[frame] <= at)
                sent[frame++].readTimeUs = time;
        }
        // Removing one byte breaks the last data record, so every frame completed only by that
        // read is dropped from sent.
        if (cutLastRead) {
            file.bytes.resize(file.bytes.size() - 1);
            while (!sent.empty() && sent.back().readTimeUs == time)
                sent.pop_back();
        }
        WriteFile(recordingPath, file.bytes);
    }

    // dir is declared before the paths, so it exists when they are formed from it.
    TempDir dir;
    std::filesystem::path recordingPath = dir / "flight.nvlog";
    std::filesystem::path csvPath = dir / "flight.csv";
    std::vector<Sent> sent;
};

// How far a cell may be from the quantity: half a unit of its last decimal.
double Tolerance(const std::string& cell)
{
    // Example: "12.50" has two digits after the point, giving 0.005 plus 1e-9. A cell with no
    // point, including an empty one, must match to within 1e-9. The 1e-9 absorbs binary rounding.
    const auto point = cell.find('.');
    return point == std::string::npos ? 1e-9 : 0.5 * std::pow(10.0, -double(cell.size() - point - 1)) + 1e-9;
}

// The numbers of a frame's quantities in column order (a choice as its index,
// -1 when out of its list).
std::vector<double> Numbers(const protocol::Telemetry& t)
{
    // Each branch lists its quantities in the order of the frame's CSV columns. The final else
    // takes any other alternative by its motors member.
    return std::visit(
        [](const auto& q) -> std::vector<double> {
            using T = std::decay_t<decltype(q)>;
            if constexpr (std::is_same_v<T, protocol::AttitudeTelemetry>) return {q.roll, q.pitch, q.yaw};
            else if constexpr (std::is_same_v<T, protocol::GyroTelemetry>) return {q.gyroX, q.gyroY, q.gyroZ};
            else if constexpr (std::is_same_v<T, protocol::Channels1To3Telemetry>) return {double(q.ch1), double(q.ch2), double(q.ch3)};
            else if constexpr (std::is_same_v<T, protocol::Channels4To6Telemetry>) return {double(q.ch4), double(q.ch5), double(q.ch6)};
            else if constexpr (std::is_same_v<T, protocol::GainsTelemetry>) return {q.gyroGain, double(q.airframe.value_or(-1)), q.version, q.auxGain};
            else if constexpr (std::is_same_v<T, protocol::BatteryHeadingTelemetry>) return {q.battery, q.azimuth, q.heading};
            else if constexpr (std::is_same_v<T, protocol::AltitudeTelemetry>) return {double(q.altitude), double(q.altVel), q.altGain};
            else if constexpr (std::is_same_v<T, protocol::PositionTelemetry>) return {q.latitude, q.longitude, double(q.hac)};
            else if constexpr (std::is_same_v<T, protocol::MagnetometerTelemetry>) return {q.mx, q.my, q.mz};
            else if constexpr (std::is_same_v<T, protocol::AccelerometerTelemetry>) return {q.ax, q.ay, q.az};
            else if constexpr (std::is_same_v<T, protocol::ReceiverTelemetry>) return {double(q.receiverType.value_or(-1)), q.lowVoltage, q.m1, q.m2};
            else if constexpr (std::is_same_v<T, protocol::LimitsTelemetry>) return {double(q.rangeLimit), double(q.heightLimit), double(q.armedSpeed.value_or(-1))};
            else return {q.motors.begin(), q.motors.end()};
        },
        t);
}

// A cell as a number: a choice's name as its index, an empty cell as -1.
double CellNumber(const std::string& cell)
{
    // A miss gives -2, which collides neither with a list index nor with the -1 used for an empty
    // cell.
    const auto index = [&cell](const auto& names) {
        const auto found = std::find(names.begin(), names.end(), cell);
        return found == names.end() ? -2.0 : double(found - names.begin());
    };
    // The name is tried against the three lists in turn, and the first match gives the index.
    for (const double i : {index(protocol::kAirframeNames), index(protocol::kReceiverTypeNames), index(protocol::kArmedSpeedNames)})
        if (i >= 0)
            return i;
    // An empty cell becomes -1, the same as value_or(-1) gives in Numbers for a choice outside its
    // list.
    return cell.empty() ? -1.0 : std::stod(cell);
}

TEST_F(CsvOfARecording, HasARowForEveryFrameSentWithItsQuantitiesAndTheTimeOfItsRead)
{
    RecordFlight(3000);
    const auto result = console::ExportTelemetryCsvFile(recordingPath, csvPath);
    // The row count equals the frames sent, so the noise produced no extra rows.
    EXPECT_EQ(result.frames, sent.size());
    EXPECT_FALSE(result.cutOff);

    std::ifstream in(csvPath);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const auto lines = SplitLines(text);
    ASSERT_EQ(lines.size(), sent.size() + 1);
    EXPECT_EQ(lines[0] + "\n", console::TelemetryCsv().text());
    const auto columns = console::TelemetryCsvColumns();
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const auto cells = SplitCells(lines[i + 1]);
        ASSERT_EQ(cells.size(), columns.size());
        // Half a millisecond is the rounding the CSV applies to times.
        EXPECT_NEAR(std::stod(cells[0]), sent[i].readTimeUs / 1e6, 0.0005);
        const auto telemetry = *protocol::DecodeTelemetry(sent[i].frame);
        char type[8];
        // Formats the type as 0x with two upper-case hex digits, matching cells such as "0xA0".
        std::snprintf(type, sizeof type, "0x%02X", sent[i].frame.type());
        EXPECT_EQ(cells[1], type);
        // The frame's quantities fill consecutive cells; the rest are empty.
        const auto first = static_cast<std::size_t>(
            std::find_if(cells.begin() + 2, cells.end(), [](const std::string& c) { return !c.empty(); }) - cells.begin());
        // first is the first non-empty cell after time and type; the frame's quantities must start
        // there.
        const auto numbers = Numbers(telemetry);
        for (std::size_t q = 0; q < numbers.size(); ++q)
            EXPECT_NEAR(CellNumber(cells[first + q]), numbers[q], Tolerance(cells[first + q])) << columns[first + q];
        // Cells after the frame's quantities must be empty; the cells before first are empty by
        // the way first was found.
        for (std::size_t c = first + numbers.size(); c < cells.size(); ++c)
            EXPECT_EQ(cells[c], "") << columns[c];
    }
}

TEST_F(CsvOfARecording, ACutOffRecordingIsExportedUpToItsLastWholeRead)
{
    RecordFlight(500, true);
    const auto result = console::ExportTelemetryCsvFile(recordingPath, csvPath);
    EXPECT_TRUE(result.cutOff);
    EXPECT_EQ(result.frames, sent.size());
    std::ifstream in(csvPath);
    // One line per frame kept, plus the header.
    EXPECT_EQ(SplitLines({std::istreambuf_iterator<char>(in), {}}).size(), sent.size() + 1);
}

TEST_F(CsvOfARecording, ADamagedRecordingLeavesNoCsvBehind)
{
    RecordFlight(500);
    RecordingBytes damaged;
    damaged.bytes = ReadFile(recordingPath);
    // Appends a record that the test means to go back in time to the end of a valid recording, so
    // the export has already met good records before it fails.
    damaged.rawRecordHeader(0, 1, 3).bytes.insert(damaged.bytes.end(), {1, 2, 3}); // time going back
    WriteFile(recordingPath, damaged.bytes);
    EXPECT_THROW(console::ExportTelemetryCsvFile(recordingPath, csvPath), RecordingError);
    // A single entry means the export left no CSV, whole or partial, next to the recording.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only the recording is left";
}

// The command line's export: its exit code and what it says, and what it
// leaves where the CSV goes (a CSV that was there before survives a failure).
struct CommandCase {
    const char* name;
    // Which recording file the case starts from.
    enum class Input { Flight, CutOff, RandomBytes, Missing } input;
    // Where the case asks for the CSV to be written.
    enum class Output { Beside, InMissingFolder, OverTheRecording } output;
    int exitCode;
    const char* message;
    // Whether the CSV at csvPath ends up holding the export or still holds the old bytes.
    bool csvReplaced;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

const CommandCase kCommandCases[] = {
    {"Flight", CommandCase::Input::Flight, CommandCase::Output::Beside, 0, "exported 200 frames from", true},
    {"CutOff", CommandCase::Input::CutOff, CommandCase::Output::Beside, 0,
     "ends inside a record (the recording was cut off); exported up to its last whole record", true},
    {"NotARecording", CommandCase::Input::RandomBytes, CommandCase::Output::Beside, 1, "is not a flightdesk recording",
     false},
    {"MissingRecording", CommandCase::Input::Missing, CommandCase::Output::Beside, 1, "Cannot open", false},
    {"UnwritableCsv", CommandCase::Input::Flight, CommandCase::Output::InMissingFolder, 1, "Cannot write", false},
    {"CsvOverTheRecording", CommandCase::Input::Flight, CommandCase::Output::OverTheRecording, 1,
     "Will not write the CSV over the recording", false},
};

class ExportCommand : public CsvOfARecording, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ExportCommand, ExitsWithItsCodeAndSaysWhatHappened)
{
    const CommandCase& c = GetParam();
    switch (c.input) {
    case CommandCase::Input::Flight: RecordFlight(200); break;
    case CommandCase::Input::CutOff: RecordFlight(200, true); break;
    // 1000 bytes of 0x5A, which must not be taken for a recording.
    case CommandCase::Input::RandomBytes: WriteFile(recordingPath, std::vector<std::uint8_t>(1000, 0x5A)); break;
    case CommandCase::Input::Missing: break;
    }
    // The recording's bytes before the command, compared afterwards to show that no case alters
    // the recording.
    const auto recordingBefore = ReadFile(recordingPath);
    std::filesystem::path out = csvPath;
    if (c.output == CommandCase::Output::InMissingFolder)
        out = dir / "missing-folder" / "out.csv";
    if (c.output == CommandCase::Output::OverTheRecording)
        out = recordingPath;
    // An old CSV is put at csvPath so that a failure must leave it as it was. In the
    // OverTheRecording case, out is the recording itself and csvPath stays a separate file.
    WriteFile(csvPath, {'o', 'l', 'd'});

    std::ostringstream messages;
    // The exit code must match, and the messages must contain the case's text.
    EXPECT_EQ(console::ExportCsvCommand(recordingPath.string(), out.string(), messages), c.exitCode);
    EXPECT_NE(messages.str().find(c.message), std::string::npos) << messages.str();
    const auto csv = ReadFile(csvPath);
    // For CutOff, sent has already lost the frames of the broken read, so the row count still
    // fits.
    if (c.csvReplaced)
        EXPECT_EQ(SplitLines({csv.begin(), csv.end()}).size(), sent.size() + 1);
    else
        EXPECT_EQ(csv, (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(ReadFile(recordingPath), recordingBefore);
    // Only the old CSV exists when the recording is missing; otherwise only the recording and the
    // CSV. No temporary file or folder may be left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              c.input == CommandCase::Input::Missing ? 1 : 2)
        << "nothing but the recording and the CSV";
}

// Test names come from the case names.
INSTANTIATE_TEST_SUITE_P(Cases, ExportCommand, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

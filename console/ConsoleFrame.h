#pragma once
// flightdesk's top-level window: the console window Form1 as its central area,
// unchanged in size and layout, with what the console adds around it.
//
// The menu bar above: File (record, replay, export CSV, quit), View (plots,
// link statistics), Help (About). The status bar below says what the link is
// doing — connected, lost and awaited (with "Stop waiting": no box to click
// away when a cable is wiggled), silent for 3 s, replaying — with the frames per
// second, the recording in progress, and the replay's speed, pause and stop.
//
// The frame only wires: recording, replay and export are done by the widget-free
// TelemetryRecorder, ConsoleReplay and the CSV export, which it drives.
#include "ConsoleReplay.h"
#include "ConsoleSession.h"
#include "LinkActivity.h"
#include "MainWindow.h"
#include "TelemetryCsv.h"
#include "TelemetryRecorder.h"

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QThread;
class QTimer;
class QToolButton;

namespace console {

class LinkStatisticsWindow;

class ConsoleFrame : public QMainWindow {
    Q_OBJECT
public:
    // How often the status bar's figures (frames per second, recording size,
    // replay position, the silence hint) are brought up to date.
    static constexpr int StatusIntervalMs = 250;

    explicit ConsoleFrame(ConsoleSession& session, QWidget* parent = nullptr);
    ~ConsoleFrame() override;

    TForm1* Form1 = nullptr;
    TelemetryRecorder* Recorder = nullptr;
    ConsoleReplay* Replay = nullptr;

    // --- status bar ---
    QLabel* LinkStatus = nullptr;
    QLabel* FrameRate = nullptr;
    QLabel* RecordingStatus = nullptr;
    QComboBox* ReplaySpeed = nullptr;
    QToolButton* ReplayPauseButton = nullptr;
    QToolButton* ReplayStopButton = nullptr;
    QPushButton* StopWaitingButton = nullptr;

    // --- menu bar ---
    QAction* RecordAction = nullptr;
    QAction* StopRecordingAction = nullptr;
    QAction* ReplayAction = nullptr;
    QAction* PauseReplayAction = nullptr;
    QMenu* ReplaySpeedMenu = nullptr;
    QAction* StopReplayAction = nullptr;
    QAction* ExportAction = nullptr;
    QAction* QuitAction = nullptr;
    QAction* PlotsAction = nullptr;
    QAction* StatisticsAction = nullptr;
    QAction* AboutAction = nullptr;
    LinkStatisticsWindow* Statistics = nullptr; // made when first asked for

    // The files the menu asks for. A dialog by default; tests answer instead.
    // An empty answer means the user cancelled.
    enum class FileQuestion { NewRecording, OpenRecording, RecordingToExport, NewCsv };
    std::function<QString(FileQuestion question, const QString& suggestion)> AskForFile;

    // View → Plots opens what is set here (the plots window); until then the
    // entry is shown but disabled.
    void SetPlotsHook(std::function<void()> showPlots);

    // What the menu entries and the command line do. Each shows what went
    // wrong through the message sink and returns whether it went right.
    bool StartRecording(const std::filesystem::path& file);
    bool StartReplay(const std::filesystem::path& file);
    // Exports in the background; the status bar says when it is done.
    void StartExport(const std::filesystem::path& recording, const std::filesystem::path& csv);
    bool Exporting() const { return exportThread_ != nullptr; }

    // What the status bar says of a link in its state.
    static QString LinkStatusText(const ConsoleLink& link);
    // The hint for a connected port without telemetry.
    static QString SilenceText(const ConsoleLink& link);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void CreateFileMenu();
    void CreateStatusBar();
    void CreateReplayControls();
    void ShowLinkState();
    void RefreshStatus();
    void UpdateActions();
    void UpdateStatusTimer();
    QString ReplayText() const;
    QString RecordingText() const;

    void RecordTelemetry();
    void ReplayRecording();
    void ExportCsv();
    void ShowStatistics();
    void ShowAbout();
    void RecordingFailed(const std::string& message);
    void RecordedEvent(std::int64_t timeUs, recording::EventKind kind, const std::string& port);
    void ExportDone();
    QString Ask(FileQuestion question, const QString& suggestion);

    LinkActivity activity_;
    LinkState shownState_ = LinkState::Idle;
    QTimer* statusTimer_ = nullptr;
    std::function<void()> showPlots_;
    QThread* exportThread_ = nullptr;
    struct ExportJob {
        std::filesystem::path recording;
        std::filesystem::path csv;
        CsvExportResult result;
        std::string error;
    };
    std::unique_ptr<ExportJob> export_;
};

} // namespace console

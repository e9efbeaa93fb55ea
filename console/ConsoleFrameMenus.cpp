// The frame's menu bar and what its entries do: recording, replay, CSV export,
// the plots and link statistics windows, About.
#include "ConsoleFrame.h"

#include "LinkStatisticsWindow.h"
#include "Messages.h"
#include "ProgramInfo.h"
#include "TelemetryCsv.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>

namespace console {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

std::filesystem::path PathOf(const QString& file) { return std::filesystem::path(file.toStdString()); }

QString DocumentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// Errors go through the platform's message box with the error icon and no title.
void ShowError(const std::string& text) { platform::ShowMessageBox(text, "", platform::MessageIcon::Error); }

// The look paints every text black, disabled or not: the window has no
// disabled controls. A menu entry that cannot be used now must look it.
void GreyWhenDisabled(QWidget* widget)
{
    QPalette palette = widget->palette();
    // Disabled text takes the palette's disabled Mid colour in each of the three text roles a menu
    // bar or menu may use.
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Mid);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, grey);
    // Disabled Light takes the active window colour, so any light shadow a style draws under
    // disabled text blends into the background.
    palette.setColor(QPalette::Disabled, QPalette::Light, palette.color(QPalette::Active, QPalette::Window));
    widget->setPalette(palette);
}

} // namespace

void ConsoleFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    CreateFileMenu();

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ViewMenu"));
    // The entry stays disabled until SetPlotsHook gives it a function; the check covers an empty
    // hook as well.
    PlotsAction = view->addAction(QStringLiteral("&Plots"), QKeySequence(Qt::CTRL | Qt::Key_G), this, [this] {
        if (showPlots_)
            showPlots_();
    });
    PlotsAction->setObjectName(QStringLiteral("PlotsAction"));
    PlotsAction->setEnabled(false);
    StatisticsAction = view->addAction(QStringLiteral("Link &Statistics"), this, [this] { ShowStatistics(); });
    StatisticsAction->setObjectName(QStringLiteral("StatisticsAction"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    AboutAction = help->addAction(QStringLiteral("&About flightdesk"), this, [this] { ShowAbout(); });
    AboutAction->setObjectName(QStringLiteral("AboutAction"));

    // findChildren searches all descendants, so this reaches the File, View and Help menus and the
    // Replay Speed submenu.
    GreyWhenDisabled(bar);
    for (QMenu* menu : bar->findChildren<QMenu*>())
        GreyWhenDisabled(menu);
}

void ConsoleFrame::CreateFileMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    RecordAction = file->addAction(QStringLiteral("&Record Telemetry\u2026"), QKeySequence(Qt::CTRL | Qt::Key_R), this,
                                   [this] { RecordTelemetry(); });
    RecordAction->setObjectName(QStringLiteral("RecordAction"));
    // The action's enabled state follows through Recorder->OnChange, which calls ShowLinkState and
    // with it UpdateActions.
    StopRecordingAction = file->addAction(QStringLiteral("S&top Recording"), this, [this] { Recorder->Stop(); });
    StopRecordingAction->setObjectName(QStringLiteral("StopRecordingAction"));
    file->addSeparator();

    ReplayAction = file->addAction(QStringLiteral("Re&play Recording\u2026"), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                                   [this] { ReplayRecording(); });
    ReplayAction->setObjectName(QStringLiteral("ReplayAction"));
    // Added without a slot: the connect below passes the checked state, so one entry both pauses
    // and resumes.
    PauseReplayAction = file->addAction(QStringLiteral("P&ause Replay"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PauseReplayAction->setObjectName(QStringLiteral("PauseReplayAction"));
    PauseReplayAction->setCheckable(true);
    connect(PauseReplayAction, &QAction::triggered, this, [this](bool paused) { Replay->SetPaused(paused); });
    ReplaySpeedMenu = file->addMenu(QStringLiteral("Replay Spee&d"));
    ReplaySpeedMenu->setObjectName(QStringLiteral("ReplaySpeedMenu"));
    // A QActionGroup is exclusive by default, so one speed is checked at a time.
    auto* speeds = new QActionGroup(ReplaySpeedMenu);
    for (const double speed : recording::ReplaySource::kSpeeds) {
        // Each entry captures its own speed by value and keeps it as data for UpdateActions.
        QAction* action = ReplaySpeedMenu->addAction(Text(SpeedText(speed)), this, [this, speed] { Replay->SetSpeed(speed); });
        action->setCheckable(true);
        action->setData(speed);
        speeds->addAction(action);
    }
    StopReplayAction = file->addAction(QStringLiteral("Stop R&eplay"), this, [this] { Replay->Stop(); });
    StopReplayAction->setObjectName(QStringLiteral("StopReplayAction"));
    file->addSeparator();

    ExportAction = file->addAction(QStringLiteral("&Export CSV\u2026"), QKeySequence(Qt::CTRL | Qt::Key_E), this,
                                   [this] { ExportCsv(); });
    ExportAction->setObjectName(QStringLiteral("ExportAction"));
    file->addSeparator();
    // Quitting goes through close(), so closeEvent stops a recording first.
    QuitAction = file->addAction(QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { close(); });
    QuitAction->setObjectName(QStringLiteral("QuitAction"));
}

// Needs PlotsAction, so it must be called after the constructor has built the menus. An empty
// function disables the entry again.
void ConsoleFrame::SetPlotsHook(std::function<void()> showPlots)
{
    showPlots_ = std::move(showPlots);
    PlotsAction->setEnabled(static_cast<bool>(showPlots_));
}

// What can be done now: a recording keeps what a port reads, so it neither
// starts during a replay nor lets one start; one export at a time.
void ConsoleFrame::UpdateActions()
{
    const ReplayState replay = Replay->State();
    const bool replaying = replay == ReplayState::Playing || replay == ReplayState::Paused;
    const bool recording = Recorder->IsRecording();
    RecordAction->setEnabled(!recording && !replaying);
    StopRecordingAction->setEnabled(recording);
    // A replay can start while another plays, but not while recording.
    ReplayAction->setEnabled(!recording);
    PauseReplayAction->setEnabled(replaying);
    PauseReplayAction->setChecked(replay == ReplayState::Paused);
    ReplaySpeedMenu->setEnabled(replaying);
    StopReplayAction->setEnabled(replaying);
    ExportAction->setEnabled(!Exporting());
    for (QAction* speed : ReplaySpeedMenu->actions())
        speed->setChecked(speed->data().toDouble() == Replay->Speed());
    // If the speed is not in the list, findData gives -1 and the combo box shows no item.
    ReplaySpeed->setCurrentIndex(ReplaySpeed->findData(Replay->Speed()));
}

QString ConsoleFrame::Ask(FileQuestion question, const QString& suggestion)
{
    // A set AskForFile answers in place of every dialog, for all four questions.
    if (AskForFile)
        return AskForFile(question, suggestion);
    const QString recordings = QStringLiteral("flightdesk recordings (*.nvlog);;All files (*)");
    switch (question) {
    case FileQuestion::NewRecording:
        return QFileDialog::getSaveFileName(this, QStringLiteral("Record Telemetry"), suggestion, recordings);
    case FileQuestion::OpenRecording:
        return QFileDialog::getOpenFileName(this, QStringLiteral("Replay Recording"), suggestion, recordings);
    case FileQuestion::RecordingToExport:
        return QFileDialog::getOpenFileName(this, QStringLiteral("Export CSV: the recording"), suggestion, recordings);
    case FileQuestion::NewCsv:
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), suggestion,
                                            QStringLiteral("CSV files (*.csv);;All files (*)"));
    }
    return {};
}

// --- recording ---

void ConsoleFrame::RecordTelemetry()
{
    // The suggestion is the default recording name in the user's documents folder.
    const QString suggestion = DocumentsFolder() + QLatin1Char('/') + Text(DefaultRecordingName());
    const QString file = Ask(FileQuestion::NewRecording, suggestion);
    if (!file.isEmpty())
        StartRecording(PathOf(file));
}

bool ConsoleFrame::StartRecording(const std::filesystem::path& file)
{
    const ReplayState replay = Replay->State();
    // Checked here as well as through the disabled menu entry, because the command line calls
    // StartRecording directly.
    if (replay == ReplayState::Playing || replay == ReplayState::Paused) {
        platform::ShowMessage("A recording is being replayed. Stop the replay and connect to the controller "
                              "to record its telemetry.");
        return false;
    }
    try {
        Recorder->Start(file);
        return true;
    } catch (const recording::RecordingError& error) {
        ShowError(error.what());
        return false;
    }
}

void ConsoleFrame::RecordingFailed(const std::string& message) { ShowError(message); }

// --- replay ---

void ConsoleFrame::ReplayRecording()
{
    // The last replayed file is offered again; before any replay, the documents folder is.
    const QString suggestion = Replay->File().empty() ? DocumentsFolder() : Text(Replay->File().string());
    const QString file = Ask(FileQuestion::OpenRecording, suggestion);
    if (!file.isEmpty())
        StartReplay(PathOf(file));
}

bool ConsoleFrame::StartReplay(const std::filesystem::path& file)
{
    if (Recorder->IsRecording()) {
        platform::ShowMessage("Telemetry is being recorded. Stop Recording first, then replay.");
        return false;
    }
    try {
        Replay->Start(file);
        return true;
    } catch (const recording::RecordingError& error) {
        ShowError(error.what());
        return false;
    }
}

// A link event inside the recording, told as the replay passes it.
void ConsoleFrame::RecordedEvent(std::int64_t timeUs, recording::EventKind kind, const std::string& port)
{
    const QString name = Text(port);
    QString what;
    switch (kind) {
    case recording::EventKind::Connected: what = QStringLiteral("%1 connected").arg(name); break;
    case recording::EventKind::LinkLost: what = QStringLiteral("%1 was disconnected").arg(name); break;
    case recording::EventKind::Reconnected: what = QStringLiteral("%1 came back").arg(name); break;
    case recording::EventKind::Disconnected: what = QStringLiteral("%1 was closed").arg(name); break;
    // Data records carry telemetry, not link events, so they get no message.
    case recording::EventKind::Data: return;
    }
    // The time is in seconds with one decimal: 12 345 678 µs shows as "12.3 s". The message stays
    // 4 s.
    statusBar()->showMessage(
        QStringLiteral("In the recording at %1: %2").arg(QString::number(double(timeUs) / 1e6, 'f', 1) + " s", what), 4000);
}

// --- export ---

void ConsoleFrame::ExportCsv()
{
    const QString recordingSuggestion = Replay->File().empty() ? DocumentsFolder() : Text(Replay->File().string());
    const QString recordingFile = Ask(FileQuestion::RecordingToExport, recordingSuggestion);
    if (recordingFile.isEmpty())
        return;
    std::filesystem::path csv = PathOf(recordingFile);
    // The CSV is suggested beside the recording: "a/b.nvlog" gives "a/b.csv".
    csv.replace_extension(".csv");
    const QString csvFile = Ask(FileQuestion::NewCsv, Text(csv.string()));
    if (!csvFile.isEmpty())
        StartExport(PathOf(recordingFile), PathOf(csvFile));
}

// An hour of telemetry takes a few seconds: the window goes on meanwhile.
void ConsoleFrame::StartExport(const std::filesystem::path& recording, const std::filesystem::path& csv)
{
    // A second export while one runs is ignored; the menu entry is disabled as well.
    if (exportThread_)
        return;
    // export_ owns the job; the thread gets only its address, which stays valid until ExportDone
    // takes the job or the destructor has waited.
    export_ = std::make_unique<ExportJob>(ExportJob{recording, csv, {}, {}});
    exportThread_ = QThread::create([job = export_.get()] {
        // An exception cannot leave the thread, so its message is kept in the job for ExportDone
        // to show.
        try {
            job->result = ExportTelemetryCsvFile(job->recording, job->csv);
        } catch (const std::exception& error) {
            job->error = error.what();
        }
    });
    // finished is emitted on the worker thread; with this as context, ExportDone runs queued on
    // the window's thread.
    connect(exportThread_, &QThread::finished, this, [this] { ExportDone(); });
    statusBar()->showMessage(QStringLiteral("Exporting %1 to %2\u2026")
                                 .arg(Text(recording.filename().string()), Text(csv.filename().string())));
    exportThread_->start();
    UpdateActions();
}

void ConsoleFrame::ExportDone()
{
    // wait() makes sure the thread has fully returned. deleteLater is used because this runs from
    // the thread's own signal.
    exportThread_->wait();
    exportThread_->deleteLater();
    exportThread_ = nullptr;
    // Moving the job out leaves export_ empty for the next export and frees the job when this
    // returns.
    const std::unique_ptr<ExportJob> job = std::move(export_);
    statusBar()->clearMessage();
    UpdateActions();
    // A failed export shows only its error, with no count of frames.
    if (!job->error.empty()) {
        ShowError(job->error);
        return;
    }
    QString done = QStringLiteral("Exported %1 frames to %2").arg(job->result.frames).arg(Text(job->csv.string()));
    if (job->result.cutOff)
        done += QStringLiteral(" (the recording was cut off: exported up to its last whole record)");
    // The result stays in the status bar for 10 s.
    statusBar()->showMessage(done, 10000);
}

// --- windows ---

void ConsoleFrame::ShowStatistics()
{
    // Made on first use and reused afterwards; as a child of the frame it goes with it.
    if (!Statistics) {
        // During a replay the newest frame's time is a time in the recording.
        Statistics = new LinkStatisticsWindow(
            *Form1->Link,
            [this] {
                // During a replay the statistics count in recording time, otherwise in the link's
                // clock.
                return Form1->Link->State() == LinkState::Replaying ? Replay->PositionUs() : ConsoleLink::NowUs();
            },
            this);
    }
    Statistics->show();
    Statistics->raise();
}

void ConsoleFrame::ShowAbout()
{
    // The program name, build date and licence name come from ProgramInfo; the rest of the text is
    // fixed.
    platform::ShowMessageBox(ProgramNameAndVersion() +
                                 "\nThe configuration console of the NOVALK flight controller.\n\n"
                                 "Built " + BuildDate() + ".\n"
                                 "Licence: " + LicenceName() +
                                 " (GNU General Public License, version 3 or later).\n"
                                 "This is free software: you are free to change and redistribute it. "
                                 "There is NO WARRANTY, to the extent permitted by law.",
                             "About flightdesk", platform::MessageIcon::None);
}

} // namespace console

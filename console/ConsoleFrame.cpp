/*
 * Builds the top-level window around the console's TForm1. The form is turned into a plain widget
 * and made the central area. Around it the frame adds a TelemetryRecorder and a ConsoleReplay over
 * the form's link, the menus and a status bar. Changes reported by the form, the recorder and the
 * replay all arrive in ShowLinkState, which sets what is visible and enabled, starts or stops the
 * 250 ms timer, and then calls RefreshStatus. RefreshStatus samples the link's statistics into
 * activity_ for the frame rate and the silence hint, and picks the one text LinkStatus shows.
 */
#include "ConsoleFrame.h"

#include "LinkStatisticsWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace console {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// RefreshStatus runs four times a second; a label is set only when its text really differs.
void SetTextIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

// A label of the status bar that never widens the window: it gets the room the
// bar has, and its text is cut where that ends.
QLabel* StatusLabel(QWidget* bar, const QString& objectName)
{
    auto* label = new QLabel(bar);
    label->setObjectName(objectName);
    // The Ignored horizontal policy lets the bar give the label less than its text's width. The
    // stretch of 1 given in CreateStatusBar hands it whatever room is left.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// "0:42", "12:05", "1:02:03".
QString ClockText(std::int64_t us)
{
    // A negative time shows as 0:00, and the integer division drops any part of a second.
    const std::int64_t seconds = std::max<std::int64_t>(0, us) / 1'000'000;
    const bool hours = seconds >= 3600;
    const QString minutes =
        QStringLiteral("%1:%2").arg(seconds / 60 % (hours ? 60 : 3600), hours ? 2 : 1, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours ? QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutes) : minutes;
}

} // namespace

// No maximize hint is listed, which fits the fixed size set below.
ConsoleFrame::ConsoleFrame(ConsoleSession& session, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ConsoleFrame"));
    Form1 = new TForm1(session, this);
    setWindowTitle(Form1->windowTitle());
    // The form's place as a window is read before it becomes a child, so that the frame can take
    // that place with move() below.
    const QPoint place = Form1->pos();
    // From a window of its own to the central area of this one.
    Form1->setWindowFlags(Qt::Widget);
    setCentralWidget(Form1);

    // Recorder and Replay have this as parent, but the destructor deletes them itself, before the
    // form.
    ConsoleLink& link = *Form1->Link;
    Recorder = new TelemetryRecorder(link, *Form1->Comm1, this);
    Replay = new ConsoleReplay(link, this);
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(StatusIntervalMs);
    connect(statusTimer_, &QTimer::timeout, this, [this] { RefreshStatus(); });

    // Every widget and action must exist before ShowLinkState runs below, because it touches them
    // all; ReplaySpeed is made inside CreateStatusBar.
    CreateMenus();
    CreateStatusBar();
    // Fixed like the window it holds: its size follows from Form1's and the bars'.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(place);

    // The callbacks are set only now, so that no change is reported to a frame whose bars are not
    // built yet.
    Form1->OnLinkStateChange = [this] { ShowLinkState(); };
    Recorder->OnChange = [this] { ShowLinkState(); };
    Recorder->OnFailed = [this](const std::string& message) { RecordingFailed(message); };
    Replay->OnChange = [this] { ShowLinkState(); };
    Replay->OnRecordedEvent = [this](std::int64_t timeUs, recording::EventKind kind, const std::string& port) {
        RecordedEvent(timeUs, kind, port);
    };
    // Sets the first visibilities, the actions and the timer for the state the link starts in.
    ShowLinkState();
}

ConsoleFrame::~ConsoleFrame()
{
    // The export thread writes into the job that export_ owns, so it must have finished before
    // that member is destroyed after this body.
    if (exportThread_) {
        exportThread_->wait();
        delete exportThread_;
    }
    // They listen to the link, which goes with Form1, the first of the children.
    delete Recorder;
    delete Replay;
}

void ConsoleFrame::closeEvent(QCloseEvent* event)
{
    // Each way of closing, the Quit entry included (it calls close()), stops a recording in
    // progress. The statistics window, a window of its own, is closed along with the frame.
    Recorder->Stop();
    if (Statistics)
        Statistics->close();
    QMainWindow::closeEvent(event);
}

void ConsoleFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    LinkStatus = StatusLabel(bar, QStringLiteral("LinkStatus"));
    // A stretch of 1 lets the link text take the room that the permanent widgets on the right
    // leave.
    bar->addWidget(LinkStatus, 1);
    FrameRate = new QLabel(bar);
    FrameRate->setObjectName(QStringLiteral("FrameRate"));
    bar->addPermanentWidget(FrameRate);
    // Wide enough for the default name; a longer one is shortened in its middle.
    RecordingStatus = new QLabel(bar);
    RecordingStatus->setObjectName(QStringLiteral("RecordingStatus"));
    // The width is measured once, from a sample text with the widest figures; RecordingText
    // shortens the file name to fit it.
    RecordingStatus->setFixedWidth(RecordingStatus->fontMetrics().horizontalAdvance(
        QStringLiteral("Recording novalk-20260101-000000.nvlog \u00B7 000.0 MB \u00B7 00:00:00")));
    bar->addPermanentWidget(RecordingStatus);
    // Permanent widgets appear left to right in the order they are added: the replay controls,
    // then "Stop waiting".
    CreateReplayControls();
    StopWaitingButton = new QPushButton(QStringLiteral("Stop waiting"), bar);
    StopWaitingButton->setObjectName(QStringLiteral("StopWaitingButton"));
    StopWaitingButton->setToolTip(QStringLiteral("Stop looking for the port; the values shown stay greyed."));
    bar->addPermanentWidget(StopWaitingButton);
    // Only visible while the link is Lost (see ShowLinkState).
    connect(StopWaitingButton, &QPushButton::clicked, this, [this] { Form1->Link->StopWaiting(); });
}

// The replay's speed, pause and stop, shown while a recording plays.
void ConsoleFrame::CreateReplayControls()
{
    QStatusBar* bar = statusBar();
    ReplaySpeed = new QComboBox(bar);
    ReplaySpeed->setObjectName(QStringLiteral("ReplaySpeed"));
    ReplaySpeed->setToolTip(QStringLiteral("Replay speed"));
    for (const double speed : recording::ReplaySource::kSpeeds)
        ReplaySpeed->addItem(Text(SpeedText(speed)), speed);
    // activated fires only on a user's choice, so setCurrentIndex in UpdateActions does not call
    // SetSpeed back.
    connect(ReplaySpeed, &QComboBox::activated, this,
            [this](int index) { Replay->SetSpeed(ReplaySpeed->itemData(index).toDouble()); });
    bar->addPermanentWidget(ReplaySpeed);
    ReplayPauseButton = new QToolButton(bar);
    ReplayPauseButton->setObjectName(QStringLiteral("ReplayPauseButton"));
    connect(ReplayPauseButton, &QToolButton::clicked, this,
            [this] { Replay->SetPaused(Replay->State() != ReplayState::Paused); });
    bar->addPermanentWidget(ReplayPauseButton);
    ReplayStopButton = new QToolButton(bar);
    ReplayStopButton->setObjectName(QStringLiteral("ReplayStopButton"));
    ReplayStopButton->setText(QStringLiteral("Stop"));
    ReplayStopButton->setToolTip(QStringLiteral("Stop the replay; the values reached stay shown."));
    connect(ReplayStopButton, &QToolButton::clicked, this, [this] { Replay->Stop(); });
    bar->addPermanentWidget(ReplayStopButton);
}

QString ConsoleFrame::LinkStatusText(const ConsoleLink& link)
{
    const serial::PortInfo& port = link.Port();
    switch (link.State()) {
    case LinkState::Connected: return QStringLiteral("Connected to %1").arg(Text(port.name));
    case LinkState::Lost:
        return QStringLiteral("%1 was disconnected. Waiting for it to return\u2026").arg(Text(port.path));
    case LinkState::Replaying: return QStringLiteral("Replaying a recording");
    // Idle leaves the switch and gets "Not connected" below.
    case LinkState::Idle: break;
    }
    return QStringLiteral("Not connected");
}

QString ConsoleFrame::SilenceText(const ConsoleLink& link)
{
    return QStringLiteral("No telemetry from %1 for 3 s: is the controller powered, and is this its port?")
        .arg(Text(link.Port().name));
}

QString ConsoleFrame::ReplayText() const
{
    const QString name = Text(Replay->File().filename().string());
    const QString where = ClockText(Replay->PositionUs()) + QStringLiteral(" / ") + ClockText(Replay->DurationUs());
    // Playing and Paused return at once; None returns an empty text; Ended breaks out to the text
    // built below.
    switch (Replay->State()) {
    case ReplayState::Playing:
        return QStringLiteral("Replaying %1 %2 \u00B7 %3").arg(name, Text(SpeedText(Replay->Speed())), where);
    case ReplayState::Paused:
        return QStringLiteral("Replaying %1 %2 \u00B7 paused at %3").arg(name, Text(SpeedText(Replay->Speed())), where);
    case ReplayState::Ended: break;
    case ReplayState::None: return {};
    }
    QString text = QStringLiteral("Replay of %1 ended at %2").arg(name, ClockText(Replay->PositionUs()));
    // A problem, when there is one, is shown instead of the cut-off note; the two never appear
    // together.
    if (!Replay->Problem().empty())
        return text + QStringLiteral(": ") + Text(Replay->Problem());
    if (Replay->CutOff())
        text += QStringLiteral(" (the file was cut off: replayed up to its last whole record)");
    return text;
}

QString ConsoleFrame::RecordingText() const
{
    const QString figures =
        QStringLiteral(" \u00B7 %1 \u00B7 %2")
            .arg(QLocale::c().formattedDataSize(qint64(Recorder->FileBytes()), 1, QLocale::DataSizeSIFormat),
                 ClockText(Recorder->ElapsedUs()));
    const QString recording = QStringLiteral("Recording ");
    const QFontMetrics metrics = RecordingStatus->fontMetrics();
    // The room for the name is the label's fixed width minus the fixed parts. Eliding in the
    // middle keeps both the start of the name and its extension.
    const int room = RecordingStatus->width() - metrics.horizontalAdvance(recording + figures);
    return recording + metrics.elidedText(Text(Recorder->File().filename().string()), Qt::ElideMiddle, room) + figures;
}

void ConsoleFrame::ShowLinkState()
{
    const ConsoleLink& link = *Form1->Link;
    // The silence hint counts from the moment the port came up (or back).
    if (link.State() == LinkState::Connected && shownState_ != LinkState::Connected) {
        activity_.Reset();
        activity_.LinkUp(ConsoleLink::NowUs());
    }
    shownState_ = link.State();
    const ReplayState replay = Replay->State();
    const bool replaying = replay == ReplayState::Playing || replay == ReplayState::Paused;
    StopWaitingButton->setVisible(link.State() == LinkState::Lost);
    ReplaySpeed->setVisible(replaying);
    ReplayPauseButton->setVisible(replaying);
    ReplayStopButton->setVisible(replaying);
    // The button's text names the action it will take next.
    ReplayPauseButton->setText(replay == ReplayState::Paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    UpdateActions();
    UpdateStatusTimer();
    RefreshStatus();
}

// The figures that change by themselves, four times a second while anything
// is live, and at once when something changes.
void ConsoleFrame::RefreshStatus()
{
    const ConsoleLink& link = *Form1->Link;
    const std::int64_t now = ConsoleLink::NowUs();
    activity_.Sample(now, link.Statistics());
    const ReplayState replay = Replay->State();
    const bool replaying = replay == ReplayState::Playing || replay == ReplayState::Paused;

    QString status;
    // The end-of-replay text stays only while the link is Idle. Once a port connects, the link's
    // own state is shown instead.
    if (replaying || (replay == ReplayState::Ended && link.State() == LinkState::Idle))
        status = ReplayText();
    else if (activity_.Silent(now, link.State(), link.Statistics()))
        status = SilenceText(link);
    else
        status = LinkStatusText(link);
    SetTextIfChanged(LinkStatus, status);

    // A paused replay still counts as flowing, so its frame rate stays in view.
    const bool flowing = replaying || link.State() == LinkState::Connected;
    FrameRate->setVisible(flowing);
    if (flowing)
        SetTextIfChanged(FrameRate, QStringLiteral("%1 frames/s").arg(qRound(activity_.FramesPerSecond())));
    RecordingStatus->setVisible(Recorder->IsRecording());
    if (Recorder->IsRecording())
        SetTextIfChanged(RecordingStatus, RecordingText());
}

// The timer runs only while there is something to keep up to date.
void ConsoleFrame::UpdateStatusTimer()
{
    const LinkState state = Form1->Link->State();
    // A paused replay, on its own, does not keep the timer running.
    const bool live = state == LinkState::Connected || state == LinkState::Lost || Replay->State() == ReplayState::Playing
                      || Recorder->IsRecording();
    // start() on an active QTimer restarts it, which would push back the next refresh on every
    // state change. So it is called only when the timer is stopped.
    if (live && !statusTimer_->isActive())
        statusTimer_->start();
    else if (!live)
        statusTimer_->stop();
}

} // namespace console

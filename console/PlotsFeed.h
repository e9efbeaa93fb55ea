#pragma once
// The plots window fed by the console link: it subscribes to the link's frames
// when the window opens and unsubscribes when it closes, so a closed plots
// window costs the receive path nothing.
//
// View → Plots is one call:
//     console::ShowPlotsWindow(*Form1->Link, this);
#include <QObject>
#include <QPointer>

class QWidget;

namespace plots {
class PlotsWindow;
}

namespace console {

class ConsoleLink;

// Shows the plots window of `link`, made on the first call as a window of its
// own owned by `owner`, and brings it to the front. It takes the link's frames,
// live or replayed, while it is open.
plots::PlotsWindow* ShowPlotsWindow(ConsoleLink& link, QWidget* owner);

// Owned by the window it feeds.
class PlotsFeed : public QObject {
    Q_OBJECT
public:
    PlotsFeed(ConsoleLink& link, plots::PlotsWindow& window);
    ~PlotsFeed() override;

    // True while the window takes the link's frames.
    bool Subscribed() const { return tap_ != 0; }

private:
    void Subscribe();
    void Unsubscribe();

    QPointer<ConsoleLink> link_;
    plots::PlotsWindow& window_;
    int tap_ = 0;
};

} // namespace console

/*
 * Opens at most one plots window per owner and ties its frame tap to the window's Opened and
 * Closed signals, so frames reach the window only while it is open. The feed is a child of the
 * window, so it drops its tap when the window is destroyed.
 */
#include "PlotsFeed.h"

#include "ConsoleLink.h"
#include "PlotsWindow.h"

namespace console {

plots::PlotsWindow* ShowPlotsWindow(ConsoleLink& link, QWidget* owner)
{
    auto* window = owner->findChild<plots::PlotsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new plots::PlotsWindow(owner);
        new PlotsFeed(link, *window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

PlotsFeed::PlotsFeed(ConsoleLink& link, plots::PlotsWindow& window) : QObject(&window), link_(&link), window_(window)
{
    setObjectName(QStringLiteral("PlotsFeed"));
    connect(&window, &plots::PlotsWindow::Opened, this, &PlotsFeed::Subscribe);
    connect(&window, &plots::PlotsWindow::Closed, this, &PlotsFeed::Unsubscribe);
    if (window.isVisible())
        Subscribe();
}

PlotsFeed::~PlotsFeed() { Unsubscribe(); }

void PlotsFeed::Subscribe()
{
    // Keeps a single tap per window, and skips subscribing once the link is gone, since the
    // QPointer then reads as null.
    if (tap_ || !link_)
        return;
    tap_ = link_->AddFrameTap(
        [this](std::int64_t timeUs, const protocol::Telemetry& frame) { window_.AddFrame(timeUs, frame); });
}

void PlotsFeed::Unsubscribe()
{
    if (tap_ && link_)
        link_->RemoveTap(tap_);
    tap_ = 0;
}

} // namespace console

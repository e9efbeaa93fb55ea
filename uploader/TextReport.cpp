/*
 * Writes the flash report as text to out or err, with each line prefixed by its port when
 * prefixPorts is set. On a terminal, each uploading port also keeps a live progress line at the
 * bottom. Line, ClearLive and DrawLive erase that block, print the new line, and redraw the block
 * below it, and liveShown_ counts how many lines the block takes. Without a terminal, progress
 * comes as plain lines. Quiet still prints Done and Summary lines, and Verbose adds Detail.
 */
#include "TextReport.h"

#include <algorithm>
#include <cmath>

namespace uploader {

namespace {

// A terminal redraws at most this often; the last state is always drawn.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

std::string Format(const char* format, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

std::string ProgressText(const ProgressInfo& p)
{
    std::string text = Format("%3d%%  %lld/%lld bytes", p.percent, static_cast<long long>(p.bytes),
                              static_cast<long long>(p.total));
    if (p.bytesPerSecond > 0)
        text += Format("  %.1f kB/s  ETA %.0f s", p.bytesPerSecond / 1000.0, std::ceil(p.etaSeconds));
    return text;
}

std::string FileName(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

TextReport::TextReport(std::FILE* out, std::FILE* err, bool terminal, Verbosity verbosity, bool prefixPorts)
    : out_(out), err_(err), terminal_(terminal), verbosity_(verbosity), prefixPorts_(prefixPorts)
{
}

TextReport::~TextReport()
{
    // The live lines stay on the screen as they were last drawn.
    std::fflush(out_);
}

void TextReport::ClearLive()
{
    if (liveShown_ == 0)
        return;
    // Moves the cursor up over the liveShown_ lines, returns to column one, and erases to the end
    // of the screen, so the next output starts where the live block began.
    std::fprintf(out_, "\x1b[%dA\r\x1b[J", liveShown_);
    liveShown_ = 0;
}

void TextReport::DrawLive()
{
    for (const std::string& port : livePorts_)
        std::fprintf(out_, "%s%s\x1b[K\n", prefixPorts_ ? (port + ": ").c_str() : "", live_[port].c_str());
    liveShown_ = static_cast<int>(livePorts_.size());
    std::fflush(out_);
    lastDraw_ = Clock::now();
}

// A line above the live progress lines: they are taken away, the line printed,
// and they come back below it.
void TextReport::Line(std::FILE* stream, const std::string& port, const std::string& text)
{
    if (terminal_) {
        ClearLive();
        // out is flushed after the erase so that its escape codes reach the terminal before a line
        // written to err.
        std::fflush(out_);
    }
    std::fprintf(stream, "%s%s\n", prefixPorts_ ? (port + ": ").c_str() : "", text.c_str());
    std::fflush(stream);
    if (terminal_ && !livePorts_.empty())
        DrawLive();
}

void TextReport::Info(const std::string& port, const std::string& text)
{
    if (verbosity_ != Verbosity::Quiet)
        Line(out_, port, text);
}

void TextReport::Waiting(const std::string& port, int waitSeconds)
{
    Info(port, waitSeconds > 0 ? Format("waiting up to %d s for %s and its boot loader", waitSeconds, port.c_str())
                               : "waiting for " + port + " and its boot loader");
}

void TextReport::Connected(const std::string& port) { Info(port, "port open, waiting for the boot loader"); }

void TextReport::Handshake(const std::string& port) { Info(port, "boot loader greeted, answered"); }

void TextReport::Start(const std::string& port, const std::string& file, int64_t size, const std::string& sha256)
{
    Info(port, Format("sending %s, %lld bytes, sha256 %s", FileName(file).c_str(), static_cast<long long>(size),
                      sha256.c_str()));
}

void TextReport::Progress(const std::string& port, const ProgressInfo& progress)
{
    if (verbosity_ == Verbosity::Quiet)
        return;
    if (!terminal_) {
        // Plain lines: the start, then each tenth reached.
        const int tenth = progress.percent / 10;
        // A port's first report always prints, even at 0%. After that, a line prints only when
        // percent/10 rises. Example: 9% prints (tenth 0, first report), 10% prints (tenth 1), 19%
        // is skipped, and 20% prints.
        auto [last, fresh] = lastTenth_.try_emplace(port, -1);
        if (!fresh && tenth <= last->second)
            return;
        last->second = tenth;
        Line(out_, port, ProgressText(progress));
        return;
    }
    if (std::find(livePorts_.begin(), livePorts_.end(), port) == livePorts_.end())
        livePorts_.push_back(port);
    live_[port] = ProgressText(progress);
    // Redraws are limited to one per RedrawInterval. A report with bytes equal to total is always
    // drawn, and so is one made while nothing is shown, so the final state always appears.
    if (progress.bytes < progress.total && Clock::now() - lastDraw_ < RedrawInterval && liveShown_ > 0)
        return;
    ClearLive();
    DrawLive();
}

void TextReport::Retry(const std::string& port, int, int, const std::string& codedLine, const std::string& explanation)
{
    if (verbosity_ != Verbosity::Quiet)
        Line(err_, port, codedLine + " - " + explanation);
}

void TextReport::Detail(const std::string& port, const std::string& text)
{
    if (verbosity_ == Verbosity::Verbose)
        Line(out_, port, text);
}

void TextReport::Done(const std::string& port, const DoneInfo& done)
{
    // The finished port's progress line stays where it is and is no longer redrawn.
    if (terminal_ && std::find(livePorts_.begin(), livePorts_.end(), port) != livePorts_.end()) {
        ClearLive();
        // The finished port's last progress text is printed once as an ordinary line above the
        // redrawn live block, then dropped from the live set.
        std::fprintf(out_, "%s%s\n", prefixPorts_ ? (port + ": ").c_str() : "", live_[port].c_str());
        std::erase(livePorts_, port);
        live_.erase(port);
        DrawLive();
    }
    // Forgetting the port's last tenth lets the next board on the same port print its first
    // progress line again.
    lastTenth_.erase(port);
    if (done.ok)
        Line(out_, port, Format("done in %.1f s: ", done.seconds) + done.message);
    else
        Line(err_, port, Format("failed (exit status %d): ", done.exitCode) + done.message);
}

void TextReport::Summary(const std::string& port, int flashed, int failed)
{
    Line(out_, port, Format("%d boards flashed, %d failed", flashed, failed));
}

} // namespace uploader

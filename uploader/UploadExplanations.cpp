/*
 * Turns the sender's numeric retry and exit codes into plain sentences for the log. ExplainRetry
 * chooses its wording from the code and, for -15 and -16, from where the upload stood in
 * UploadPosition. ExplainExitCode maps each exit code to a fixed sentence. For -12 it asks
 * FirmwareFileProblem, which inspects the file on disk. Codes it does not know keep their number
 * in the text.
 */
#include "UploadExplanations.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <limits>

namespace uploader {

namespace {

std::string OfLimit(int count, int maxErrors)
{
    // Example: count 2 and maxErrors 10 give " (2 of 10)".
    return " (" + std::to_string(count) + " of " + std::to_string(maxErrors) + ")";
}

// The block the sender was sending when a NAK came: the header before the file,
// the closing block after it, else the data block after the last accepted one.
std::string BlockName(const UploadPosition& position)
{
    if (!position.fileAnnounced)
        return "file header (block 0)";
    if (position.allDataSent)
        return "closing block";
    // The NAK concerns the block after the last accepted one, so with 11 blocks accepted this
    // names "block 12".
    return "block " + std::to_string(position.blocksAccepted + 1);
}

} // namespace

std::string ExplainRetry(int errorCode, int errorCount, int maxErrors, int timeoutMs,
                         const UploadPosition& position)
{
    const std::string count = OfLimit(errorCount, maxErrors);
    switch (errorCode) {
    case -1:
        // Integer division cuts toward zero, so 2500 ms reads "2 s" and anything under 1000 ms
        // reads "0 s".
        return "no answer from the boot loader for " + std::to_string(timeoutMs / 1000) +
               " s, still waiting" + count;
    case -15:
        return BlockName(position) + " not acknowledged, retrying" + count;
    case -16:
        // The same code means different things depending on the stage: a retried EOT once all data
        // is acknowledged, otherwise a stray byte during startup.
        if (position.allDataSent)
            return "end of file not acknowledged, sending it again" + count;
        return "unexpected byte while waiting for the boot loader to ask for the file, ignored" + count;
    default:
        return "error " + std::to_string(errorCode) + count;
    }
}

std::string ExplainExitCode(int exitCode, int maxErrors, const std::string& firmwarePath)
{
    switch (exitCode) {
    case 0:
        return "The firmware was sent and the boot loader acknowledged it.";
    case -3:
        return "The upload was cancelled (the boot loader sent a zero byte where an answer was due).";
    case -4:
        return "The boot loader cancelled the upload.";
    case -5:
        return "The boot loader gave an answer that does not fit the transfer; the upload was stopped.";
    case -7:
        return "The firmware file " + firmwarePath + " could not be read to its end.";
    case -9:
        return "The upload was given up after " + std::to_string(maxErrors) + " errors.";
    case -12: {
        const std::string problem = FirmwareFileProblem(firmwarePath);
        // An empty problem means the file now looks sendable, so the generic sentence is used
        // instead.
        return problem.empty() ? "The firmware file " + firmwarePath + " could not be opened." : problem;
    }
    case -14:
        return "The boot loader sent more than the uploader could take in; the upload was stopped.";
    default:
        return "The upload failed (exit code " + std::to_string(exitCode) + ").";
    }
}

std::string FirmwareFileProblem(const std::string& path)
{
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    // The checks run from the most basic to the most specific, so each failure gets the sentence
    // that fits it best.
    if (!info.exists())
        return "The firmware file " + path + " does not exist.";
    if (info.isDir())
        return path + " is a directory, not a firmware file.";
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "The firmware file " + path + " cannot be read: " + file.errorString().toStdString() + ".";
    if (file.size() > std::numeric_limits<int32_t>::max())
        return "The firmware file " + path + " is larger than 2147483647 bytes, the most YMODEM can carry.";
    return {};
}

} // namespace uploader

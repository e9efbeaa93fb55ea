#pragma once
// What a window shows and what it would show painted afresh, as pictures to
// compare: a window that paints only what changed must end up the same.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace consoletest {

// What the window's backing store holds: the result of every paint so far.
inline QImage Shown(QWidget& window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The widget rendered whole, from nothing.
inline QImage PaintedAfresh(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace consoletest

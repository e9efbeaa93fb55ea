#pragma once
// An edit box with the rules the windows were written for: its change event runs
// only when the text really changes, whether the user typed or code set it, and
// the text it shows always fits the box.
#include "Component.h"
#include "FieldPainter.h"

#include <QLineEdit>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// 0x00BBGGRR: red in the low byte, blue in the high byte (255 is red).
using TColor = std::uint32_t;

class TEdit : public QLineEdit, public TFieldPainted {
    Q_OBJECT
public:
    TEdit(QWidget* parent, const QString& name, const QRect& geometry, const QString& text,
          bool readOnly);

    std::string Text() const;
    // Setting the text it already shows does nothing. Otherwise the change event
    // runs within this call, so an error it raises ends the caller's handler too.
    void SetText(const std::string& text);

    TColor FontColor() const;
    void SetFontColor(TColor color);

    // A read-only field whose value is no longer live (its source went away)
    // keeps the value but shows it greyed, whatever its font colour.
    void SetStale(bool stale);
    bool Stale() const { return stale_; }

    TNotifyEvent OnChange;

    // A read-only field's frame, background and value.
    void PaintWhole(QPainter& painter) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A read-only field hands its line edit the value it shows.
    void SyncQtValue() override;

private:
    void ApplyText(const QString& text);
    void FitFontToText();
    bool Fits(const QString& text, const QFont& font) const;
    int TextRoomWidth() const;

    bool settingFromCode_ = false;
    int textRoom_ = 0;
    // The text the field shows and reports. A read-only field paints it itself
    // and hands it to the line edit only after QtValueDelayMs.
    QString value_;
    // The text that SetText was last given, while the value still comes from it.
    std::optional<std::string> lastTextSet_;
    bool stale_ = false;
};

} // namespace platform

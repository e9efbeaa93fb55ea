#pragma once
// The advances of the printable ASCII characters in one size of the field font.
// Summing them bounds a value's width without shaping it, which costs as much as
// drawing it; the fields see a new value many times a second. For a number the
// sum is the width itself, in a font that kerns none of a number's characters.
#include <QFont>
#include <QString>

#include <array>

class QFontMetricsF;

namespace platform {

class FieldFontAdvances {
public:
    explicit FieldFontAdvances(const QFont& font);

    // The summed advances, or a negative number when a character is not in the table.
    qreal Sum(const QString& text) const;

    // Whether the font lays out `text` exactly as wide as its summed advances:
    // a number, in a font that kerns no pair of a number's characters.
    bool SumIsExact(const QString& text) const;

    // One table per size and weight of the field font, the only font the fields
    // use (the family is not part of the key), made on first use.
    static const FieldFontAdvances& Of(const QFont& font);

private:
    static constexpr char First = ' ';
    static constexpr char Last = '~';

    bool NumberPairsLaidOutAsSummed(const QFontMetricsF& metrics) const;

    std::array<qreal, Last - First + 1> advance_{};
    bool numbersLaidOutAsSummed_ = false;
};

} // namespace platform

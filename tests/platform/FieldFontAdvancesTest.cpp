// The field font's advance table answers whether a value fits without laying it
// out: for a number it must give the very width the font lays out.
#include "FieldFontAdvances.h"
#include "WidgetsLook.h"

#include <QFontMetrics>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using platform::FieldFontAdvances;

namespace {

// Numbers as the fields print them: integers, one, two and four decimals, signs,
// and every digit in every place.
std::vector<QString> FieldNumbers()
{
    std::vector<QString> numbers;
    char text[32];
    for (int i = -32768; i <= 32767; i += 997) {
        for (const char* format : {"%.0f", "%.1f", "%.2f", "%.4f", "%+.2f"}) {
            std::snprintf(text, sizeof text, format, i / 100.0 + (i % 7) * 0.0013);
            numbers.push_back(QString::fromLatin1(text));
        }
    }
    for (const char* n : {"-179.99", "-123.4500", "1111", "7777.77", "-0.01", "+8.8", "10", "0", "-179,99"})
        numbers.push_back(QString::fromLatin1(n));
    return numbers;
}

} // namespace

TEST(FieldFontAdvances, ANumberTheTableCallsExactIsAsWideAsTheFontLaysItOut)
{
    const std::vector<QString> numbers = FieldNumbers();
    const int normalSize = platform::FieldFont().pixelSize();
    for (int pixelSize = platform::FieldFontMinimumPixelSize(); pixelSize <= normalSize; ++pixelSize)
        for (const bool bold : {false, true}) {
            QFont font = platform::FieldFont();
            font.setPixelSize(pixelSize);
            font.setBold(bold);
            const FieldFontAdvances& advances = FieldFontAdvances::Of(font);
            for (const QString& n : numbers) {
                if (!advances.SumIsExact(n))
                    continue;
                EXPECT_EQ(qRound(advances.Sum(n)), QFontMetrics(font).horizontalAdvance(n))
                    << n.toStdString() << " at " << pixelSize << " px" << (bold ? " bold" : "");
            }
        }
}

TEST(FieldFontAdvances, TextOtherThanANumberIsNeverCalledExact)
{
    const FieldFontAdvances& advances = FieldFontAdvances::Of(platform::FieldFont());
    for (const char* text : {"AV", "To", "1.5E-05", "PPM", "12 34", "−5"})
        EXPECT_FALSE(advances.SumIsExact(QString::fromUtf8(text))) << text;
    EXPECT_LT(advances.Sum(QString::fromUtf8("−5")), 0) << "a character outside the table";
}

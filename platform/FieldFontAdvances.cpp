#include "FieldFontAdvances.h"

#include <QFontMetricsF>

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// What the fields' numbers are written with, in any locale.
constexpr std::string_view NumberCharacters = "0123456789.,-+";

bool IsNumberCharacter(QChar c)
{
    return c.unicode() < 128 && NumberCharacters.find(char(c.unicode())) != std::string_view::npos;
}

} // namespace

FieldFontAdvances::FieldFontAdvances(const QFont& font)
{
    const QFontMetricsF metrics(font);
    for (char c = First; c <= Last; ++c)
        advance_[std::size_t(c - First)] = metrics.horizontalAdvance(QLatin1Char(c));
    numbersLaidOutAsSummed_ = NumberPairsLaidOutAsSummed(metrics);
}

qreal FieldFontAdvances::Sum(const QString& text) const
{
    qreal sum = 0;
    for (const QChar c : text) {
        if (c.unicode() < First || c.unicode() > Last)
            return -1;
        sum += advance_[std::size_t(c.unicode() - First)];
    }
    return sum;
}

bool FieldFontAdvances::SumIsExact(const QString& text) const
{
    return numbersLaidOutAsSummed_ && std::all_of(text.begin(), text.end(), IsNumberCharacter);
}

// Every pair of a number's characters laid out as wide as its two advances:
// then so is every number, and its width needs no shaping. A font that kerns
// any such pair has every width measured.
bool FieldFontAdvances::NumberPairsLaidOutAsSummed(const QFontMetricsF& metrics) const
{
    for (const char a : NumberCharacters)
        for (const char b : NumberCharacters) {
            const QString pair = QString(QLatin1Char(a)) + QLatin1Char(b);
            if (metrics.horizontalAdvance(pair) != Sum(pair))
                return false;
        }
    return true;
}

const FieldFontAdvances& FieldFontAdvances::Of(const QFont& font)
{
    static std::map<std::pair<int, bool>, FieldFontAdvances> tables;
    const auto key = std::make_pair(font.pixelSize(), font.bold());
    auto found = tables.find(key);
    if (found == tables.end())
        found = tables.emplace(key, FieldFontAdvances(font)).first;
    return found->second;
}

} // namespace platform

#include "CommandValueEncoding.h"

#include "Exception.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace protocol {

std::uint16_t EncodeDecimal(std::string_view text, int scale, char separator)
{
    const double product = platform::StrToFloat(text, separator) * scale;
    if (!std::isfinite(product))
        throw platform::EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    // fmod is exact, so this is the true low 16 bits of the truncated integer
    // even where that integer would not fit any integer type.
    double low = std::fmod(std::trunc(product), 65536.0);
    if (low < 0)
        low += 65536.0;
    return static_cast<std::uint16_t>(low);
}

std::uint16_t EncodeInteger(std::string_view text, std::uint16_t limit)
{
    // These are the safety limits of a flying machine: a typed value is either
    // sent as the user can read it, or at most the limit, or not at all.
    const std::int32_t value = platform::StrToInt(text);
    if (value < 0)
        throw platform::Exception("'" + std::string(text) + "' is not a valid limit: it must be 0 or more (up to " +
                                  std::to_string(limit) + " m; more is sent as " + std::to_string(limit) + ")");
    return static_cast<std::uint16_t>(std::min<std::int32_t>(value, limit));
}

std::optional<std::uint16_t> EncodeChoice(std::string_view text, std::span<const std::string_view> names)
{
    const auto found = std::find(names.begin(), names.end(), text);
    if (found == names.end())
        return std::nullopt;
    return static_cast<std::uint16_t>(found - names.begin());
}

} // namespace protocol

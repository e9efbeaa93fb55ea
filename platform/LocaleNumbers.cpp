#include "LocaleNumbers.h"

#include <QLocale>
#include <QString>

namespace platform {

namespace {

char SeparatorOf(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    if (point.size() == 1 && point.front().unicode() < 0x80)
        return static_cast<char>(point.front().unicode());
    return '.';
}

} // namespace

// Every live value is formatted with it, thousands of times a second, and the
// system locale answers through a query to the system each time. So the answer
// is kept for the locale that gave it, and asked again once the default
// locale is another one.
char LocaleDecimalSeparator()
{
    struct Answer {
        QLocale locale;
        char separator;
    };
    thread_local Answer answer{QLocale(), SeparatorOf(QLocale())};
    const QLocale locale;
    if (locale != answer.locale)
        answer = {locale, SeparatorOf(locale)};
    return answer.separator;
}

} // namespace platform

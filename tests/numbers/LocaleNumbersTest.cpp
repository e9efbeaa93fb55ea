// The window-side wrappers follow the application's locale: a German user
// sees and types decimal commas.
#include "Exception.h"
#include "LocaleNumbers.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// Each test changes the process-wide default locale, so the fixture puts it back afterwards;
// otherwise a German decimal comma would carry over into later tests.
class LocaleNumbersTest : public testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(saved_); }
    // Default-constructed when the fixture is built, before the test body calls
    // QLocale::setDefault, so it holds the locale to restore.
    QLocale saved_;
};

TEST_F(LocaleNumbersTest, GermanLocaleUsesDecimalComma)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(platform::LocaleDecimalSeparator(), ',');
    EXPECT_EQ(platform::FormatTwoDecimals(-179.99), "-179,99");
    EXPECT_EQ(platform::FormatFourDecimals(45.12), "45,1200");
    EXPECT_EQ(platform::FormatOneDecimal(1.2), "1,2");
    // 126 * 0.1 is not exactly 12.6 in binary floating point, yet the general format still prints
    // the short form.
    EXPECT_EQ(platform::FormatGeneral(126 * 0.1), "12,6");
    EXPECT_DOUBLE_EQ(platform::StrToFloat("6,8"), 6.8);
    // Reading follows the current locale strictly: under German the point form is rejected with
    // EConvertError instead of being read as 6.8.
    EXPECT_THROW(platform::StrToFloat("6.8"), platform::EConvertError);
}

TEST_F(LocaleNumbersTest, EnglishLocaleUsesDecimalPoint)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
    EXPECT_EQ(platform::FormatGeneral(126 * 0.1), "12.6");
    EXPECT_DOUBLE_EQ(platform::StrToFloat("6.8"), 6.8);
}

TEST_F(LocaleNumbersTest, SeparatorFollowsTheDefaultLocaleEachTimeItChanges)
{
    // German appears twice, so a separator remembered from an earlier call would show up: after
    // English, the third pass must give ',' again.
    for (const auto& [language, country, separator] :
         {std::tuple{QLocale::German, QLocale::Germany, ','}, std::tuple{QLocale::English, QLocale::UnitedKingdom, '.'},
          std::tuple{QLocale::German, QLocale::Germany, ','}}) {
        QLocale::setDefault(QLocale(language, country));
        // The streamed locale name tells which pass of the loop failed.
        EXPECT_EQ(platform::LocaleDecimalSeparator(), separator) << QLocale().name().toStdString();
        EXPECT_EQ(platform::FormatOneDecimal(1.2), std::string("1") + separator + "2");
    }
}

TEST_F(LocaleNumbersTest, SeparatorBeyondAsciiFallsBackToPoint)
{
    // Arabic writes U+066B; a single-byte separator keeps print and read-back in step.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    // Only a separator that fits in one byte is passed through, so Arabic gets the point.
    EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
}

} // namespace

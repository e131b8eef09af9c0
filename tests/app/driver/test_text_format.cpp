// The number and text forms of answer lines.
#include "app/driver/TextFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatNumber, ShortFixedFormWithAtMostFourDecimals) {
    // Rounding to four places hides float noise: 0.6f widens to about 0.60000002 and still gives
    // "0.6". A negative that rounds to zero must lose its sign, so -0.00001 gives "0", not "-0".
    const std::pair<double, const char*> cases[] = {
        {0, "0"},           {-0.0, "0"},          {1, "1"},
        {100, "100"},       {-540, "-540"},       {1.5, "1.5"},
        {0.6f, "0.6"},      {1.0 / 3, "0.3333"},  {2.0 / 3, "0.6667"},
        {-0.00001, "0"},    {0.00005, "0.0001"},  {1e7, "10000000"},
        {-12.25, "-12.25"}, {1920.00004, "1920"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(driver::FormatNumber(value), text) << value;
}

TEST(FormatColor, FourChannelsWithCommas) {
    EXPECT_EQ(driver::FormatColor({1, 0.6f, 0.5f, 1}), "1,0.6,0.5,1");
    EXPECT_EQ(driver::FormatColor({0, 0, 0, 0.2f}), "0,0,0,0.2");
}

TEST(OneLine, EscapesLineBreaksAndBackslashesOnly) {
    EXPECT_EQ(driver::OneLine("<size=75%>A</size> \"b\""), "<size=75%>A</size> \"b\"");
    // Tabs are escaped too, each control character becoming a backslash and a letter.
    EXPECT_EQ(driver::OneLine("a\nb\r\tc\\d"), "a\\nb\\r\\tc\\\\d");
    EXPECT_EQ(driver::OneLine("Zürich"), "Zürich");
    // Unlike OneLine, this form also escapes double quotes, but adds no surrounding ones.
    EXPECT_EQ(driver::QuotedContent("say \"hi\"\n"), "say \\\"hi\\\"\\n");
}

TEST(EventValue, QuotesOnlyWhenNeeded) {
    EXPECT_EQ(driver::EventValue("MC"), "MC");
    EXPECT_EQ(driver::EventValue("Lvl1"), "Lvl1");
    // An empty value still yields a visible pair of quotes.
    EXPECT_EQ(driver::EventValue(""), "\"\"");
    EXPECT_EQ(driver::EventValue("two words"), "\"two words\"");
    // An inner quote forces quoting even without a space.
    EXPECT_EQ(driver::EventValue("a\"b"), "\"a\\\"b\"");
}

} // namespace

// The badge's build stamp: a UTC time of 13 characters, YYYYMMDD-HHMM.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "assets/build_stamp.h"

namespace {

TEST(BuildStamp, IsADateAndTimeOfThirteenCharacters) {
  const std::string stamp(quenbury::BUILD_STAMP);
  ASSERT_EQ(stamp.size(), 13u);
  std::smatch parts;
  // The assertion ends the test on a mismatch, so std::stoi below only sees groups made of digits.
  ASSERT_TRUE(std::regex_match(stamp, parts, std::regex("(\\d{4})(\\d{2})(\\d{2})-(\\d{2})(\\d{2})"))) << stamp;
  const int year = std::stoi(parts[1]), month = std::stoi(parts[2]), day = std::stoi(parts[3]);
  const int hour = std::stoi(parts[4]), minute = std::stoi(parts[5]);
  EXPECT_GE(year, 1970);
  EXPECT_TRUE(month >= 1 && month <= 12) << stamp;
  // Each field is checked on its own, without regard to the others: day 31 passes in any month.
  EXPECT_TRUE(day >= 1 && day <= 31) << stamp;
  EXPECT_LT(hour, 24) << stamp;
  EXPECT_LT(minute, 60) << stamp;
}

}  // namespace

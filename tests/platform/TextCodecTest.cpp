#include <gtest/gtest.h>

#include "platform/TextCodec.hpp"

namespace lumi {
namespace {

TEST(TextCodec, BothDirections) {
  const std::pair<std::string, std::string> cases[] = {
      {"Caf\xE9", "Café"},
      {"\x80 \x9F \xFF", "€ Ÿ ÿ"},
      {"\x81\x8D", "\xC2\x81\xC2\x8D"},  // undefined bytes pass through as the C1 control of that number
      {"plain ASCII", "plain ASCII"},
  };
  for (const auto& [cp1252, utf8] : cases) {
    EXPECT_EQ(Cp1252ToUtf8(cp1252), utf8);
    EXPECT_EQ(Utf8ToCp1252(utf8), cp1252);
  }
  // Every byte survives the round trip.
  std::string all;
  for (int c = 1; c < 256; ++c) all += char(c);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextCodec, WhatTheCodePageLacks) {
  EXPECT_EQ(Utf8ToCp1252("\xE2\x86\x92 \xF0\x9F\x99\x82"), "? ?");  // an arrow and an emoji
  EXPECT_EQ(Utf8ToCp1252("\xC1\x81"), "?");                            // an overlong 'A' is no character
  EXPECT_EQ(Utf8ToCp1252("Caf\xE9"), "Caf\xE9");                       // not UTF-8: taken as it is
  EXPECT_EQ(Utf8ToCp1252("\xC3"), "\xC3");                             // cut short
}

}  // namespace
}  // namespace lumi

// Tests of the trace's JSON text: floats are the shortest text that reads back to the same
// bits, non-finite values are null, strings are escaped, and the writer places its commas.
#include "trace/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "JsonReader.h"

namespace {

uint32_t bitsOf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float floatOf(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Significant digits of a decimal text ("0.0001" has 1, "30.5" has 3, "300" has 1).
int significantDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '0' && c <= '9') digits += c;
  }
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  size_t last = digits.find_last_not_of('0');
  return static_cast<int>(last - first + 1);
}

// The shortest text printf's %g gives that reads back to the same float.
std::string shortestPrintf(float f) {
  for (int precision = 1; precision <= 9; ++precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(f));
    if (bitsOf(std::strtof(buffer, nullptr)) == bitsOf(f)) return buffer;
  }
  return "";
}

// Reads back to the same bits, is a JSON number, and is no longer than needed: never more
// characters than the shortest %g text, and with a fraction or an exponent no more
// significant digits either (a whole number in plain digits may need more, as in 53193728).
void expectExactAndShortest(float f) {
  std::string text = sim::jsonFloat(f);
  SCOPED_TRACE(text);
  simtest::JsonValue read = simtest::parseJson(text);
  ASSERT_EQ(read.kind, simtest::JsonValue::NUMBER);
  EXPECT_EQ(bitsOf(read.asFloat()), bitsOf(f));
  std::string printf_text = shortestPrintf(f);
  EXPECT_LE(text.size(), printf_text.size()) << printf_text;
  if (text.find_first_of(".e") != std::string::npos) {
    EXPECT_LE(significantDigits(text), significantDigits(printf_text)) << printf_text;
  }
}

TEST(JsonFloat, GameValuesReadAsWritten) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},      {30.0f, "30"},   {-1.0f, "-1"},     {0.8f, "0.8"}, {1.6f, "1.6"},
      {0.2f, "0.2"},    {30.5f, "30.5"}, {-21.0f, "-21"},   {2.0f, "2"},   {-3.5f, "-3.5"},
      {0.99f, "0.99"},  {14.6f, "14.6"}, {13.333333f, "13.333333"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::jsonFloat(c.value), c.text);
  }
}

TEST(JsonFloat, EdgeValuesRoundTripInTheFewestDigits) {
  const float values[] = {
      0.0001f,
      -0.0f,
      5.8f + 0.8f,
      1e-4f * 3.0f,
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::max(),
      -std::numeric_limits<float>::max(),
      std::numeric_limits<float>::epsilon(),
      16777216.0f,
      16777217.0f,
      123456789.0f,
      1e20f,
      0.1f + 0.2f,
  };
  for (float f : values) expectExactAndShortest(f);
}

TEST(JsonFloat, SpreadOfBitPatternsRoundTripsInTheFewestDigits) {
  // A prime stride walks every exponent and many mantissas of both signs.
  for (uint64_t bits = 0; bits < 0x100000000ull; bits += 999983) {
    float f = floatOf(static_cast<uint32_t>(bits));
    if (!std::isfinite(f)) continue;
    expectExactAndShortest(f);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(JsonFloat, ThePrintfFallbackWritesExactlyWhatToCharsWrites) {
  // The browser build writes its traces with the fallback; a trace must read the same there.
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 100.0f, 1e10f, 1e-3f, 0.1f, 33.5f, 123456.0f,
                          1234567.0f, 12345678.0f, 1e-7f, 3.4028235e38f, 1.17549435e-38f, 1e-45f,
                          0.30000001f, 16777216.0f, 1e7f, 1e8f, 1e16f, 9.5f, 1e-5f, 0.00012345f};
  for (float f : values) EXPECT_EQ(sim::jsonFloat(f), sim::shortestFloatText(f)) << f;
  for (uint64_t bits = 12345; bits < 0x100000000ull; bits += 104729) {
    float f = floatOf(static_cast<uint32_t>(bits));
    if (!std::isfinite(f)) continue;
    ASSERT_EQ(sim::jsonFloat(f), sim::shortestFloatText(f)) << "bits " << bits;
  }
}

TEST(JsonFloat, NonFiniteValuesAreNull) {
  EXPECT_EQ(sim::jsonFloat(std::numeric_limits<float>::quiet_NaN()), "null");
  EXPECT_EQ(sim::jsonFloat(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(sim::jsonFloat(-std::numeric_limits<float>::infinity()), "null");
}

TEST(JsonString, SpecialCharactersAreEscaped) {
  struct Case {
    std::string text;
    std::string json;
  } cases[] = {
      {"title music", "\"title music\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"two\nlines\r\n", "\"two\\nlines\\r\\n\""},
      {"tab\there", "\"tab\\there\""},
      {"\b\f", "\"\\b\\f\""},
      {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
      {"\x01\x1f", "\"\\u0001\\u001f\""},
      {"slash / and del \x7f", "\"slash / and del \x7f\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string json = sim::jsonString(c.text);
    EXPECT_EQ(json, c.json);
    EXPECT_EQ(simtest::parseJson(json).asString(), c.text);
  }
}

TEST(JsonWriter, PutsCommasBetweenMembersAndItems) {
  sim::JsonWriter json;
  json.beginObject();
  json.field("frame", 7);
  json.key("list");
  json.beginArray();
  json.value(1L);
  json.value(0.5f);
  json.beginArray();
  json.endArray();
  json.beginObject();
  json.endObject();
  json.value("x");
  json.endArray();
  json.key("none");
  json.null();
  json.field("flag", false);
  json.key("inner");
  json.beginObject();
  json.field("a", std::string("b"));
  json.field("big", 9000000000LL);
  json.endObject();
  json.endObject();
  EXPECT_EQ(json.text(),
            "{\"frame\":7,\"list\":[1,0.5,[],{},\"x\"],\"none\":null,\"flag\":false,"
            "\"inner\":{\"a\":\"b\",\"big\":9000000000}}");
  simtest::JsonValue read = simtest::parseJson(json.text());
  EXPECT_EQ(read["inner"]["big"].text, "9000000000");
  EXPECT_EQ(read["list"].size(), 5u);
}

}  // namespace

// The quick reader gives the full parser's document for everything it reads, and leaves everything else to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/JsonReader.h"

namespace {

using platform::content::Json;
using platform::content::JsonReader;

// Equal values of equal kinds all the way down (1, 1u and 1.0 compare equal as JSON values).
::testing::AssertionResult Same(const Json& a, const Json& b, const std::string& at = "") {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump() << " against "
                                             << b.type_name() << " " << b.dump();
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": members differ";
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) return ::testing::AssertionFailure() << at << ": no member " << it.key();
            if (auto r = Same(*it, b.at(it.key()), at + "/" + it.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": lengths differ";
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = Same(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float() && a.get<double>() != b.get<double>())  // bit for bit, not within a tolerance
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    return ::testing::AssertionSuccess();
}

Json Full(const std::string& text, bool& ok) {
    Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    ok = !j.is_discarded();
    return j;
}

TEST(JsonReader, ReadsWhatTheFullParserReadsAndNothingItRefuses) {
    struct Case {
        const char* text;
        bool quick;  // read by the quick reader (else left to the full parser, which may still read it)
    };
    const Case cases[] = {
        {R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})", true},
        {R"([])", true},
        {R"({})", true},
        {" \t\r\n[ 1 , 2 ]\n ", true},
        {R"("just a string")", true},
        {R"(7)", true},
        // Numbers: unsigned, signed, the largest of each, just beyond them (doubles then), fractions, exponents.
        {R"([0, -0, 42, -42, 18446744073709551615, -9223372036854775808])", true},
        {R"([18446744073709551616, -9223372036854775809])", true},
        {R"([0.5, -2.25, 1e3, 1E-3, 2.5e+10, 0.1, 123456789.123456789, 4.9406564584124654e-324])", true},
        {R"([1e999])", false},
        {R"([1e-400])", false},
        {R"([01])", false},
        {R"([1.])", false},
        {R"([.5])", false},
        {R"([1e])", false},
        {R"([+1])", false},
        {R"([-])", false},
        // Strings: escapes, \u with surrogate pairs, UTF-8 as it stands.
        {R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20AC\ud83d\ude00", "\u0000"])", true},
        {"[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"]", true},
        {R"(["\ud83d"])", false},
        {R"(["\ude00"])", false},
        {R"(["\x"])", false},
        {R"(["\u12G4"])", false},
        {"[\"\xFF\"]", false},
        {"[\"\xC0\xAF\"]", false},
        {"[\"\xED\xA0\x80\"]", false},
        {"[\"\xF4\x90\x80\x80\"]", false},
        {"[\"tab\there\"]", false},
        {R"(["open)", false},
        // Comments.
        {"// head\n{\"a\": /* inside */ 1 // tail\n}", true},
        {"{\"a\": 1} /* open", false},
        {"{\"a\": 1} / ", false},
        // Structure.
        {R"({"a": 1,})", false},
        {R"([1, 2,])", false},
        {R"({"a" 1})", false},
        {R"({a: 1})", false},
        {R"([1] 2)", false},
        {R"([tru])", false},
        {R"([nulll])", false},
        {"", false},
        {"   ", false},
        {"\xEF\xBB\xBF[1]", false},
        // A duplicate key is the full parser's to name.
        {R"({"a": 1, "a": 2})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool fullReads = false;
        const Json full = Full(c.text, fullReads);
        Json quick;
        const bool read = JsonReader::Read(c.text, quick);
        EXPECT_EQ(read, c.quick);
        if (read) {
            ASSERT_TRUE(fullReads) << "read what the full parser refuses";
            EXPECT_TRUE(Same(quick, full));
        }
    }
    // Nesting deeper than the quick reader goes is left to the full parser.
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    Json quick;
    EXPECT_FALSE(JsonReader::Read(deep, quick));
    const std::string nested = std::string(100, '[') + "1" + std::string(100, ']');
    bool fullReads = false;
    EXPECT_TRUE(JsonReader::Read(nested, quick));
    EXPECT_TRUE(Same(quick, Full(nested, fullReads)));
}

TEST(JsonReader, EveryShippedContentFileIsReadAsTheFullParserReadsIt) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(PR_SOURCE_DIR "/content")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        bool fullReads = false;
        const Json full = Full(text.str(), fullReads);
        ASSERT_TRUE(fullReads) << entry.path();
        Json quick;
        ASSERT_TRUE(JsonReader::Read(text.str(), quick)) << entry.path();
        EXPECT_TRUE(Same(quick, full)) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 100);
}

}  // namespace

/*
 * Checks ExpandEngineArguments against a table of inputs and results, all passed in one call with
 * a path full of spaces and quotes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/EngineTest.h"

namespace vask::test {
namespace {

// A doubled percent sign yields one that is not read again: %%f becomes %f, not the path.
TEST(EngineArguments, PlaceholdersAreReplacedAndNothingElseIsTouched) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"%f", "/tmp/a b/it's \"x\".sce2"},
        {"--file=%f", "--file=/tmp/a b/it's \"x\".sce2"},
        {"%l", "7"},
        {"-l%l-%l", "-l7-7"},
        {"100%%", "100%"},
        {"%%f", "%f"},
        {"%x", "%x"},
        {"%", "%"},
        {"$(rm -rf /) `x` ; | *", "$(rm -rf /) `x` ; | *"},
        {"", ""},
    };
    std::vector<std::string> in;
    for (const Case& c : cases) in.push_back(c.in);
    const std::vector<std::string> out = ExpandEngineArguments(in, "/tmp/a b/it's \"x\".sce2", 7);
    // Equal counts show that spaces split nothing and empty arguments are kept.
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], cases[i].out) << cases[i].in;
}

}  // namespace
}  // namespace vask::test

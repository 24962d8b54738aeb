// The terminal operations: page counts follow the pages, positions that are
// not there change nothing and record no change, and a write of what is
// already stored records none either.
#include <gtest/gtest.h>

#include "editing/Edit.h"
#include "editing/TerminalEdits.h"
#include "model/Level.h"

namespace vask {
namespace {

// type and the text are the two fields a case chooses; whatever else a page holds keeps its
// constructed value.
TerminalPage Page(int16_t type, const char* text) {
    TerminalPage p;
    p.type = type;
    p.SetText(text);
    return p;
}

// pageCount is not set here, so the 3 expected after AddTerminal has to come from that operation.
Terminal ThreePages() {
    Terminal t;
    t.flags = 0x8000;
    t.pages = {Page(1, "a"), Page(12, "b"), Page(5, "c")};
    return t;
}

TEST(TerminalEdits, PageCountsFollowThePages) {
    Level level;
    Edit edit(level);
    EXPECT_EQ(AddTerminal(edit, ThreePages()), 0u);
    EXPECT_EQ(level.terminals[0].pageCount, 3);
    // Inserting at 1 puts the new page before the one that was there: a, new, b, c.
    ASSERT_TRUE(InsertTerminalPage(edit, 0, 1, Page(0, "new")));
    // With four pages, position 4 equals the count and is still accepted, which appends.
    ASSERT_TRUE(InsertTerminalPage(edit, 0, 4, Page(13, "end")));
    EXPECT_EQ(level.terminals[0].pageCount, 5);
    // Removing the first page from a, new, b, c, end leaves the four texts compared below.
    ASSERT_TRUE(DeleteTerminalPage(edit, 0, 0));
    const Terminal& t = level.terminals[0];
    EXPECT_EQ(t.pageCount, 4);
    std::vector<std::string> texts;
    for (const auto& p : t.pages) texts.push_back(p.Text());
    EXPECT_EQ(texts, (std::vector<std::string>{"new", "b", "c", "end"}));
    EXPECT_TRUE(edit.change().kinds.Has(ChangeKind::Terminals));
}

TEST(TerminalEdits, PositionsThatAreNotThereChangeNothing) {
    Level level;
    // The terminal goes straight into the list, not through edit, so the change record starts
    // empty.
    level.terminals.push_back(ThreePages());
    Edit edit(level);
    EXPECT_FALSE(InsertTerminalPage(edit, 1, 0, Page(1, "x")));
    // Three pages allow insertion at 0 to 3, so 4 is the first position refused.
    EXPECT_FALSE(InsertTerminalPage(edit, 0, 4, Page(1, "x")));
    // Deletion needs an existing page, so here 3, one past the last, is refused already.
    EXPECT_FALSE(DeleteTerminalPage(edit, 0, 3));
    EXPECT_FALSE(DeleteTerminalPage(edit, 2, 0));
    EXPECT_FALSE(SetTerminalPage(edit, 1, 0, 0, Page(1, "x")));
    EXPECT_EQ(level.terminals[0].pages.size(), 3u);
    EXPECT_TRUE(edit.change().Empty());
}

TEST(TerminalEdits, SetWritesOnlyWhatDiffers) {
    Level level;
    level.terminals.push_back(ThreePages());
    Edit edit(level);
    const TerminalPage same = level.terminals[0].pages[1];
    EXPECT_FALSE(SetTerminalPage(edit, 0, 0x8000, 1, same));
    // The flags match and page 7 does not exist, so nothing is left to write.
    EXPECT_FALSE(SetTerminalPage(edit, 0, 0x8000, 7, Page(2, "past the last")));
    EXPECT_TRUE(edit.change().Empty());
    // The flags differ, so they are stored and the call returns true although page 7 is still
    // missing. The two parts are judged separately.
    EXPECT_TRUE(SetTerminalPage(edit, 0, 0x8001, 7, Page(2, "past the last")));
    EXPECT_EQ(level.terminals[0].flags, 0x8001);
    EXPECT_TRUE(SetTerminalPage(edit, 0, 0x8001, 1, Page(7, "teleport")));
    EXPECT_EQ(level.terminals[0].pages[1].type, 7);
    // The neighbouring page keeps its text, so the write reached only the page named.
    EXPECT_EQ(level.terminals[0].pages[0].Text(), "a");
}

}  // namespace
}  // namespace vask

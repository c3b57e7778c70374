/*
 * Tests the table that hands out numbered slots for engine objects. ReserveSlot finds a free slot,
 * CommitSlot claims it and MarkFreed gives it back. Slot 0 is never handed out and stands for
 * failure, so a table allocated with 17 entries holds 16 objects. HighWater is one past the
 * highest slot committed so far, and 1 for an empty table.
 */
#include "core/object_table.h"
#include "support/test_support.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>

namespace {

struct Thing : ke2::TableSlot {
    int value = 0;
};
// An incomplete type is enough, since it just gives the handle its type.
struct THING;

class ObjectTableTest : public ke2test::TempDirTest {};

TEST_F(ObjectTableTest, ReusesLowestFreedSlotThenGrows) {
    ke2::ObjectTable<Thing> table("Max Things Created!");
    table.Allocate(11);
    std::vector<int> made;
    for (int i = 0; i < 5; ++i) {
        int s = table.ReserveSlot();
        table.CommitSlot(s);
        made.push_back(s);
    }
    EXPECT_EQ(made, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(table.MarkFreed(3));
    EXPECT_TRUE(table.MarkFreed(2));
    std::vector<int> again;
    for (int i = 0; i < 3; ++i) {
        int s = table.ReserveSlot();
        table.CommitSlot(s);
        again.push_back(s);
    }
    // Slot 3 was freed first, yet 2 comes back first: the lowest free slot wins, and the table
    // grows once no gap is left.
    EXPECT_EQ(again, (std::vector<int>{2, 3, 6}));
    EXPECT_EQ(table.HighWater(), 7);
}

TEST_F(ObjectTableTest, AReusedSlotWhoseRecordWasResetDoesNotGrowTheTable) {
    ke2::ObjectTable<Thing> table("Max Things Created!");
    table.Allocate(4);
    for (int i = 0; i < 2; ++i) table.CommitSlot(table.ReserveSlot());
    // Create, destroy, create again many times over, as a module does: reset, then commit.
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(table.MarkFreed(2));
        const int s = table.ReserveSlot();
        ASSERT_EQ(s, 2) << round;
        // Assigning a fresh Thing also resets its TableSlot base, so CommitSlot has to mark the
        // slot live again without counting it as new.
        table.Slot(s) = Thing{};
        table.CommitSlot(s);
    }
    EXPECT_EQ(table.HighWater(), 3);
    EXPECT_EQ(table.LiveCount(), 2);
    EXPECT_EQ(table.ReserveSlot(), 3);
}

TEST_F(ObjectTableTest, FullTableShowsMessageAndChangesNothing) {
    ke2::ObjectTable<Thing> table("Max Camera Created!");
    table.Allocate(17); // 16 usable slots
    for (int i = 1; i <= 16; ++i) {
        int s = table.ReserveSlot();
        ASSERT_EQ(s, i);
        table.CommitSlot(s);
    }
    EXPECT_EQ(table.ReserveSlot(), 0);
    auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Max Camera Created!");
    EXPECT_EQ(log[0].caption, "Message Box");
    EXPECT_EQ(log[0].type, MB_SETFOREGROUND);
    EXPECT_EQ(table.HighWater(), 17);
}

TEST_F(ObjectTableTest, BadHandlesAreRejected) {
    ke2::ObjectTable<Thing> table("Max Things Created!");
    EXPECT_EQ(table.Get(1), nullptr); // before allocation
    table.Allocate(4);
    int s = table.ReserveSlot();
    table.CommitSlot(s);
    EXPECT_NE(table.Get(s), nullptr);
    EXPECT_NE(table.Get(ke2::HandleFromSlot<THING>(s)), nullptr);
    // 2 is inside the table but was not committed, and 4 is the first index past its end.
    for (intptr_t bad : {intptr_t(0), intptr_t(-1), intptr_t(2), intptr_t(4), intptr_t(1000)})
        EXPECT_EQ(table.Get(bad), nullptr) << bad;
    EXPECT_TRUE(table.MarkFreed(s));
    EXPECT_EQ(table.Get(s), nullptr);
    EXPECT_FALSE(table.MarkFreed(s)); // already freed
    EXPECT_FALSE(table.MarkFreed(0));
}

TEST_F(ObjectTableTest, AReservedSlotThatIsNotCommittedStaysFree) {
    ke2::ObjectTable<Thing> table("Max Things Created!");
    table.Allocate(4);
    EXPECT_EQ(table.ReserveSlot(), 1); // the module failed to build its object
    // Reserving claims nothing, so a second call before CommitSlot returns the same slot.
    EXPECT_EQ(table.ReserveSlot(), 1);
    EXPECT_EQ(table.HighWater(), 1);
}

} // namespace

/*
 * Checks the byte reader and writer on small arrays. Big-endian is the default order, and a read
 * past the end returns zero or nothing and sets the failed state.
 */
#include <gtest/gtest.h>

#include "scenario/ByteReader.h"

using namespace vask;

TEST(ByteReader, ReadsBothByteOrders) {
    const uint8_t data[] = {0x12, 0x34, 0xFF, 0xFE, 0x00, 0x00, 0x80, 0x00};
    ByteReader be(data, sizeof data);
    EXPECT_EQ(be.U16(), 0x1234);
    EXPECT_EQ(be.I16(), -2);
    EXPECT_EQ(be.I32(), 0x8000);
    EXPECT_FALSE(be.Failed());

    ByteReader le(data, sizeof data, Endian::Little);
    EXPECT_EQ(le.U16(), 0x3412);
    EXPECT_EQ(le.U16(), 0xFEFF);
    EXPECT_EQ(le.U32(), 0x00800000u);
}

TEST(ByteReader, ShortReadsFailWithoutOverrun) {
    const uint8_t data[] = {1, 2, 3};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.U16(), 0x0102);
    // A short integer read uses up the rest of the data, unlike the failed copy below, which
    // leaves the position where it was.
    EXPECT_EQ(r.U32(), 0u);  // only one byte left
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Remaining(), 0u);

    ByteReader s(data, sizeof data);
    uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(s.Bytes(out, 8));
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(s.Failed());
    EXPECT_EQ(s.Bytes(2), (std::vector<uint8_t>{1, 2}));  // the failed copy consumed nothing
    EXPECT_TRUE(s.Bytes(2).empty());
    // The end itself, 3, is a valid place to seek to, but no byte can be skipped from there.
    EXPECT_FALSE(s.Seek(4));
    EXPECT_TRUE(s.Seek(3));
    EXPECT_FALSE(s.Skip(1));
}

TEST(ByteWriter, WritesAndPatches) {
    ByteWriter w;
    w.U16(0xABCD);
    w.U32(0);
    w.I16(-1);
    // Overwrites the four bytes after the first U16 and leaves the length alone.
    w.PatchU32(2, 0x01020304);
    const std::vector<uint8_t> want = {0xAB, 0xCD, 1, 2, 3, 4, 0xFF, 0xFF};
    EXPECT_EQ(w.Data(), want);
    ByteWriter le(Endian::Little);
    le.U32(0x01020304);
    EXPECT_EQ(le.Data(), (std::vector<uint8_t>{4, 3, 2, 1}));
}

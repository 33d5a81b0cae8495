#include <gtest/gtest.h>

#include <vector>

#include "support/byte_reader.h"
#include "support/byte_writer.h"

using namespace vosk;

TEST(ByteIo, WriterAndReaderAgreeOnLittleEndianFields) {
    ByteWriter w;
    w.u8(0xAB);
    w.i16(-2);
    w.u32(0x12345678);
    w.f32(1.5f);
    w.text("XELA");
    EXPECT_EQ(w.data()[1], 0xFE);
    EXPECT_EQ(w.data()[3], 0x78);  // least significant byte first

    ByteReader r(w.data(), "test");
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_FLOAT_EQ(r.f32(), 1.5f);
    auto label = r.bytes(4);
    EXPECT_EQ(std::string(label.begin(), label.end()), "XELA");
    EXPECT_TRUE(r.atEnd());
}

TEST(ByteIo, ReadPastEndNamesFileSectionAndOffset) {
    std::vector<std::uint8_t> bytes(6, 0);
    ByteReader r(bytes, "base level", 100);
    r.setSection("boxes");
    r.u32();
    try {
        r.u32();
        FAIL() << "read past the end was accepted";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
        EXPECT_EQ(e.place().file, "base level");
        EXPECT_EQ(e.place().section, "boxes");
        EXPECT_EQ(e.place().offset, 104u);
        EXPECT_NE(std::string(e.what()).find("offset 104"), std::string::npos);
    }
}

TEST(ByteIo, CountsAreCheckedBeforeAnythingIsSized) {
    std::vector<std::uint8_t> bytes(40, 0);
    ByteReader r(bytes, "test");
    EXPECT_EQ(r.requireRecords(2, 20), 40u);
    EXPECT_THROW(r.requireRecords(3, 20), LevelError);
    // A count near 2^64 / size must not wrap into a small product.
    EXPECT_THROW(r.requireRecords(0x8000000000000001ull, 2), LevelError);
}

TEST(ByteIo, SubReaderIsLimitedToItsBytesAndReportsAbsoluteOffsets) {
    std::vector<std::uint8_t> bytes(12, 0);
    ByteReader r(bytes, "level");
    r.skip(4);
    ByteReader room = r.sub(4, "room 0");
    EXPECT_EQ(r.pos(), 8u);
    room.u32();
    try {
        room.u8();
        FAIL();
    } catch (const LevelError& e) {
        EXPECT_EQ(e.place().offset, 8u);
        EXPECT_EQ(e.place().section, "room 0");
    }
}

TEST(ByteIo, PatchOverwritesInPlaceAndRefusesPastTheEnd) {
    ByteWriter w;
    w.u32(0);
    w.u16(7);
    w.patchU32(0, 0xCDCDCDCD);
    EXPECT_EQ(LoadU32(w.data().data()), 0xCDCDCDCDu);
    EXPECT_EQ(LoadU16(w.data().data() + 4), 7u);
    EXPECT_THROW(w.patchU32(4, 1), std::out_of_range);
}

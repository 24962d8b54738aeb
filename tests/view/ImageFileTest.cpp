// Pictures are saved like scenarios: at every call of every file operation
// a fault fails the save with a message and leaves the old picture whole.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "common/FaultyFileOps.h"
#include "scenario/TempDir.h"
#include "view/ImageFile.h"

namespace vask {
namespace {

using test::FaultyFileOps;
using test::FileOp;
using test::ReadBytes;

QImage Picture(QRgb colour) {
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ImageFile, EveryFaultAtEveryCallLeavesTheOldPicture) {
    test::TempDir dir;
    const std::string path = dir.File("p.png");
    std::string error;
    ASSERT_TRUE(SaveImageFile(Picture(qRgb(10, 20, 30)), path, error)) << error;
    const auto old = ReadBytes(path);
    QImage back;
    ASSERT_TRUE(back.load(QString::fromStdString(path), "PNG"));
    EXPECT_EQ(back.pixel(5, 5), qRgb(10, 20, 30));

    // Built without a fault, it just counts the calls a save over an existing picture makes; the
    // loop below reads those counts to know where to place its faults.
    FaultyFileOps counting;
    {
        FileOps::Scope scope(counting);
        ASSERT_TRUE(SaveImageFile(Picture(qRgb(200, 0, 0)), path, error)) << error;
    }
    // Shows that the counted save did replace the picture, so equality with the old bytes further
    // down means something.
    EXPECT_NE(ReadBytes(path), old);
    for (const test::FaultKind& kind : test::kFaultKinds) {
        // Calls are numbered from 1: an operation counted three times gets faults at calls 1, 2
        // and 3, one the save does not use gets none.
        for (int at = 1; at <= counting.Calls(kind.op); ++at) {
            const std::string what = std::string(kind.name) + " at call " + std::to_string(at);
            test::WriteBytes(path, old);
            FaultyFileOps faulty(kind.op, at, kind.fault, kind.error);
            bool saved;
            {
                // The scope closes before the checks, so they run without the fault.
                FileOps::Scope scope(faulty);
                saved = SaveImageFile(Picture(qRgb(0, 200, 0)), path, error);
            }
            EXPECT_FALSE(saved) << what;
            EXPECT_NE(error.find("Unable to save"), std::string::npos) << what << ": " << error;
            EXPECT_EQ(ReadBytes(path), old) << what;
            // A temporary file left behind would appear in this listing.
            EXPECT_EQ(dir.Listing(), std::vector<std::string>{"p.png"}) << what;
        }
    }
}

}  // namespace
}  // namespace vask

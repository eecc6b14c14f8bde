/*
 * Checks that WriteBehind syncs the file once the reported bytes pass its threshold. It also
 * checks that it never syncs a path that cannot be opened, whether the folder is absent or the
 * name is empty.
 */
#include "platform/WriteBehind.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(WriteBehind, SyncsOncePerThresholdAndNeverForAFileItCannotOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("data.bin").toStdString();
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("bytes", f);
        std::fclose(f);
    }
    {
        WriteBehind behind(path, 100);
        behind.Wrote(60);
        EXPECT_EQ(behind.Syncs(), 0);
        // Sixty bytes and then sixty more make 120, which is past 100, and the count reads 1
        // straight after.
        behind.Wrote(60);
        EXPECT_EQ(behind.Syncs(), 1);
        // Reports keep coming while a sync runs; the destructor waits for it.
        for (int i = 0; i < 1000; ++i)
            behind.Wrote(100);
    }
    WriteBehind missing(dir.filePath("absent/none.bin").toStdString(), 1);
    missing.Wrote(1000);
    EXPECT_EQ(missing.Syncs(), 0);
    WriteBehind unnamed("", 1);
    unnamed.Wrote(1000);
    EXPECT_EQ(unnamed.Syncs(), 0);
}

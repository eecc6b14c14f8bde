// Claims on the places outputs are written: one place whatever the spelling of its folder and
// whether its file is there yet or not, seen by another process of the program until that
// process ends, however it ends.
#include "platform/OutputClaim.h"
#include "tests/support/ClaimElsewhere.h"
#include "tests/support/ScopedMount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

namespace {

class OutputClaimTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(OutputClaimTest, OnePlaceWhateverTheSpellingOfItsFolder)
{
    ASSERT_TRUE(QDir().mkpath(Path("real/sub")));
    ASSERT_TRUE(QFile::link(Path("real"), Path("linkdir")));
    ASSERT_TRUE(QFile::link(Path("real/out.fft"), Path("alias.fft")));
    const ScopedMount bind = ScopedMount::Bind(Path("real"), Path("bind"));
    OutputClaim claim(Path("real/out.fft"));
    ASSERT_TRUE(claim.Taken());

    struct Case {
        QString spelling;
        bool held;
        bool claimable; // by a writer that deletes the name and writes there
    };
    std::vector<Case> cases = {
        {Path("real/out.fft"), true, false},
        {Path("real/sub/../out.fft"), true, false},
        {Path("linkdir/out.fft"), true, false},
        // A save to the link replaces the file it leads to; a run deletes the link itself.
        {Path("alias.fft"), true, true},
        {Path("real/other.fft"), false, true},
        {Path("real/sub/out.fft"), false, true},
    };
    if (bind.Mounted())
        cases.push_back({Path("bind/out.fft"), true, false});
    else
        std::cerr << "bind mount not tried: " << bind.Why().toStdString() << "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling.toStdString());
        EXPECT_EQ(OutputClaim::Held(c.spelling), c.held);
        EXPECT_EQ(OutputClaim(c.spelling).Taken(), c.claimable);
        EXPECT_EQ(claim.Covers(c.spelling), c.held && !c.claimable);
    }
    claim.Release();
    for (const Case& c : cases)
        EXPECT_FALSE(OutputClaim::Held(c.spelling)) << c.spelling.toStdString();
    EXPECT_TRUE(OutputClaim(Path("linkdir/out.fft")).Taken());
}

TEST_F(OutputClaimTest, AnotherProcessSeesTheClaimUntilItEndsHoweverItEnds)
{
    const QString out = Path("out.fft");
    {
        ClaimElsewhere other(out);
        ASSERT_TRUE(other.Held());
        EXPECT_TRUE(OutputClaim::Held(out));
        EXPECT_FALSE(OutputClaim(out).Taken());
        other.Kill();
        EXPECT_FALSE(OutputClaim::Held(out)) << "a claim goes with a process that was killed";
    }
    OutputClaim mine(out);
    ASSERT_TRUE(mine.Taken());
    EXPECT_FALSE(ClaimElsewhere(out).Held());
    mine.Release();
    {
        const ClaimElsewhere other(out);
        EXPECT_TRUE(other.Held());
    }
    EXPECT_FALSE(OutputClaim::Held(out)) << "and with one that ended";
    EXPECT_TRUE(OutputClaim(out).Taken());
}

} // namespace

/*
 * Tests OpenPaletteFile and its three readers, using files on disk and raw text. It covers which
 * reader a name ending and first line select, the message each refusal shows, loading and
 * restoring the default, when an empty library function throws, unreadable or oversized files, and
 * random garbage. FakeLibrary records every table hand-over, and MessageCollector gathers the
 * messages shown.
 */
#include "PaletteTestSupport.h"

#include "palettes/PaletteLoader.h"
#include "palettes/SdrDxPalette.h"
#include "palettes/SemicolonPalette.h"
#include "palettes/SpectravuePalette.h"
#include "platform/Exceptions.h"

#include <random>
#include <sys/stat.h>

namespace {

const QString kSemicolonLines = "Bad palette file - wrong number of lines";
const QString kSemicolonFields = "Bad palette file - wrong number of fields";
const QString kSpaceOrTab = "Bad Spectravue palette file - not 256 entries, only 1";
const QString kSdrDxFields = "Bad SdrDx palette file - wrong number of fields";

// The collector lives only for this call, so the list holds the messages of this one open and no
// others.
QStringList Open(const std::optional<QString>& file, FakeLibrary& lib)
{
    MessageCollector messages;
    OpenPaletteFile(file, lib.Function());
    return messages.messages;
}

} // namespace

TEST(PaletteLoader, NameEndingAndFirstLineChooseTheReader)
{
    // Each reader's own message shows which one took the file; a one-line tab file that the
    // SpectraVue reader counts shows that it was given the tab.
    const std::tuple<QString, QByteArray, QString> cases[] = {
        {"a.wfp", "whatever it holds", kSdrDxFields},
        {"a.WfP", "x", kSdrDxFields},
        {"a.pal", "1;2;3\n", kSemicolonLines},
        {"a.PAL", "1;2;3", kSemicolonLines},
        {"a.Pal", "1;2;3\n4 5 6\n", kSemicolonFields},
        {"a.pal", "1; 2; 3\n", kSemicolonLines},
        {"a.pal", "red;green;blue\n", kSemicolonLines},
        {"a.pal", "1 2 3\n", kSpaceOrTab},
        {"a.pal", "1 2 3\r\n", kSpaceOrTab},
        {"a.pal", "1\t2\t3\n", kSpaceOrTab},
        {"a.pal", "1\t2\t3\r\n", kSpaceOrTab},
        {"a.pal", "1 2 3 \n", "Could not open palette file a.pal"},
        {"a.pal", "1  2 3\n", "Could not open palette file a.pal"},
        {"a.pal", "1;2;3;\n", "Could not open palette file a.pal"},
        {"a.pal", "1 2;3\n", "Could not open palette file a.pal"},
        {"a.pal", "", "Could not open palette file a.pal"},
        {"a.pal", "\n1 2 3\n", "Could not open palette file a.pal"},
        {"palette.txt", "1;2;3\n", "Could not open palette file palette.txt"},
        {"pal", "1;2;3\n", "Could not open palette file pal"},
    };
    // A .wfp name, in any letter case, goes to the SdrDx reader whatever the text holds. A .pal
    // name goes by its first line: three ';' fields go to the semicolon reader, and fields split
    // by one space or one tab (CR LF allowed) go to the SpectraVue reader. Trailing or doubled
    // separators, mixed separators, empty text, a blank first line and other name endings get the
    // open message.
    FixtureFolder dir;
    for (const auto& [name, text, message] : cases) {
        SCOPED_TRACE(name.toStdString() + " holding " + text.toStdString());
        FakeLibrary lib;
        EXPECT_EQ(Open(dir.Write(name, text), lib), QStringList{message});
        // A refused file never reaches the library.
        EXPECT_TRUE(lib.calls.empty());
    }
}

TEST(PaletteLoader, LoadsAPaletteAndRestoresTheDefault)
{
    FixtureFolder dir;
    const QString file = dir.Write("ramp.wfp", "0 0 0 0\n255 1 0.5 0\n-1 0 0 0\n");
    FakeLibrary lib;
    EXPECT_TRUE(Open(file, lib).isEmpty());
    // Loading the same file twice gives identical tables, and std::nullopt restores the default
    // with mode 0. None of these shows a message.
    EXPECT_TRUE(Open(file, lib).isEmpty());
    EXPECT_TRUE(Open(std::nullopt, lib).isEmpty());
    ASSERT_EQ(lib.calls.size(), 3u);
    EXPECT_EQ(lib.calls[0].mode, 1);
    EXPECT_EQ(lib.calls[0].first[0], 255);
    EXPECT_EQ(lib.calls[0].second[0], 127);
    EXPECT_EQ(lib.calls[0].first, lib.calls[1].first);
    EXPECT_EQ(lib.calls[0].second, lib.calls[1].second);
    EXPECT_EQ(lib.calls[2].mode, 0);
    EXPECT_EQ(lib.calls[2].first, ColorTable{});
}

TEST(PaletteLoader, AnUnboundLibraryFunctionPassesOutOnlyWhenSomethingIsHandedOver)
{
    FixtureFolder dir;
    MessageCollector messages;
    // It throws only when tables or the default reach the library. The eight-line semicolon file
    // is refused with a message before any call, so nothing throws.
    EXPECT_THROW(OpenPaletteFile(std::nullopt, {}), FunctionNotFoundException);
    EXPECT_THROW(OpenPaletteFile(dir.Write("g.pal", Lines("1;2;3", 9)), {}), FunctionNotFoundException);
    EXPECT_NO_THROW(OpenPaletteFile(dir.Write("b.pal", Lines("1;2;3", 8)), {}));
    EXPECT_EQ(messages.messages, QStringList{kSemicolonLines});
}

TEST(PaletteLoader, FilesThatCannotBeReadGetAMessageWithoutHanging)
{
    FixtureFolder dir;
    QDir().mkpath(dir.Path("folder.pal"));
    // These FIFOs never get a writer, and a blocking open for reading would wait for one. Each
    // case must come back with a message instead.
    ASSERT_EQ(mkfifo(dir.Path("pipe.wfp").toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.Path("pipe.pal").toLocal8Bit().constData(), 0600), 0);
    // This text is one line plus exactly the limit in bytes, so it is just over the limit. Its
    // name ending and first line still pick the reader whose message is expected.
    const QByteArray huge = "1 2 3\n" + QByteArray(kMaxPaletteFileBytes, '7');

    const std::pair<QString, QString> cases[] = {
        {dir.Path("missing.pal"), "Could not open palette file missing.pal"},
        {dir.Path("missing.wfp"), "Could not open SdrDx palette file missing.wfp"},
        {dir.Path("folder.pal"), "Could not open palette file folder.pal"},
        {dir.Path("pipe.pal"), "Could not open palette file pipe.pal"},
        {dir.Path("pipe.wfp"), "Could not open SdrDx palette file pipe.wfp"},
        {dir.Write("huge.wfp", huge), "Bad SdrDx palette file - file too large"},
        {dir.Write("huge.pal", huge), "Bad Spectravue palette file - file too large"},
        {dir.Write("huge2.pal", "1;2;3\n" + huge), "Bad palette file - file too large"},
    };
    for (const auto& [file, message] : cases) {
        FakeLibrary lib;
        EXPECT_EQ(Open(file, lib), QStringList{message});
        EXPECT_TRUE(lib.calls.empty());
    }
}

TEST(PaletteLoader, AFileOfExactlyTheLimitIsStillRead)
{
    FixtureFolder dir;
    // 300 full lines and a last "1 2 " are padded with '3' to exactly kMaxPaletteFileBytes. The
    // long run of 3s is that line's third field.
    QByteArray text = Lines("1 2 3", 300) + "1 2 ";
    text += QByteArray(kMaxPaletteFileBytes - text.size(), '3');
    FakeLibrary lib;
    EXPECT_TRUE(Open(dir.Write("limit.pal", text), lib).isEmpty());
    EXPECT_EQ(lib.calls.size(), 1u);
    EXPECT_EQ(Open(dir.Write("over.pal", text + '3'), lib),
              QStringList{"Bad Spectravue palette file - file too large"});
}

// Garbage never crashes a reader or reads past its text (the sanitizer build checks the
// latter): each one either builds tables or names its refusal.
TEST(PaletteLoader, GarbageIsEitherAcceptedOrRefusedWithAMessage)
{
    // The fixed seed makes any failing text reproducible.
    std::mt19937 random(20240611);
    // Digits, ';' and '\n' appear more than once, which weights the random text toward number-like
    // lines.
    const QByteArray alphabet = "0123456789012345.-;; \t\r\n\n\nx";
    const QByteArray big(308, '9');
    // The hand-written texts are NUL bytes, a byte-order mark ahead of SdrDx text, and numbers 308
    // digits long.
    std::vector<QByteArray> texts = {
        QByteArray("\0\0\0\0", 4),
        "\xEF\xBB\xBF" "0 0 0 0\n-1 0 0 0\n",
        "0 -" + big + " 0 0\n1 " + big + " 0 0\n2 0 0 0\n-1 0 0 0\n",
        "-" + big + ";" + big + ";0\n" + Lines(big + ";-" + big + ";1", 8),
    };
    for (int i = 0; i < 3000; ++i) {
        QByteArray text;
        const int length = int(random() % 400);
        // Every fifth text is arbitrary bytes rather than drawn from the alphabet.
        const bool binary = i % 5 == 0;
        for (int k = 0; k < length; ++k)
            text += binary ? char(random() % 256) : alphabet[int(random() % alphabet.size())];
        texts.push_back(text);
    }
    for (const QByteArray& text : texts) {
        for (const PaletteReadResult& r : {ReadSdrDxPalette(text), ReadSemicolonPalette(text),
                                           ReadSpectravuePalette(text, ' '), ReadSpectravuePalette(text, '\t')})
            ASSERT_NE(bool(r.tables), !r.message.isEmpty()) << text.toHex().constData();
    }
    const PaletteReadResult bom = ReadSdrDxPalette(texts[1]);
    // The byte-order mark must not stop the SdrDx reader from building tables.
    ASSERT_TRUE(bom.tables) << bom.message.toStdString();
}

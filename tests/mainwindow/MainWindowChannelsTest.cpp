/*
 * Drives MainWindow's Channels menu, channel selection and stepping against FFT files written by
 * the fixture. Open writes a volume of channel files, and unless told not to also IQFILES.DAT,
 * TIMESTAMP.DAT and notes.dat. It then hands that volume to the shared MainWindow::Instance() with
 * a fresh ReadDataThread and calls SetChannelsMenu. Tests then select or step channels and read
 * back nLines, the levels in dbBuf, the menu's check mark, the frequency label and the messages
 * gathered by the handler. TearDown drops the window's volume and shown channel so the next test
 * starts without a file, and the App is created once for the whole program by the global test
 * environment.
 */
#include "fftfile/ChannelFile.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "mainwindow/MainWindow.h"
#include "app/MainMenuBar.h"
#include "platform/UserMessage.h"
#define VANTOREL_OWN_TEST_APPLICATION
#include "app/App.h"
#include "tests/support/GuiTestApplication.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new TestApplicationEnvironment<App>);

// Points per line. Each point is an int16_t, so a line takes kWidth * 2 bytes, which is how the
// byte offsets below are formed.
constexpr int64_t kWidth = 200;

// The value of every point of a channel's line: tells channels and lines apart.
int16_t Value(int seed, uint64_t line) { return int16_t(seed * 1000 + int(line % 900)); }

// A child to write into the root: its name, its number of whole lines, the seed for Value, and any
// bytes appended after the last whole line.
struct Channel {
    QString name;
    uint64_t lines;
    int seed;
    int extraBytes = 0; // a last, partial line
};

class MainWindowChannels : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = MainWindow::Instance();
        label = window->LabelFreqDisplay();
        // User messages are collected into messages so tests can count and compare them.
        SetMessageHandler([this](const QString& text) { messages << text; });
    }
    void TearDown() override
    {
        // Cleared before the fixture is destroyed, because the handler captures this.
        SetMessageHandler({});
        window = MainWindow::Instance();
        window->fVirtualVolume.reset();
        window->displayFrequency.reset();
    }

    // Writes an FFT file whose root holds the given children in this order, opens it in
    // the window with a fresh idle thread object and lists its channels.
    void Open(const std::vector<Channel>& channels, uint32_t freqWidth = 200, uint32_t displayWidth = kWidth,
              bool withDataFiles = true)
    {
        ASSERT_TRUE(dir.isValid());
        // Every Open uses a new name (f1.fft, f2.fft, …), so several Opens in one test never reuse
        // a path.
        const QString path = QDir(dir.path()).filePath(QString("f%1.fft").arg(++files));
        auto volume = VirtualVolume::Create(path);
        ASSERT_TRUE(volume);
        if (withDataFiles) {
            // The two recordings' end times, 200 and 400, are what iqFileEndTimestamps must hold
            // later.
            IqFilesFile::Write(*volume, {{"/rec/a.wav", 100, 200}, {"/rec/b.wav", 300, 400}});
            auto ts = TimestampFile::Create(*volume, freqWidth, displayWidth);
            for (uint32_t t = 0; t < 5; ++t)
                ts->WriteUInt32(1700000000 + t);
            ts->Close();
        }
        for (const Channel& c : channels) {
            auto s = ChannelFile::Create(*volume, c.name);
            std::vector<int16_t> line(kWidth);
            for (uint64_t l = 0; l < c.lines; ++l) {
                std::fill(line.begin(), line.end(), Value(c.seed, l));
                ChannelFile::WriteLine(*s, l, kWidth, line.data());
            }
            // Moves past the last whole line before appending the extra bytes. For example, 4
            // lines with 3 extra bytes gives 4 * 200 * 2 + 3 = 1603 bytes, which must still count
            // as 4 lines.
            s->SetPosition(c.lines * kWidth * 2);
            s->Write(QByteArray(c.extraBytes, '\x7f'));
            s->Close();
        }
        // notes.dat is a data file and must not become a channel item, unlike a name such as
        // "abc".
        if (withDataFiles)
            volume->Child("notes.dat").CreateBinaryFile()->Write("notes");
        volume->Flush();
        window->fVirtualVolume = VirtualVolume::Open(path);
        // The idle geometry (50, 1024) lets tests see whether SetChannelsMenu took the header's
        // widths or left these.
        window->theReadDataThread = std::make_unique<ReadDataThread>();
        window->theReadDataThread->DisplayFreqWidth = 50;
        window->theReadDataThread->displayWidth = 1024;
        window->SetChannelsMenu();
    }

    // The main window closed and opened again, as after start-up.
    void ReopenWindow()
    {
        window->close();
        // Delivers the deferred deletions posted around the close before asking Instance() again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = MainWindow::Instance();
        label = window->LabelFreqDisplay();
    }

    static std::vector<Channel> Grid(int count, uint64_t lines = 3)
    {
        std::vector<Channel> out;
        for (int i = 0; i < count; ++i)
            out.push_back({QString("%1.000").arg(531 + 9 * i, 5, 10, QChar('0')), lines, i + 1});
        return out;
    }

    QStringList MenuCaptions() const
    {
        QStringList out;
        for (QAction* a : window->ChannelsMenu()->actions())
            out << a->text();
        return out;
    }
    // Returns null when no item is checked; a second checked item fails the test.
    QAction* Checked() const
    {
        QAction* found = nullptr;
        for (QAction* a : window->ChannelsMenu()->actions())
            if (a->isChecked()) {
                EXPECT_EQ(found, nullptr) << "two channel items checked";
                found = a;
            }
        return found;
    }
    int16_t ShownValue(uint64_t line) const
    {
        // The first point of the given line, read at byte offset line * kWidth * 2.
        return window->displayFrequency->dbBuf->Int16Value(line * kWidth * 2);
    }

    static QString ScratchTemplate()
    {
        // Scratch folders go under VANTOREL_TEST_TMP when it is set, otherwise under the system
        // temp folder. The root is created first so QTemporaryDir can make its folder inside it.
        const QString root = qEnvironmentVariable("VANTOREL_TEST_TMP", QDir::tempPath());
        QDir().mkpath(root);
        return QDir(root).filePath("channels-XXXXXX");
    }
    QTemporaryDir dir{ScratchTemplate()};
    int files = 0;
    MainWindow* window = nullptr;
    QLabel* label = nullptr;
    QStringList messages;
};

TEST_F(MainWindowChannels, AnOpeningWindowLeavesOnlyTheSteppingItemsAndTheNineKHzList)
{
    // A window opened after another one had listed a file's channels.
    Open(Grid(2));
    // A fresh window must show only the two stepping items and no ChannelItem in the shared bar.
    // It also holds the 142-entry 9 kHz grid and four menus.
    ReopenWindow();
    EXPECT_EQ(MenuCaptions(), QStringList({"Previous Channel", "Next Channel"}));
    EXPECT_EQ(MainMenuBar::Shared().Lookup("ChannelItem", 0), nullptr);
    EXPECT_EQ(window->mwCarrierFreqs.size(), 142u);
    EXPECT_EQ(window->menuBar()->actions().size(), 4);
}

TEST_F(MainWindowChannels, MenuListsChannelsInContainerOrderAndReadsTheGeometry)
{
    // Items follow the order of the children in the container, not frequency order. "abc" gives "0
    // kHz", "_B" adds "Ch 2", and the header's widths (200, 256) replace the idle 50 and 1024.
    Open({{"00540.000", 2, 1}, {"00531.000", 2, 2}, {"01000.500_B", 2, 3}, {"abc", 1, 4}}, 200, 256);
    EXPECT_EQ(MenuCaptions(), QStringList({"Previous Channel", "Next Channel", "540 kHz", "531 kHz",
                                           "1000.5 kHz Ch 2", "0 kHz"}));
    const auto& list = window->theReadDataThread->theFrequencies;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->frequency, 540);
    EXPECT_EQ(list[1]->frequency, 531);
    EXPECT_EQ(list[2]->frequency, 1000.5);
    for (int64_t i = 0; i < 4; ++i) {
        QAction* item = window->ChannelItem(i);
        ASSERT_NE(item, nullptr);
        // Channel item i sits at i + 2, after Previous and Next Channel.
        EXPECT_EQ(window->ChannelsMenu()->actions().indexOf(item), i + 2);
    }
    EXPECT_EQ(window->theReadDataThread->DisplayFreqWidth, 200.0);
    EXPECT_EQ(window->theReadDataThread->displayWidth, 256);
    EXPECT_EQ(window->timestampsLength, 5);
    EXPECT_EQ(window->timestamps->UInt32Value(4 * 4), 1700000004u);
    EXPECT_EQ(window->lastChannelIndex, 0);

    // The next file replaces the channel items; the stepping items keep their places.
    Open(Grid(1));
    EXPECT_EQ(MenuCaptions(), QStringList({"Previous Channel", "Next Channel", "531 kHz"}));
    // The stepping item keeps its shortcut after the channel items are replaced.
    EXPECT_EQ(window->ChannelsMenu()->actions()[1]->shortcut().toString(), "Ctrl+U");
}

TEST_F(MainWindowChannels, LoadingAChannelReadsItsWholeLinesAndTheRecordingList)
{
    // A channel written where the decimal mark is a comma, and a second file's twin.
    Open({{"00531.000", 4, 1, 3}, {"00540,000", 2, 2}, {"00540.000_B", 3, 3}, {"00549.000", 1, 4}});
    window->SelectDisplayFrequency(0);
    EXPECT_EQ(window->nLines, 4);
    EXPECT_EQ(window->displayFrequency->dbBuf->Size(), 4u * kWidth * 2);
    EXPECT_EQ(ShownValue(3), Value(1, 3));
    EXPECT_EQ(window->pic.width(), kWidth);
    EXPECT_EQ(window->pic.height(), 4 + 10);
    EXPECT_EQ(window->theReadDataThread->displayCenterFreq.load(), 531000.0);
    EXPECT_EQ(label->text(), "531");
    EXPECT_EQ(Checked(), window->ChannelItem(0));
    EXPECT_EQ(window->iqFilePaths, QStringList({"/rec/a.wav", "/rec/b.wav"}));
    EXPECT_EQ(window->iqFileEndTimestamps, (std::vector<double>{200, 400}));

    window->SelectDisplayFrequency(1);
    EXPECT_EQ(window->nLines, 2);
    EXPECT_EQ(ShownValue(1), Value(2, 1));
    // A channel named with a comma is loaded under its own stored name. Index 2 is the "_B" twin
    // of the same 540 kHz, so the label stays "540".
    EXPECT_EQ(window->displayFrequency->storageFile->Name(), "00540,000");
    window->SelectDisplayFrequency(2);
    EXPECT_EQ(window->nLines, 3);
    EXPECT_EQ(ShownValue(0), Value(3, 0));
    EXPECT_EQ(window->displayFrequency->storageFile->Name(), "00540.000_B");
    EXPECT_EQ(Checked(), window->ChannelItem(2));
    EXPECT_EQ(window->lastChannelIndex, 2);
    EXPECT_EQ(label->text(), "540");
    // Only the channel on show holds its waterfall.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(window->theReadDataThread->theFrequencies[i]->dbBuf->Size(), 0u) << i;
    // Loading these channels raised no message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindowChannels, BlocksHandedOutKeepTheirContentsAcrossLoads)
{
    // A tool holds the shown levels and the line times, as the graph does, while the window
    // loads another channel and then another file.
    Open(Grid(2));
    window->SelectDisplayFrequency(0);
    // These copies stand for a tool that holds the blocks while the window moves on.
    const SharedMemoryBlock levels = window->displayFrequency->dbBuf;
    const SharedMemoryBlock times = window->timestamps;
    const MemoryBlock* levelsAddress = &*levels;
    window->SelectDisplayFrequency(1);
    Open(Grid(1, 2));
    window->SelectDisplayFrequency(0);
    EXPECT_FALSE(window->displayFrequency->dbBuf.SameAs(levels));
    EXPECT_FALSE(window->timestamps.SameAs(times));
    EXPECT_EQ(&*levels, levelsAddress); // shared, never copied
    ASSERT_EQ(levels->Size(), 3u * kWidth * 2);
    EXPECT_EQ(levels->Int16Value(2 * kWidth * 2), Value(1, 2));
    EXPECT_EQ(times->UInt32Value(4 * 4), 1700000004u);
}

TEST_F(MainWindowChannels, MissingChannelFileLeavesTheShownWaterfall)
{
    Open(Grid(2));
    window->SelectDisplayFrequency(0);
    // The file for channel 1 is deleted before that channel is selected.
    window->fVirtualVolume->Child("00540.000").Delete();
    window->SelectDisplayFrequency(1);
    // The check mark moves to channel 1, but nLines and the label keep channel 0's values, and the
    // record now shown holds no levels.
    EXPECT_EQ(Checked(), window->ChannelItem(1));
    EXPECT_EQ(window->nLines, 3);
    EXPECT_EQ(label->text(), "531");
    EXPECT_EQ(window->displayFrequency->dbBuf->Size(), 0u);
}

TEST_F(MainWindowChannels, LongWaterfallsAreCappedWithAMessage)
{
    const QString text = "Waterfalls must be less than 16K lines long. Part of this waterfall will be truncated. You "
                         "can reduce the length of the waterfall by increasing the FFT length, or reducing the number "
                         "of files being processed.";
    // 16373 lines load silently. 16374 lines are capped at 16373 with the one message, and only
    // the lines shown are read.
    Open({{"00531.000", 16373, 1}, {"00540.000", 16374, 2}});
    window->SelectDisplayFrequency(0);
    EXPECT_EQ(window->nLines, 16373);
    EXPECT_TRUE(messages.isEmpty());
    window->SelectDisplayFrequency(1);
    EXPECT_EQ(window->nLines, 16373);
    EXPECT_EQ(messages, QStringList({text}));
    EXPECT_EQ(window->pic.height(), 16373 + 10);
    // Only the lines shown are read.
    EXPECT_EQ(window->displayFrequency->dbBuf->Size(), 16373u * kWidth * 2);
    EXPECT_EQ(ShownValue(16372), Value(2, 16372));
}

TEST_F(MainWindowChannels, HeaderWidthsNoRunWritesAreDamage)
{
    struct Case {
        uint32_t freqWidth, displayWidth;
    } cases[] = {{200, 0}, {200, 199}, {200, 20001}, {0, kWidth}, {9, kWidth}, {5001, kWidth}, {200, 0x80000000u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freqWidth << " " << c.displayWidth);
        messages.clear();
        Open(Grid(2), c.freqWidth, c.displayWidth);
        EXPECT_EQ(messages.size(), 1);
        window->SelectDisplayFrequency(1);
        EXPECT_EQ(window->nLines, 0);
        EXPECT_EQ(window->displayFrequency->dbBuf->Size(), 0u);
        EXPECT_EQ(window->timestampsLength, 0);
    }
    // A header cut short is damage too.
    messages.clear();
    Open(Grid(1));
    // TIMESTAMP.DAT cut to 5 bytes, then the menu is listed again from the idle width 1024: one
    // message, and displayWidth set to 0.
    window->fVirtualVolume->Child("TIMESTAMP.DAT").CreateBinaryFile()->Write(QByteArray(5, '\x01'));
    window->theReadDataThread->displayWidth = 1024;
    window->SetChannelsMenu();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(window->theReadDataThread->displayWidth, 0);

    // Without a TIMESTAMP.DAT the idle geometry stays.
    messages.clear();
    // A volume without data files raises no message and leaves the idle width in place.
    Open(Grid(1), 0, 0, false);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(window->theReadDataThread->displayWidth, 1024);
}

TEST_F(MainWindowChannels, SteppingWrapsToTheOtherEnd)
{
    Open(Grid(20, 1));
    struct Case {
        int64_t from, step, to;
    } cases[] = {{3, -10, 19}, {10, -10, 0}, {9, 10, 19}, {12, 10, 0}, {0, -1, 19}, {19, 1, 0}, {4, 1, 5}, {4, -1, 3}};
    for (const Case& c : cases) {
        window->SelectDisplayFrequency(c.from);
        window->StepChannel(c.step);
        EXPECT_EQ(window->lastChannelIndex, c.to) << c.from << " " << c.step;
        EXPECT_EQ(window->displayFrequency, window->theReadDataThread->theFrequencies[size_t(c.to)]);
    }

    Open(Grid(1));
    window->SelectDisplayFrequency(0);
    // With one channel, every step stays at 0.
    for (int64_t step : {-10, -1, 1, 10}) {
        window->StepChannel(step);
        EXPECT_EQ(window->lastChannelIndex, 0);
    }
}

TEST_F(MainWindowChannels, MenuItemsAndButtonsReachTheirHandlers)
{
    Open(Grid(3));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto& bar = MainMenuBar::Shared();
    // Menu items are enabled and the window is active before triggering. With three channels, Next
    // from 2 wraps to 0, Previous from 0 wraps back to 2, the Down button goes to 1 and the Up
    // button to 2.
    bar.EnableMenuItems();
    window->ChannelItem(2)->trigger();
    EXPECT_EQ(window->lastChannelIndex, 2);
    bar.Lookup("ChannelsNextChannel")->trigger();
    EXPECT_EQ(window->lastChannelIndex, 0);
    bar.Lookup("ChannelsPreviousChannel")->trigger();
    EXPECT_EQ(window->lastChannelIndex, 2);
    window->PushButtonChannelDown()->click();
    EXPECT_EQ(window->lastChannelIndex, 1);
    window->PushButtonChannelUp()->click();
    EXPECT_EQ(window->lastChannelIndex, 2);
    EXPECT_EQ(Checked(), window->ChannelItem(2));
}

TEST_F(MainWindowChannels, NothingToStepThroughWithoutAFile)
{
    ReopenWindow();
    // Without a file the actions still return true, and nothing is loaded.
    EXPECT_TRUE(window->_ChannelsNextChannel_Action());
    EXPECT_TRUE(window->_ChannelsPreviousChannel_Action(-1));
    window->PushButtonChannelUp_Action();
    EXPECT_EQ(window->displayFrequency, nullptr);

    // A run's channels without channel items (a first run): nothing loads.
    window->theReadDataThread->theFrequencies.push_back(std::make_shared<FrequencyClass>());
    window->PushButtonChannelDown_Action();
    EXPECT_EQ(window->displayFrequency, nullptr);
}

TEST_F(MainWindowChannels, ChoosingAChannelNeverTouchesARunsStreams)
{
    Open(Grid(2));
    window->SelectDisplayFrequency(0);
    // The run's object stands in the window until its end has been acted on.
    auto& run = *window->theReadDataThread;
    // With doneProcessing set and channel 1's record owning an open stream, selecting and stepping
    // must leave that stream open and in place and the record's levels empty. Stepping from 1 by 1
    // wraps to 0.
    run.doneProcessing = true;
    auto record = run.theFrequencies[1];
    record->theStream = ChannelFile::Create(*window->fVirtualVolume, "run-channel");
    BinaryStream* stream = record->theStream.get();
    window->SelectDisplayFrequency(1);
    window->StepChannel(1);
    EXPECT_EQ(record->theStream.get(), stream);
    EXPECT_TRUE(stream->IsOpen());
    EXPECT_EQ(record->dbBuf->Size(), 0u);
    EXPECT_EQ(window->lastChannelIndex, 0);
    run.doneProcessing = false;
}

} // namespace

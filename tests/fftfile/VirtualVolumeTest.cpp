/*
 * Tests the container itself: children stored as chunked byte streams in a database file, their
 * order, reopening, copying, commits and rollback, locking across connections and name and path
 * limits. It also checks that files which are not containers are refused. Tests write through one
 * connection and check through a second one opened on the same path, which sees only committed
 * data. A file that fails to open must be left byte for byte as it was. Sizes are built from the
 * chunk size, so writes land on, across and past chunk boundaries.
 */
#include "FftTestSupport.h"

#include "fftfile/ChunkStore.h"
#include "fftfile/SqliteStatement.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <random>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace {

// Every size below is a multiple of or an offset from this, so the tests follow any change to the
// chunk size.
constexpr qsizetype kChunk = ChunkStore::ChunkSize;

TEST(VirtualVolume, ChildrenRoundTripThroughReopen)
{
    ScratchDir dir;
    const QString path = dir.Path("a.fft");
    {
        auto v = VirtualVolume::Create(path);
        ASSERT_TRUE(v);
        auto s = v->Child("TIMESTAMP.DAT").CreateBinaryFile();
        s->WriteUInt32(200);
        s->WriteUInt32(1024);
        s->WriteDouble(-2.5);
        s->WritePString("r\u00e9sum\u00e9");
        auto t = v->Child("NOTES.DAT").CreateTextFile();
        t->Write("first line \u00e9\u20ac\nsecond");
        t->Close();
        WriteChild(*v, "00531.000", Pattern(3 * kChunk + 17));
        WriteChild(*v, "empty", {});
        // Closed before the reopen below, which must find every child.
        v->Close();
    }
    auto v = VirtualVolume::Open(path);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->IsWritable());
    // Names come back in creation order, not sorted.
    EXPECT_EQ(v->ChildNames(), QStringList({"TIMESTAMP.DAT", "NOTES.DAT", "00531.000", "empty"}));

    auto s = v->Child("TIMESTAMP.DAT").OpenAsBinaryFile();
    ASSERT_TRUE(s);
    // Two four-byte values and an eight-byte double, then the string as one length byte plus eight
    // UTF-8 bytes, since each é takes two.
    EXPECT_EQ(s->Length(), 4u + 4 + 8 + 1 + 8);
    EXPECT_EQ(s->ReadUInt32(), 200u);
    EXPECT_EQ(s->ReadUInt32(), 1024u);
    EXPECT_EQ(s->ReadDouble(), -2.5);
    EXPECT_EQ(s->ReadPString(), QString("r\u00e9sum\u00e9"));
    EXPECT_TRUE(s->EndOfFile());
    // Reading past the end throws rather than returning zero.
    EXPECT_THROW(s->ReadUInt8(), IOException);

    auto t = v->Child("NOTES.DAT").OpenAsTextFile();
    EXPECT_EQ(t->ReadLine(), QString("first line \u00e9\u20ac"));
    EXPECT_EQ(t->ReadAll(), QString("second"));

    EXPECT_EQ(ReadAll(v->Child("00531.000")), Pattern(3 * kChunk + 17));
    EXPECT_EQ(v->Child("00531.000").Length(), 3 * kChunk + 17);
    // An empty child still exists, unlike an absent one.
    EXPECT_TRUE(v->Child("empty").Exists());
    EXPECT_EQ(v->Child("empty").Length(), 0);

    const VirtualFile absent = v->Child("IQFILES.DAT");
    EXPECT_FALSE(absent.Exists());
    EXPECT_EQ(absent.Length(), 0);
    EXPECT_EQ(absent.OpenAsBinaryFile(), nullptr);
    EXPECT_EQ(absent.OpenAsTextFile(), nullptr);
    // Deleting an absent child does nothing, and the count stays at 4.
    absent.Delete();
    EXPECT_EQ(v->Count(), 4);
}

TEST(VirtualVolume, ChildrenKeepCreationOrderThroughDeletions)
{
    ScratchDir dir;
    auto v = VirtualVolume::Create(dir.Path("order.fft"));
    for (const char* name : {"d", "a", "c", "b"})
        WriteChild(*v, name, name);
    // Deleting a removes it from the order; recreating it later puts it at the end.
    v->Child("a").Delete();
    WriteChild(*v, "e", "e");
    WriteChild(*v, "a", "again");
    // Creating over an existing child empties it where it stands.
    WriteChild(*v, "c", "C2");
    v->Flush();

    // d, c and b keep their places; e and the new a follow in creation order.
    const QStringList expected{"d", "c", "b", "e", "a"};
    EXPECT_EQ(v->ChildNames(), expected);
    ASSERT_EQ(v->Count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(v->ChildAt(i)->Name(), expected[i]);
    // Indexes out of range, on either side, give no result.
    EXPECT_FALSE(v->ChildAt(expected.size()));
    EXPECT_FALSE(v->ChildAt(-1));
    EXPECT_EQ(ReadAll(v->Child("c")), QByteArray("C2"));
    EXPECT_EQ(ReadAll(v->Child("a")), QByteArray("again"));

    v.reset();
    auto reopened = VirtualVolume::Open(dir.Path("order.fft"));
    EXPECT_EQ(reopened->ChildNames(), expected);
}

TEST(VirtualVolume, StreamsOnADeletedChildFailAndNamesAreRequired)
{
    ScratchDir dir;
    auto v = VirtualVolume::Create(dir.Path("gone.fft"));
    auto w = v->Child("x").CreateBinaryFile();
    w->WriteUInt32(7);
    // A second stream on the same child, opened without the write flag.
    auto r = v->Child("x").OpenAsBinaryFile();
    EXPECT_THROW(r->Write("no"), IOException);  // opened read-only
    v->Child("x").Delete();
    // After Delete, both the write stream and the read stream throw instead of reaching some new
    // child.
    EXPECT_THROW(w->WriteUInt32(8), IOException);
    r->SetPosition(0);
    EXPECT_THROW(r->ReadUInt32(), IOException);
    // An empty name is refused when the child is created.
    EXPECT_THROW(v->Child("").CreateBinaryFile(), IOException);
}

// Writes of every shape against a plain byte array: straddling chunks, overwriting,
// seeking past the end, with commits between, and reads before and after reopening.
TEST(VirtualVolume, ChunkedBytesMatchAPlainModel)
{
    ScratchDir dir;
    const QString path = dir.Path("chunks.fft");
    auto v = VirtualVolume::Create(path);
    auto s = v->Child("ch").CreateBinaryFile();
    QByteArray model;
    // Applies each write to both the stream and the model, zero-filling the model up to the write
    // as the stream fills a gap.
    auto write = [&](qsizetype pos, qsizetype length, int seed) {
        const QByteArray bytes = Pattern(length, seed);
        s->SetPosition(uint64_t(pos));
        s->Write(bytes);
        if (model.size() < pos + length)
            model.resize(pos + length, '\0');
        model.replace(pos, length, bytes);
    };
    write(0, 10, 1);
    write(kChunk - 3, 10, 2);                 // across the first boundary
    write(3 * kChunk + 5, 100, 3);            // past the end: zeros between
    write(kChunk - 1, 2 * kChunk + 2, 4);     // across two boundaries over old bytes
    v->Flush();
    write(2 * kChunk, kChunk, 5);             // exactly one chunk, overwritten
    // A fixed seed makes any failure repeat.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        // Random writes within five chunks, each 1 to kChunk + 100 bytes long, with a flush every
        // fiftieth write.
        const qsizetype pos = qsizetype(random() % (5 * kChunk));
        write(pos, qsizetype(random() % (kChunk + 100)) + 1, i);
        if (i % 50 == 0)
            v->Flush();
    }
    ASSERT_EQ(s->Length(), uint64_t(model.size()));
    s->SetPosition(0);
    EXPECT_EQ(s->Read(s->Length()), model);                 // uncommitted tails included
    s->SetPosition(kChunk - 5);
    // Reads from mid-chunk across two boundaries.
    EXPECT_EQ(s->Read(2 * kChunk), model.mid(kChunk - 5, 2 * kChunk));
    // Releasing the stream and the volume commits the writes made since the last flush, because
    // the reopen below expects the whole model.
    s.reset();
    v.reset();

    auto reopened = VirtualVolume::Open(path);
    auto r = reopened->Child("ch").OpenAsBinaryFile();
    EXPECT_EQ(r->Length(), uint64_t(model.size()));
    EXPECT_EQ(r->Read(r->Length()), model);
}

TEST(VirtualVolume, CopiesChildrenBetweenContainers)
{
    ScratchDir dir;
    auto first = VirtualVolume::Create(dir.Path("1.fft"));
    auto second = VirtualVolume::Create(dir.Path("2.fft"));
    const QByteArray big = Pattern(3 * kChunk + 1000, 9);
    WriteChild(*first, "00540.000", big);        // its last chunk still only in memory
    auto sparse = first->Child("sparse").CreateBinaryFile();
    // One byte at 2 × kChunk + 1 leaves a gap that must read and copy as zeros.
    sparse->SetPosition(2 * kChunk + 1);
    sparse->Write("z");

    first->Child("00540.000").CopyFileTo(second->Child("00540.000_B"));
    first->Child("sparse").CopyFileTo(second->Child("sparse"));
    // Copying also works within one container, under a new name.
    first->Child("00540.000").CopyFileTo(first->Child("copy"));
    // Copying onto an existing child throws rather than overwriting it.
    EXPECT_THROW(first->Child("00540.000").CopyFileTo(second->Child("sparse")), IOException);
    // A missing source throws and leaves no target behind.
    EXPECT_THROW(first->Child("absent").CopyFileTo(second->Child("absent")), IOException);
    EXPECT_FALSE(second->Child("absent").Exists());
    second->Flush();
    second.reset();

    auto reopened = VirtualVolume::Open(dir.Path("2.fft"));
    // Only the two successful copies exist in the second container.
    EXPECT_EQ(reopened->ChildNames(), QStringList({"00540.000_B", "sparse"}));
    EXPECT_EQ(ReadAll(reopened->Child("00540.000_B")), big);
    QByteArray expectedSparse(2 * kChunk + 2, '\0');
    expectedSparse[2 * kChunk + 1] = 'z';
    EXPECT_EQ(ReadAll(reopened->Child("sparse")), expectedSparse);
    EXPECT_EQ(ReadAll(first->Child("copy")), big);
}

void WriteForeignDatabase(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(VirtualVolume, FilesThatAreNotOurContainersOpenAsNoResult)
{
    ScratchDir dir;
    {
        auto v = VirtualVolume::Create(dir.Path("good.fft"));
        WriteChild(*v, "00531.000", Pattern(8 * kChunk));
    }
    const QByteArray good = FileBytes(dir.Path("good.fft"));
    ASSERT_GT(good.size(), 8 * kChunk);
    std::mt19937 random(3);
    QByteArray noise(100000, '\0');
    for (auto& c : noise)
        c = char(random());

    struct Case {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"empty.fft", {}},
        {"noise.fft", noise},
        {"text.fft", "Not a container\n"},
        {"header-only.fft", QByteArray("SQLite format 3\0", 16) + noise.left(200)},
        {"half.fft", good.left(good.size() / 2)},
        {"first-page.fft", good.left(100)},
    };
    for (const auto& f : files)
        WriteFile(dir.Path(f.name), f.bytes);
    // Has tables named child and chunk but was made directly through SQLite, and Open must still
    // refuse it.
    WriteForeignDatabase(dir.Path("other.db"), "CREATE TABLE child(id INTEGER PRIMARY KEY, name TEXT, length INTEGER);"
                                               "CREATE TABLE chunk(slot INTEGER PRIMARY KEY, data BLOB);");
    WriteForeignDatabase(dir.Path("no-tables.db"), "PRAGMA application_id = 1448363590; PRAGMA user_version = 1;");

    QStringList names{"missing.fft", ".", "other.db", "no-tables.db"};
    for (const auto& f : files)
        names << f.name;
    for (const QString& name : names) {
        // "." stands for the scratch folder itself, which is not a file.
        const QString path = name == "." ? dir.Path("") : dir.Path(name);
        const QByteArray before = FileBytes(path);
        EXPECT_EQ(VirtualVolume::Open(path), nullptr) << name.toStdString();
        // Open must leave a rejected file unchanged.
        EXPECT_EQ(FileBytes(path), before) << name.toStdString() << " was changed";
    }
    // The real container still opens after all the rejections.
    EXPECT_TRUE(VirtualVolume::Open(dir.Path("good.fft")));
}

TEST(VirtualVolume, CreateNeverReplacesAFile)
{
    ScratchDir dir;
    WriteFile(dir.Path("taken.fft"), "keep me");
    // Create fails on an existing file and leaves its bytes alone.
    EXPECT_EQ(VirtualVolume::Create(dir.Path("taken.fft")), nullptr);
    EXPECT_EQ(FileBytes(dir.Path("taken.fft")), QByteArray("keep me"));
    // A missing parent folder also makes Create fail.
    EXPECT_EQ(VirtualVolume::Create(dir.Path("no-such-folder/x.fft")), nullptr);
}

// A name of that many bytes: two-byte letters, and one ASCII letter where the count is odd.
QString NameOfBytes(qsizetype bytes)
{
    // For 7 bytes: three two-byte letters plus "x".
    return QString(bytes / 2, QChar(0x0416)) + (bytes % 2 ? QStringLiteral("x") : QString());
}

// Whether SQLite itself makes a database there and commits to it through a journal.
bool SqliteCommitsAt(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray native = QFile::encodeName(path);
    // Delete-journal mode makes the commit write a journal file next to the database.
    bool ok = sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK
              && sqlite3_exec(db, "PRAGMA journal_mode = DELETE; BEGIN; CREATE TABLE t(x); COMMIT", nullptr, nullptr,
                              nullptr)
                     == SQLITE_OK;
    sqlite3_close(db);
    // Removes the database and its journal, so the next case starts clean.
    QFile::remove(path);
    QFile::remove(path + VirtualVolume::JournalSuffix);
    return ok;
}

// The journal's name past the folder's limit, or its path past SQLite's, is told before anything
// is made, with the sizes; a name or path one byte shorter is a container that commits and reopens.
// SQLite alone agrees at every boundary: the rule is neither stricter nor looser than it.
TEST(VirtualVolume, ANameOrPathTooLongForTheJournalIsToldBeforeAnythingIsMade)
{
    ScratchDir dir;
    const long nameMax = ::pathconf(QFile::encodeName(dir.Path("")).constData(), _PC_NAME_MAX);
    // The expected limits below hold only for a 255-byte name limit.
    if (nameMax != 255)
        GTEST_SKIP() << "the scratch folder's names are not limited to 255 bytes";
    // Folders deep enough that a short name brings the full path to SQLite's limit.
    const int most = sqlite3_vfs_find(nullptr)->mxPathname - 8;
    QString deep = QFileInfo(dir.Path("")).canonicalFilePath();
    // Adds 150-byte folders until at most 200 bytes remain, so the name that fills the path stays
    // under 247 bytes.
    while (most - QFile::encodeName(deep).size() - 1 > 200) {
        deep += "/" + QString(150, 'd');
        ASSERT_TRUE(QDir().mkpath(deep));
    }
    // Bytes left for the name after the folder and its slash.
    const qsizetype room = most - QFile::encodeName(deep).size() - 1;
    const struct {
        const char* what;
        QString folder;
        qsizetype nameBytes;
        QString suffix;
        QString problem;
    } cases[] = {
        {"name at the limit", dir.Path(""), 247, {}, {}},
        {"name a byte over", dir.Path(""), 248, {}, "the name is too long: it takes 248 bytes, and at most 247 fit"},
        {"name over by its letters", dir.Path(""), 252, {},
         "the name is too long: it takes 252 bytes, and at most 247 fit"},
        {"temporary name at the limit", dir.Path(""), 239, ".partial", {}},
        {"temporary name a byte over", dir.Path(""), 240, ".partial",
         "the name is too long: it takes 240 bytes, and at most 239 fit"},
        {"path at the limit", deep, room, {}, {}},
        {"path a byte over", deep, room + 1, {},
         QString("the path is too long: it takes %1 bytes, and at most %2 fit").arg(most + 1).arg(most)},
    };
    // With the .partial suffix the name reaching Create is 8 bytes longer, so its limit falls to
    // 239.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.folder + "/" + NameOfBytes(c.nameBytes);
        // NameProblem returns an empty text when the name and path fit, or else the sizes in
        // words.
        EXPECT_EQ(VirtualVolume::NameProblem(path, c.suffix), c.problem);
        // SQLite on its own succeeds exactly when NameProblem reports nothing.
        EXPECT_EQ(SqliteCommitsAt(path + c.suffix), c.problem.isEmpty());
        QString why;
        auto volume = VirtualVolume::Create(path + c.suffix, &why);
        if (!c.problem.isEmpty()) {
            EXPECT_FALSE(volume);
            if (c.suffix.isEmpty()) {
                EXPECT_EQ(why, c.problem);
            }
            // A refused Create leaves no file behind.
            EXPECT_FALSE(QFileInfo::exists(path + c.suffix));
            continue;
        }
        ASSERT_TRUE(volume) << why.toStdString();
        WriteChild(*volume, "00531.000", Pattern(3 * kChunk));
        volume->Close();
        volume = VirtualVolume::Open(path + c.suffix);
        ASSERT_TRUE(volume);
        EXPECT_EQ(ReadAll(volume->Child("00531.000")), Pattern(3 * kChunk));
        volume->Close();
        // Removes the file so later cases start from an empty folder.
        EXPECT_TRUE(QFile::remove(path + c.suffix));
    }
}

// Another opener sees only what has been committed: by Flush, or by a write once the
// commit interval has passed.
TEST(VirtualVolume, CommitsWhenFlushedOrWhenDue)
{
    ScratchDir dir;
    const QString path = dir.Path("due.fft");
    auto v = VirtualVolume::Create(path);
    // An hour-long interval, so no write commits because of time.
    v->SetCommitInterval(std::chrono::hours(1));
    WriteChild(*v, "a", "one");
    // The interval has not passed, so nothing is committed.
    EXPECT_FALSE(v->CommitIfDue());
    EXPECT_FALSE(VirtualVolume::Open(path)->Child("a").Exists());
    v->Flush();
    EXPECT_EQ(ReadAll(VirtualVolume::Open(path)->Child("a")), QByteArray("one"));

    // A zero interval makes every write due, so the write below commits at once.
    v->SetCommitInterval(std::chrono::milliseconds(0));
    // The true argument opens the stream for writing, which the Write below needs.
    auto s = v->Child("a").OpenAsBinaryFile(true);
    s->SetPosition(3);
    s->Write("two");
    EXPECT_EQ(ReadAll(VirtualVolume::Open(path)->Child("a")), QByteArray("onetwo"));

    // Rollback drops what came after the last commit, in this connection too.
    v->SetCommitInterval(std::chrono::hours(1));
    WriteChild(*v, "b", Pattern(2 * kChunk + 7));
    v->Child("a").Delete();
    // Drops both b and the deletion of a.
    v->Rollback();
    EXPECT_EQ(v->ChildNames(), QStringList({"a"}));
    EXPECT_EQ(ReadAll(v->Child("a")), QByteArray("onetwo"));
    // A second Rollback with nothing pending changes nothing.
    v->Rollback();
    WriteChild(*v, "c", "three");
    v->Flush();
    EXPECT_EQ(VirtualVolume::Open(path)->ChildNames(), QStringList({"a", "c"}));
}

// Reads in a read scope share one lock of the file, held until the scope ends, so another
// connection cannot commit meanwhile; a write inside the scope goes on as it would outside.
TEST(VirtualVolume, AReadScopeHoldsOneReadLockUntilItEnds)
{
    ScratchDir dir;
    const QString path = dir.Path("scope.fft");
    // A short busy timeout makes a blocked commit fail after 10 ms instead of waiting.
    VirtualVolume::SetBusyTimeout(std::chrono::milliseconds(10));
    auto writer = VirtualVolume::Create(path);
    WriteChild(*writer, "a", "one");
    writer->Flush();
    writer->SetCommitInterval(std::chrono::hours(1));
    auto reader = VirtualVolume::Open(path);
    {
        // Holds one read lock until the end of this block.
        const VirtualVolume::ReadScope scope(*reader);
        EXPECT_EQ(ReadAll(reader->Child("a")), QByteArray("one"));
        {
            // The nested scope shares the outer lock instead of taking another.
            const VirtualVolume::ReadScope nested(*reader);
            EXPECT_EQ(reader->Child("a").Length(), 3);
        }
        WriteChild(*writer, "b", "two");
        // The writer cannot commit while the reader holds its lock, and gives up after the busy
        // timeout.
        EXPECT_THROW(writer->Flush(), ContainerBusyException);

        // The reader's own writes still commit inside its scope.
        WriteChild(*reader, "c", "three");
        reader->Flush();
        EXPECT_EQ(ReadAll(reader->Child("c")), QByteArray("three"));
    }
    WriteChild(*writer, "d", "four");
    // The scope has ended and the lock is released, so the writer's commit goes through.
    EXPECT_NO_THROW(writer->Flush());
    {
        const VirtualVolume::ReadScope scope(*reader);
        // b is missing, so the failed Flush did not carry it into the later commit.
        EXPECT_EQ(reader->ChildNames(), QStringList({"a", "c", "d"}));
    }
    WriteChild(*writer, "e", "five");
    // The second scope released its lock too, so the writer commits again.
    EXPECT_NO_THROW(writer->Flush());
    // The busy timeout is set on the class, so it goes back to 5000 ms before later tests run.
    VirtualVolume::SetBusyTimeout(std::chrono::milliseconds(5000));
}

TEST(VirtualVolume, OneContainerServesTwoThreads)
{
    ScratchDir dir;
    auto v = VirtualVolume::Create(dir.Path("threads.fft"));
    std::vector<std::unique_ptr<BinaryStream>> channels;
    for (int c = 0; c < 4; ++c)
        channels.push_back(v->Child(QString("ch%1").arg(c)).CreateBinaryFile());
    const QByteArray line = Pattern(2048);
    // The worker appends 2048-byte lines to four channels while the main thread replaces and reads
    // the notes on the same container.
    std::thread worker([&] {
        for (int k = 0; k < 500; ++k)
            for (auto& s : channels)
                s->Write(line);
    });
    for (int k = 0; k < 50; ++k) {
        WriteChild(*v, "NOTES.DAT", QByteArray::number(k));
        EXPECT_EQ(ReadAll(v->Child("NOTES.DAT")), QByteArray::number(k));
        // Four channels plus the notes child.
        EXPECT_GE(v->Count(), 5);
    }
    worker.join();
    v->Flush();
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(v->Child(QString("ch%1").arg(c)).Length(), 500 * 2048);
}

} // namespace

// The save dialog every save goes through, answered as a user does: the name written gets
// the dialog's extension when it has none, and the replace question is about that file.
#include "app/SaveFileDialog.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/FileDialogAnswer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A name that reads as a picture of the named file if it were taken for markup. No quotes:
// the dialog's name field reads them as the bounds of several names.
const QString kMarkupName = QStringLiteral("x<img src=&#47;dev&#47;null>");

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(SaveFileDialog, TheNameWrittenHasAnExtensionAndTheQuestionIsAboutIt)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QTemporaryDir dir;
    Touch(dir.filePath("kept.csv"));
    Touch(dir.filePath(kMarkupName + ".csv"));
    struct Case {
        QString typed;
        bool replace;
        QString written;  // "" when nothing is chosen
        QString question; // "" when none is asked
    };
    const QString replaceKept = "kept.csv already exists.\nDo you want to replace it?";
    const Case cases[] = {
        {"night", true, "night.csv", ""},
        {"night.", true, "night.csv", ""},
        {"night.dat", true, "night.dat", ""},
        {"run.d/night", true, "run.d/night.csv", ""},
        {"kept", true, "kept.csv", replaceKept},
        // The file written is there, though the typed one is not: asked, and No keeps it.
        {"kept.", false, "", replaceKept},
        {kMarkupName, true, kMarkupName + ".csv", kMarkupName + ".csv already exists.\nDo you want to replace it?"},
    };
    QDir(dir.path()).mkdir("run.d");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const auto answer = AnswerNextFileDialog(dir.filePath(c.typed), c.replace);
        const QString chosen = SaveFileDialog::Choose(nullptr, "Save CSV File", "Untitled.csv", "CSV File (*.csv)", "csv");
        EXPECT_TRUE(answer->answered);
        EXPECT_EQ(answer->title, "Save CSV File");
        EXPECT_EQ(answer->filters, QStringList{"CSV File (*.csv)"});
        EXPECT_EQ(chosen, c.written.isEmpty() ? QString() : dir.filePath(c.written));
        EXPECT_EQ(answer->question, c.question);
        if (!c.question.isEmpty()) {
            EXPECT_EQ(answer->questionFormat, Qt::PlainText);
        }
    }
}

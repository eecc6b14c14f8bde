/*
 * Checks the three crash-report texts. The first is the report body with version, system and
 * exception. The second is the system name with its version packed into digits. The third is the
 * mailto link, whose subject and body must survive percent-encoding and decode back unchanged.
 */
#include "app/CrashReport.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

TEST(CrashReport, Text)
{
    const struct {
        CrashInfo info;
        const char* expected;
    } cases[] = {
        {{0, "", {}}, "Version: 2.5.0b3\nOperating System: debian 1200\nException 0 \n\n"},
        {{-42, "Could not read", {"Frame one", "Frame two"}},
         "Version: 2.5.0b3\nOperating System: debian 1200\nException -42 Could not read\n\nFrame one\nFrame two\n"},
    };
    // Each expected text has a blank line after the exception line, then one line per frame; with
    // no message the exception line keeps its trailing space.
    for (const auto& c : cases)
        EXPECT_EQ(CrashReportText("2.5.0b3", "debian 1200", c.info), QString::fromUtf8(c.expected));
}

TEST(CrashReport, OperatingSystemText)
{
    // The minor number is padded to two digits after the major: 10 and 15 give 1015, 11 and 2 give
    // 1102, and 123 and 4 give 12304, so the major is not cut to two digits.
    EXPECT_EQ(OSInfoText("macOS", 10, 15), "macOS 1015");
    EXPECT_EQ(OSInfoText("macOS", 11, 2), "macOS 1102");
    EXPECT_EQ(OSInfoText("macOS", 14, 0), "macOS 1400");
    EXPECT_EQ(OSInfoText("debian", 123, 4), "debian 12304");
}

TEST(CrashReport, MailLinkCarriesSubjectAndReportIntact)
{
    const QString report = QStringLiteral("Version: 2.5.0b3\nException 3 a&b?c=d#e +100% \xc3\xa9\n\n");
    const QString link = CrashReportMailto("support@example.invalid", report);
    EXPECT_TRUE(link.startsWith("mailto:support@example.invalid?subject=Vantorel%20Crash%20Report&body=")) << link.toStdString();
    // The offset 6 skips the &body= marker itself, leaving only the encoded report.
    const QString body = link.mid(link.indexOf("&body=") + 6);
    // None of these may appear raw in the body, since each would end or split a query item or
    // change how it decodes.
    for (const char* raw : {" ", "\n", "&", "?", "=", "#", "+"})
        EXPECT_FALSE(body.contains(QString::fromLatin1(raw))) << raw;

    // Strict mode rejects malformed percent-escapes, so the link must be well formed, not merely
    // readable.
    const QUrl url = QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "support@example.invalid");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Vantorel Crash Report");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), report);
}

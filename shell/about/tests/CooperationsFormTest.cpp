// SPDX-License-Identifier: MIT
// The partner form offscreen: reading the partner list, a logo opening its address with the scheme
// added, and closing by a key or a click on the background.
#include "TFormCooperations.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(CooperationsForm, ListLogosAndClosing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(ReadCooperationPartners(dir.filePath(QStringLiteral("missing.txt"))).isEmpty());
    QFile list(dir.filePath(QStringLiteral("partners.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("# logo\taddress\n\nlab.png\texample.org/lab\nuni.png\thttps://example.com\nno tab line\n");
    list.close();
    const QList<CooperationPartner> partners = ReadCooperationPartners(list.fileName());
    ASSERT_EQ(partners.size(), 2);
    EXPECT_EQ(partners[1].address, QStringLiteral("https://example.com"));

    const struct {
        const char* address;
        const char* expected;
    } schemes[] = { { "example.org", "http://example.org" }, { "https://x.org/a", "https://x.org/a" } };
    for (const auto& s : schemes)
        EXPECT_EQ(WithWebScheme(QLatin1String(s.address)), QLatin1String(s.expected));

    TFormCooperations form(partners, dir.path());
    QList<QUrl> opened;
    form.OpenUrl = [&](const QUrl& url) { opened << url; };
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    ASSERT_EQ(form.logos.size(), 2);
    form.logos[0]->click();
    form.logos[1]->click();
    EXPECT_EQ(opened,
        (QList<QUrl> {
            QUrl(QStringLiteral("http://example.org/lab")), QUrl(QStringLiteral("https://example.com")) }));

    form.show();
    QTest::keyClick(&form, Qt::Key_A);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    form.setResult(QDialog::Accepted);
    form.show();
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(5, form.height() - 5));
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

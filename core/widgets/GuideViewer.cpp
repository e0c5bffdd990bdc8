// SPDX-License-Identifier: MIT
// User guides in the web browser, opened at a section, and the message when no browser can be started.
#include "GuideViewer.h"

#include "MessageHost.h"
#include "TextTranslation.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A page that sends the browser on to `target`; the file it was written to, or empty when it cannot be
// written (the caller then opens the target itself). The runtime folder belongs to the user alone, so no
// one else can put a page of their own under the fixed name.
QString WriteForwardingPage(const QString& guideFile, const QUrl& target)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    const QString page
        = QDir(folder).filePath(QFileInfo(guideFile).completeBaseName() + QStringLiteral("-section.html"));
    const QString address = QString::fromLatin1(target.toEncoded()).toHtmlEscaped();
    const QByteArray html
        = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                         "<meta http-equiv=\"refresh\" content=\"0; url=%1\">"
                         "<title>%2</title></head>\n<body><p><a href=\"%1\">%2</a></p></body></html>\n")
              .arg(address, QFileInfo(guideFile).fileName().toHtmlEscaped())
              .toUtf8();
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(html) != html.size())
        return {};
    return page;
}

} // namespace

QUrl GuideSectionUrl(const QString& guideFile, const QString& anchor)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(guideFile).absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

bool OpenGuideSection(QObject* owner, const QString& guideFile, const QString& anchor, const QString& caption)
{
    const QUrl target = GuideSectionUrl(guideFile, anchor);
    const QString page = anchor.isEmpty() ? QString() : WriteForwardingPage(guideFile, target);
    const QUrl opened = page.isEmpty() ? target : QUrl::fromLocalFile(page);
    if (QDesktopServices::openUrl(opened))
        return true;
    const QString where = QDir::toNativeSeparators(QFileInfo(guideFile).absoluteFilePath())
        + (anchor.isEmpty() ? QString() : QLatin1Char('#') + anchor);
    ShowMessageBox(owner,
        TranslateFormat(
            QStringLiteral("No program could be started to show the user guide.%sOpen this file in a "
                           "web browser:%s%s"),
            QStringLiteral("\r\n"), QStringLiteral("\r\n"), where),
        caption, MessageStyle::Ok | MessageStyle::IconWarning);
    return false;
}

GuideContextHelp::GuideContextHelp(QString guideFile, QString caption, QString anchorPrefix)
    : m_guideFile(std::move(guideFile))
    , m_caption(std::move(caption))
    , m_anchorPrefix(std::move(anchorPrefix))
{
}

void GuideContextHelp::ShowContext(int helpContext)
{
    if (!QFileInfo(m_guideFile).isFile()) {
        ShowMessageBox(nullptr,
            TranslateText(QStringLiteral("Help-File not found")) + QLatin1Char('\r') + m_guideFile, m_caption,
            MessageStyle::Ok | MessageStyle::IconWarning);
        return;
    }
    OpenGuideSection(nullptr, m_guideFile,
        helpContext > 0 ? m_anchorPrefix + QString::number(helpContext) : QString(), m_caption);
}

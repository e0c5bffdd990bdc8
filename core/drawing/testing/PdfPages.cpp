// SPDX-License-Identifier: MIT
#include "PdfPages.h"

#include "PainterCanvas.h"
#include "Trys_Objekt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

namespace pdfpages {

int WriteSinglePage(const QString& pdfPath, const std::function<void(Trys_Objekt&)>& draw)
{
    QPdfWriter writer(pdfPath);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    PainterCanvas canvas(painter, true);
    Trys_Objekt drawing;
    drawing.InitForCanvas(1, canvas.PageSizePixels()->width(), true, &canvas);
    draw(drawing);
    drawing.FinishDrawing();
    return drawing.HighestPage();
}

bool IsPdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "%PDF";
}

Rendering RenderToPng(
    const QString& pdfPath, const QString& prefix, int dpi, bool singleFile, QString* message)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return Rendering::NoRenderer;
    QStringList arguments { QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi) };
    if (singleFile)
        arguments << QStringLiteral("-singlefile");
    arguments << pdfPath << prefix;
    QProcess process;
    process.start(pdftoppm, arguments);
    const bool finished = process.waitForFinished(60000);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return Rendering::Done;
    if (message)
        *message = finished ? QString::fromLocal8Bit(process.readAllStandardError())
                            : QStringLiteral("pdftoppm timed out");
    return Rendering::Failed;
}

std::vector<QImage> RenderPages(
    const QString& pdfPath, const QString& prefix, int dpi, Rendering& rendering, QString* message)
{
    const QFileInfo prefixInfo(prefix);
    QDir folder = prefixInfo.absoluteDir();
    const QString pattern = prefixInfo.fileName() + QStringLiteral("-*.png");
    for (const QString& old : folder.entryList({ pattern }, QDir::Files))
        folder.remove(old);
    rendering = RenderToPng(pdfPath, prefix, dpi, false, message);
    std::vector<QImage> pages;
    if (rendering != Rendering::Done)
        return pages;
    // pdftoppm pads the page numbers to the width of the last one ("-01" .. "-12").
    QStringList names = folder.entryList({ pattern }, QDir::Files);
    const qsizetype numberFrom = prefixInfo.fileName().size() + 1;
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return a.mid(numberFrom).chopped(4).toInt() < b.mid(numberFrom).chopped(4).toInt();
    });
    for (const QString& name : names)
        pages.emplace_back(folder.filePath(name));
    return pages;
}

} // namespace pdfpages

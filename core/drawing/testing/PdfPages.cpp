// SPDX-License-Identifier: MIT
#include "PdfPages.h"

#include "PainterCanvas.h"
#include "Trys_Objekt.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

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

} // namespace pdfpages

// SPDX-License-Identifier: MIT
// Opening a film file: the source kind by extension and the user's message when a film cannot be opened.
#include "FilmSourceOpen.h"

#include "FileBounds.h"
#include "FileRoutines.h"
#include "MessageHost.h"
#include "TDATFile.h"
#include "TFEXFile.h"
#include "TFIDFile.h"
#include "TextTranslation.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

// Turns a file name into an open film source, or into a null pointer plus one message box.
// CreateFilmSource picks the class by extension and looks at the content, through IsFexLayout,
// only for "tmp", which two layouts share. It reports trouble in two ways, a thrown FilmError or a
// source whose Opened is false, and OpenFilmSource folds both into the null result.
bool IsFexLayout(const QString& fileName)
{
    QFile file;
    if (!OpenRegularFile(file, fileName, kMaxFilmFileBytes))
        return false;
    // Byte 0 may hold anything; a file shorter than five bytes gives a shorter array and fails the
    // size test.
    const QByteArray head = file.read(5);
    return head.size() == 5 && head.mid(1, 4) == QByteArrayLiteral("@QOR");
}

std::unique_ptr<TFilmDataSource> CreateFilmSource(const QString& fileName, TFilmCanvas* canvas)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("tmp")) {
        if (IsFexLayout(fileName))
            return std::make_unique<TFEXFile>(canvas, fileName);
        return std::make_unique<TFIDFile>(canvas, fileName);
    }
    if (extension == QLatin1String("fex"))
        return std::make_unique<TFEXFile>(canvas, fileName);
    if (extension == QLatin1String("fid"))
        return std::make_unique<TFIDFile>(canvas, fileName);
    if (extension == QLatin1String("dat"))
        return std::make_unique<TDATFile>(canvas, fileName);
    throw FilmError(QStringLiteral("%1: not a film file").arg(fileName));
}

std::unique_ptr<TFilmDataSource> OpenFilmSource(const QString& fileName, TFilmCanvas* canvas)
{
    QString error;
    std::unique_ptr<TFilmDataSource> source;
    // Tested first so that a missing file is reported without the 200 ms wait.
    if (!QFileInfo::exists(fileName)) {
        error = TranslateText(QStringLiteral("File not found"));
    } else {
        try {
            source = CreateFilmSource(fileName, canvas);
        } catch (const FilmError&) {
            // A film that VELM is just writing may be busy for a moment: one more try.
            QThread::msleep(200);
            try {
                source = CreateFilmSource(fileName, canvas);
            } catch (const FilmError& second) {
                error = second.Message();
            }
        }
        // The retry covers exceptions only: a source that was built but did not open is dropped
        // here at once, so a caller never receives one.
        if (source && !source->Opened) {
            if (const auto* fid = dynamic_cast<const TFIDFile*>(source.get()))
                error = fid->OpenError();
            source.reset();
        }
    }
    if (source)
        return source;
    const QString text = QFileInfo(fileName).suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("Error: ") + error
        : TranslateFormat(QStringLiteral("unable to open File%s%s"), QStringLiteral("\n"), fileName);
    ShowMessageBox(nullptr, text, QString(), MessageStyle::Ok | MessageStyle::IconError);
    return nullptr;
}

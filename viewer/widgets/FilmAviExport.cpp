// SPDX-License-Identifier: MIT
#include "FilmAviExport.h"

#include "AviWriter.h"
#include "FilmDayNumbers.h"
#include "MessageHost.h"
#include "TFilmCanvas.h"
#include "TFilmMaster.h"
#include "TFormAviExport.h"
#include "TFormProgress.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace {

// A Motion JPEG frame: the 24-bit buffer (blue, green, red, top row first) through Qt's JPEG writer at
// quality / 100 percent. Empty when the encoder fails.
std::vector<uint8_t> EncodeJpeg(const TLImage& image, int32_t quality)
{
    if (image.Format != TLImage::Format24Bit)
        return {};
    const QImage view(image.Pixels.data(), image.Width, image.Height, image.RowBytes, QImage::Format_BGR888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!view.save(&buffer, "JPG", std::clamp(quality / 100, 0, 100)))
        return {};
    return { bytes.begin(), bytes.end() };
}

double RecordHours(const TFilmDataSource& source)
{
    return source.Record.empty() ? 0.0 : source.Record[0];
}

void Message(QWidget* owner, const QString& text)
{
    ShowMessageBox(owner, text, QStringLiteral("Plintor"), MessageStyle::Ok | MessageStyle::IconWarning);
}

} // namespace

// ---- the AVI file of one export ----

FilmAviFile::FilmAviFile() = default;

FilmAviFile::~FilmAviFile()
{
    CloseAvi();
}

FilmAviFile::StartResult FilmAviFile::StartAvi(
    const QString& fileName, bool askOptions, int width, int framesPerSecond, int height)
{
    CloseAvi();
    m_frames = 0;
    m_sizeLimitReached = false;
    TAVIFileOptions options = ExportAviOptions(width, height, framesPerSecond, askOptions);
    AviCompression compression;
    compression.Quality = options.Quality / 100;
    if (askOptions) {
        const bool accepted = AskCompression ? AskCompression(compression, DialogParent)
                                             : AskAviCompression(compression, DialogParent);
        if (!accepted)
            return OptionsCancelled;
    }
    options.Compress = compression.MotionJpeg;
    options.Codec = compression.MotionJpeg ? "MJPG" : "DIB ";
    options.Quality = std::clamp(compression.Quality, 0, 100) * 100;
    options.Encoder = EncodeJpeg;

    auto avi = std::make_unique<TAVICompressor>();
    avi->SizeLimit = SizeLimit;
    if (avi->Open(QFile::encodeName(fileName).toStdString(), options) != TAVICompressor::Ok)
        return CannotCreate;
    m_avi = std::move(avi);
    m_fileName = fileName;
    m_width = width;
    m_height = height;
    return Started;
}

bool FilmAviFile::WriteAviFrame(const QImage& bitmap)
{
    if (!IsOpen() || bitmap.isNull())
        return false;
    // The file holds one frame size; a canvas resized during the export is scaled back to it.
    const QImage sized = bitmap.size() == QSize(m_width, m_height)
        ? bitmap
        : bitmap.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage bgr = sized.convertToFormat(QImage::Format_BGR888);
    TLImage image;
    if (bgr.isNull() || !image.SetSize(m_width, m_height, TLImage::Format24Bit))
        return false;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(
            &image.Pixels[size_t(y) * size_t(image.RowBytes)], bgr.constScanLine(y), size_t(image.RowBytes));
    if (m_avi->WriteFrame(image)) {
        ++m_frames;
        return true;
    }
    if (m_avi->SizeLimitReached()) {
        // Refused whole: the file stays open and complete with the frames before.
        m_sizeLimitReached = true;
        return false;
    }
    // An encoder or write failure: the file is closed with the frames before this one.
    CloseAvi();
    return false;
}

bool FilmAviFile::CloseAvi()
{
    if (!m_avi)
        return true;
    const bool ok = m_avi->Close();
    m_avi.reset();
    return ok;
}

bool FilmAviFile::IsOpen() const
{
    return m_avi && m_avi->IsOpen();
}

int FilmAviFile::FrameCount() const
{
    return m_frames;
}

// ---- the export ----

AviExportResult ExportAvi(TFilmCanvas& canvas, const QString& fileName, const AviExportSettings& settings,
    const AviExportServices& services)
{
    AviExportResult result;
    // 1. A stretch of no length exports nothing.
    if (!(settings.End > settings.Start))
        return result;
    // A step or rate below 1 would never draw a frame or give no frame duration.
    const int step = std::max(1, settings.Step);
    const int framesPerSecond = std::max(1, settings.FramesPerSecond);
    TFilmDataSource& source = canvas.PlayedSource();
    if (!source.Opened || !source.JumpTo(settings.Start))
        return result;

    // The canvas, its source and the progress window may go while messages are processed (the film window
    // closed, the program quit); every use after a message round checks them first.
    QPointer<TFilmCanvas> alive(&canvas);
    FilmAviFile avi;
    avi.AskCompression = services.AskCompression;
    avi.DialogParent = canvas.window();
    avi.SizeLimit = services.SizeLimit;
    std::unique_ptr<TFormProgress> ownProgress;
    QPointer<TFormProgress> progress = services.Progress;
    bool locked = false;
    bool current = false; // the frame image shows the current record with its curves
    bool started = false; // the file was created
    // 7. In every case: the file closed, the progress window closed, the master idle, the canvas drawn. A
    // cancelled export leaves no partial film behind.
    const auto finish = qScopeGuard([&] {
        avi.CloseAvi();
        if (started && result.Status == AviExportStatus::Cancelled)
            QFile::remove(fileName);
        if (progress)
            progress->CloseProgress();
        else
            (void)ownProgress.release(); // deleted with its parent window
        if (locked)
            NotifyFilmMaster(fsIdle);
        if (alive && current) {
            alive->update();
        } else if (alive) {
            try {
                alive->Step(true, 2);
            } catch (...) {
                // A film that cannot be read ended the export, and that error is on its way to the caller;
                // a second one from this last drawing must not end the program.
            }
        }
    });

    // 2. The start record laid out; its time is where the progress begins.
    canvas.CanvasResize();
    current = true;
    const double t0 = RecordHours(source);
    QApplication::processEvents();
    if (!alive) {
        result.Status = AviExportStatus::Cancelled;
        return result;
    }

    // 3. The file, sized as the canvas's frame.
    const QImage& image = canvas.Frame().Image();
    switch (avi.StartAvi(
        fileName, settings.ShowCompressOptions, image.width(), framesPerSecond, image.height())) {
    case FilmAviFile::Started:
        started = true;
        break;
    case FilmAviFile::OptionsCancelled:
        result.Status = AviExportStatus::OptionsCancelled;
        return result;
    case FilmAviFile::CannotCreate:
        result.Status = AviExportStatus::CannotCreate;
        return result;
    }
    // The compression question runs an event loop, in which the film window may have closed.
    if (!alive) {
        result.Status = AviExportStatus::Cancelled;
        return result;
    }

    // A written frame records its film time; a refused one ends the export with the reason.
    bool failed = false;
    auto write = [&] {
        if (avi.WriteAviFrame(alive->Frame().Image())) {
            result.FrameHours.push_back(RecordHours(alive->PlayedSource()));
            return true;
        }
        failed = true;
        result.Status = avi.SizeLimitReached() ? AviExportStatus::SizeLimit : AviExportStatus::WriteFailed;
        return false;
    };

    // 4. The progress over the stretch in hours, the master locked, the first frame.
    if (!progress) {
        ownProgress = std::make_unique<TFormProgress>(alive->window());
        progress = ownProgress.get();
    }
    // The stretch in the film's hours, which count no 29 February.
    progress->ShowProgress(t0, HoursBetween(settings.End, settings.Start) + t0);
    NotifyFilmMaster(fslocked);
    locked = true;
    if (!write())
        return result;
    progress->SetCancelled(false);

    // 5. Step by step up to the end date or the film's end; every step-th record is drawn and written.
    int count = 0;
    bool lastDrawn = false; // no step drawn yet: a film that cannot move gets its start frame twice
    bool stopped = false;
    while (source.CurrentDateTime() < settings.End && !source.AtEnd(false)) {
        if (!progress || progress->ProgressCancelled()) {
            stopped = true;
            break;
        }
        const double before = RecordHours(source);
        ++count;
        lastDrawn = count % step == 0;
        current = false;
        canvas.Step(lastDrawn, 0);
        current = lastDrawn;
        if (lastDrawn && !write())
            break;
        const double reached = RecordHours(source);
        progress->SetProgress(reached);
        QApplication::processEvents();
        if (!alive) {
            stopped = true;
            break;
        }
        // A source that reports no end but does not move would keep this loop running for ever.
        if (!(reached > before))
            break;
    }
    if (alive && progress && progress->ProgressCancelled())
        stopped = true;

    // 6. The record the export ended on closes the film when its step was not drawn. An undrawn step
    // leaves the graphs without their curves, so the record is drawn before it is written.
    if (!failed && alive && !lastDrawn) {
        alive->Step(true, 2);
        current = true;
        write();
    }

    if (!avi.CloseAvi() && !failed) {
        failed = true;
        result.Status = AviExportStatus::WriteFailed;
    }
    if (!failed)
        result.Status = stopped ? AviExportStatus::Cancelled : AviExportStatus::Finished;
    return result;
}

std::optional<AviExportResult> ExportAviAsk(TFilmCanvas& canvas, const QString& fileName,
    const AviOptionsAsker& ask, const AviExportServices& services)
{
    const QPointer<TFilmCanvas> alive(&canvas);
    const TFilmDataSource& source = canvas.PlayedSource();
    AviExportSettings settings;
    const bool accepted = ask ? ask(source.StartDate(), source.EndDate(), source.CurrentDateTime(),
                              source.AbsoluteYears, settings, canvas.window())
                              : AskAviOptions(source.StartDate(), source.EndDate(), source.CurrentDateTime(),
                                  source.AbsoluteYears, settings, canvas.window());
    // The options dialog runs an event loop, in which the film window may have closed.
    if (!accepted || !alive)
        return std::nullopt;
    return ExportAvi(canvas, fileName, settings, services);
}

bool AviFilmCommand(TFilmCanvas& canvas, const QString& fileName, QWidget* parent)
{
    std::optional<AviExportResult> result;
    try {
        result = ExportAviAsk(canvas, fileName);
    } catch (const FilmError& error) {
        Message(parent, error.Message());
        return false;
    }
    if (!result)
        return false;
    const int frames = int(result->FrameHours.size());
    switch (result->Status) {
    case AviExportStatus::CannotCreate:
        Message(parent, TranslateFormat(QStringLiteral("The AVI film \"%s\" can not be created."), fileName));
        break;
    case AviExportStatus::SizeLimit:
        Message(parent,
            TranslateFormat(QStringLiteral("The AVI film \"%s\" has reached the size limit of 1 GB of an AVI "
                                           "file. It ends after %d frames."),
                fileName, frames));
        break;
    case AviExportStatus::WriteFailed:
        Message(parent,
            TranslateFormat(
                QStringLiteral("The AVI film \"%s\" could not be written completely. It holds %d frames."),
                fileName, frames));
        break;
    case AviExportStatus::NothingToExport:
    case AviExportStatus::OptionsCancelled:
    case AviExportStatus::Cancelled:
        break;
    case AviExportStatus::Finished:
        return true;
    }
    return false;
}

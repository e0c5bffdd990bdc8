// SPDX-License-Identifier: MIT
// The viewer's AVI export of a film canvas: the AVI file of one export, the frame loop over a stretch of
// the film, and the menu command that asks for the options and reports how the export ended.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class QWidget;
class TAVICompressor;
class TFilmCanvas;
class TFormProgress;

// How the frames are stored: Motion JPEG ("MJPG") or uncompressed 24-bit bitmaps ("DIB ").
struct AviCompression {
    bool MotionJpeg = true;
    int Quality = 90; // [%] of the JPEG encoder, 0..100
};

// The compression question ("Show Compress Options"); false for Cancel. The default shows TFormAviCompress.
using AviCompressionAsker = std::function<bool(AviCompression& compression, QWidget* parent)>;

// One AVI file written frame by frame over the RIFF writer. The object owns the writer; the file is closed
// by CloseAvi and at the latest when the object goes.
class FilmAviFile {
public:
    enum StartResult {
        Started = 0,
        OptionsCancelled = -1, // the compression question was cancelled: no file is left
        CannotCreate = -2, // the size is unusable or the file could not be created
    };

    FilmAviFile();
    ~FilmAviFile();
    FilmAviFile(const FilmAviFile&) = delete;
    FilmAviFile& operator=(const FilmAviFile&) = delete;

    // Creates the file for frames of width x height pixels at the frame rate: Motion JPEG at quality 90
    // unless askOptions lets the user choose. The question comes before the file is touched, so that its
    // Cancel leaves an existing file of the name as it was; otherwise that file is replaced.
    StartResult StartAvi(
        const QString& fileName, bool askOptions, int width, int framesPerSecond, int height);
    // Appends the bitmap (any QImage format; another size is scaled to the file's) as the next frame.
    // False when the file is not open, when the frame would take the file past its size limit (the file
    // stays open and whole; SizeLimitReached) or when writing failed (the file is then closed with the
    // frames before).
    bool WriteAviFrame(const QImage& bitmap);
    // Writes the index and the counts and closes the file; nothing (true) when none is open. False when
    // the file could not be completed.
    bool CloseAvi();

    bool IsOpen() const;
    int FrameCount() const;
    bool SizeLimitReached() const { return m_sizeLimitReached; }

    AviCompressionAsker AskCompression; // null: the dialog
    QWidget* DialogParent = nullptr; // not owned
    uint64_t SizeLimit = uint64_t(1) << 30; // [bytes] of the whole file; AVI 1.0 readers take 1 GiB

private:
    std::unique_ptr<TAVICompressor> m_avi;
    QString m_fileName;
    int m_width = 0; // [px]
    int m_height = 0; // [px]
    int m_frames = 0;
    bool m_sizeLimitReached = false;
};

// The stretch of the film and the frame options of an export (what AskAviOptions gives).
struct AviExportSettings {
    double Start = 0.0; // date-time: days since 30 December 1899, the fraction the time of day
    double End = 0.0;
    int Step = 1; // a frame every Step records
    int FramesPerSecond = 20;
    bool ShowCompressOptions = false;
};

// How an export ended.
enum class AviExportStatus {
    NothingToExport, // the end not after the start, or the film could not go to the start: no file
    OptionsCancelled, // the compression question was cancelled: no file
    CannotCreate, // no file
    Finished, // up to the end date or the film's end
    Cancelled, // the progress window was cancelled or the film closed: the partial file is removed
    SizeLimit, // the file reached its size limit: the frames so far
    WriteFailed, // a frame or the closing index could not be written: the file closed with the frames before
};

struct AviExportResult {
    AviExportStatus Status = AviExportStatus::NothingToExport;
    std::vector<double> FrameHours; // [h] the film time of every written frame, in file order
};

// What an export uses besides the canvas; tests replace it.
struct AviExportServices {
    TFormProgress* Progress = nullptr; // null: a progress window for the export (not owned)
    AviCompressionAsker AskCompression; // null: the dialog
    uint64_t SizeLimit = uint64_t(1) << 30; // [bytes]
};

// Writes the canvas's frames from settings.Start up to settings.End as an AVI file: the first frame at the
// start, then every Step-th record, and the last record once more when it was not among them. The film
// master is locked meanwhile and idle afterwards; the file is closed and the canvas drawn in every case.
// A film read error (FilmError) passes on after the same clean-up.
AviExportResult ExportAvi(TFilmCanvas& canvas, const QString& fileName, const AviExportSettings& settings,
    const AviExportServices& services = {});

// The options question (AskAviOptions by default): the film's first and last date-time, the current one,
// whether the film shows real years, the parent; true with the settings filled on "OK".
using AviOptionsAsker = std::function<bool(
    double start, double end, double current, bool absoluteYears, AviExportSettings& settings, QWidget*)>;

// Asks for the options over the film's start, end and current date-time and exports on "OK"; nothing
// (no result) when the question was cancelled.
std::optional<AviExportResult> ExportAviAsk(TFilmCanvas& canvas, const QString& fileName,
    const AviOptionsAsker& ask = {}, const AviExportServices& services = {});

// The "&AVI-Film..." command once the file name is chosen: the options, the export, and a message (owner
// parent) when the file could not be created, reached the size limit or lost a frame, or the film could
// not be read. True when the film was written whole.
bool AviFilmCommand(TFilmCanvas& canvas, const QString& fileName, QWidget* parent);

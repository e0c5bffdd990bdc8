// SPDX-License-Identifier: MIT
// The viewer's AVI export over an in-memory film of eleven hourly records: which records become frames,
// the written file as a RIFF reader takes it and its frames decoded back (and, where installed, as ffprobe
// and ffmpeg take it), the size limit, the progress
// window's Cancel, the compression question, the options dialog and the AVI-Film command.
#include "FilmAviExport.h"

#include "../../../core/widgets/tests/TimeFieldTyping.h"
#include "../../../core/widgets/tests/WindowFraming.h"
#include "AviRiffReader.h"
#include "DayNumbers.h"
#include "MessageHost.h"
#include "RampFilmSource.h"
#include "TFilmCanvas.h"
#include "TFilmMaster.h"
#include "TFormAviExport.h"
#include "TFormJump.h"
#include "TFormProgress.h"
#include "TextTranslation.h"
#include "TypedDateEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

namespace {

constexpr double Hour = 1.0 / 24.0; // [d]
constexpr double FilmStart = 36892.0; // 1 January 2001, 0:00, the ramp film's first record

// ffprobe's answer on the first video stream, key by key.
std::map<QString, QString> Probe(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
            QStringLiteral("v:0"), QStringLiteral("-count_frames"), QStringLiteral("-show_entries"),
            QStringLiteral("stream=codec_name,width,height,r_frame_rate,nb_read_frames,pix_fmt"),
            QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), file });
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::map<QString, QString> values;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values[line.left(eq)] = line.mid(eq + 1).trimmed();
    }
    return values;
}

// Decodes every frame to nothing, as a player would; the error output of ffmpeg (empty when every frame
// decoded).
QString DecodeErrors(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
            file, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-") });
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.readAllStandardError());
}

// One frame of the file as ffmpeg decodes it, saved as PNG.
QImage DecodedFrame(const QString& file, int frame, const QString& png)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
            QStringLiteral("-i"), file, QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,%1)").arg(frame),
            QStringLiteral("-frames:v"), QStringLiteral("1"), png });
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QImage(png);
}

// One frame chunk decoded back: a JPEG through Qt's reader, or an uncompressed bitmap (rows bottom-up,
// blue-green-red, each padded to 4 bytes). A null image when the chunk is not a whole frame.
QImage DecodeChunk(const QByteArray& chunk, bool motionJpeg, int width, int height)
{
    QImage image;
    if (motionJpeg) {
        image.loadFromData(chunk, "JPG");
        return image;
    }
    const qsizetype stride = (3 * qsizetype(width) + 3) / 4 * 4;
    if (chunk.size() != stride * height)
        return image;
    image = QImage(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uchar*>(chunk.constData()) + (height - 1 - y) * stride;
        uchar* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    return image;
}

bool HaveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

AviCompressionAsker Answer(bool accept, bool motionJpeg, int quality = 100)
{
    return [=](AviCompression& c, QWidget*) {
        c.MotionJpeg = motionJpeg;
        c.Quality = quality;
        return accept;
    };
}

class FilmAviExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        master.OnState = [this](TFilmMaster*, int, FilmPlayState state) { states.push_back(state); };
        canvas = TFilmCanvas::CreateForSource(std::make_unique<RampSource>(1.0));
        canvas->resize(320, 240);
        canvas->show();
        // The tests size the canvas as they need: once the window manager is done with its mapping, which
        // would otherwise give the canvas back the size it was mapped with during an export.
        ASSERT_TRUE(WaitUntilFramed(*canvas)) << "the film canvas was not framed by the window manager";
        canvas->CanvasResize();
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    AviExportSettings Settings(double fromHour, double toHour, int step, int framesPerSecond = 20) const
    {
        AviExportSettings s;
        s.Start = FilmStart + fromHour * Hour;
        s.End = FilmStart + toHour * Hour;
        s.Step = step;
        s.FramesPerSecond = framesPerSecond;
        return s;
    }

    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    std::vector<FilmPlayState> states;
    std::unique_ptr<TFilmCanvas> canvas;
    QTemporaryDir dir;
};

TEST_F(FilmAviExport, FirstFrameEveryNthRecordAndTheLastOnce)
{
    struct Case {
        const char* label;
        double fromHour, toHour; // beyond 10 h: past the film's end
        int step;
        std::vector<double> frames; // [h] film time of each frame
    };
    const Case cases[] = {
        { "every 3rd over 10 steps", 0, 10, 3, { 0, 3, 6, 9, 10 } },
        { "every picture: the last step was drawn", 0, 10, 1, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
        { "a stretch inside the film ends on its end record", 2, 7, 4, { 2, 6, 7 } },
        { "an end beyond the film stops at its last record", 5, 100, 2, { 5, 7, 9, 10 } },
        { "a start at the last record writes it twice", 10, 30, 1, { 10, 10 } },
        { "a step of 0 counts as 1", 8, 10, 0, { 8, 9, 10 } },
        { "end before start", 6, 4, 1, {} },
        { "end equal to start", 4, 4, 1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        states.clear();
        const QString file = Path("steps.avi");
        QFile::remove(file);
        const AviExportResult r = ExportAvi(*canvas, file, Settings(c.fromHour, c.toHour, c.step));
        EXPECT_EQ(r.FrameHours, c.frames);
        if (c.frames.empty()) {
            EXPECT_EQ(r.Status, AviExportStatus::NothingToExport);
            EXPECT_FALSE(QFile::exists(file));
            continue;
        }
        EXPECT_EQ(r.Status, AviExportStatus::Finished);
        const avitest::AviFile a = avitest::Read(file);
        EXPECT_EQ(a.totalFrames, c.frames.size());
        EXPECT_EQ(a.frames.size(), c.frames.size());
        // Locked during the export, idle after it.
        EXPECT_NE(std::find(states.begin(), states.end(), fslocked), states.end());
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back(), fsIdle);
        EXPECT_FALSE(master.Playing);
    }
}

TEST_F(FilmAviExport, WrittenFilesWalkAndDecodeBack)
{
    struct Case {
        const char* label;
        bool motionJpeg;
        int framesPerSecond;
        uint32_t microSecondsPerFrame;
        const char* handler;
        const char* codec; // ffprobe's name
        const char* frameRate; // ffprobe's rational
    };
    const Case cases[] = {
        { "Motion JPEG at 20 per second", true, 20, 50000, "MJPG", "mjpeg", "20/1" },
        { "uncompressed at 7 per second", false, 7, 142857, "DIB ", "rawvideo", "7/1" },
    };
    const int width = canvas->Frame().Image().width(), height = canvas->Frame().Image().height();
    ASSERT_GT(width, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = Path(c.motionJpeg ? "mjpeg.avi" : "raw.avi");
        AviExportSettings s = Settings(0, 10, 3, c.framesPerSecond);
        s.ShowCompressOptions = true;
        AviExportServices services;
        services.AskCompression = Answer(true, c.motionJpeg);
        const AviExportResult r = ExportAvi(*canvas, file, s, services);
        ASSERT_EQ(r.Status, AviExportStatus::Finished);

        const avitest::AviFile a = avitest::Read(file);
        EXPECT_EQ(a.totalFrames, 5u);
        EXPECT_EQ(a.width, uint32_t(width));
        EXPECT_EQ(a.height, uint32_t(height));
        EXPECT_EQ(a.microSecondsPerFrame, c.microSecondsPerFrame);
        EXPECT_EQ(a.streamType, "vids");
        EXPECT_EQ(a.handler, c.handler);
        EXPECT_EQ(a.scale, 1u);
        EXPECT_EQ(a.rate, uint32_t(c.framesPerSecond));
        EXPECT_EQ(a.length, 5u);
        // The index: one key-frame entry per chunk at its offset (checked entry by entry by the reader).
        EXPECT_EQ(a.frames.size(), 5u);
        EXPECT_EQ(a.frameId, c.motionJpeg ? "00dc" : "00db");
        if (!c.motionJpeg) {
            for (const QByteArray& f : a.frames)
                EXPECT_EQ(f.size(), qsizetype((3 * width + 3) / 4 * 4) * height);
        }

        // Every frame decodes back to a picture of the file's size; the first is the start record freshly
        // laid out on the canvas: pixel for pixel when uncompressed, close to it through JPEG.
        std::vector<QImage> decoded;
        for (const QByteArray& f : a.frames) {
            decoded.push_back(DecodeChunk(f, c.motionJpeg, width, height));
            ASSERT_FALSE(decoded.back().isNull());
            EXPECT_EQ(decoded.back().size(), QSize(width, height));
        }
        ASSERT_TRUE(canvas->PlayedSource().JumpTo(s.Start));
        canvas->CanvasResize();
        const QImage expected = canvas->Frame().Image().convertToFormat(QImage::Format_RGB888);
        const auto difference = [&](const QImage& image) {
            const QImage got = image.convertToFormat(QImage::Format_RGB888);
            int worst = 0;
            double sum = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < 3 * width; ++x) {
                    const int d = std::abs(int(expected.constScanLine(y)[x]) - int(got.constScanLine(y)[x]));
                    worst = std::max(worst, d);
                    sum += d;
                }
            return std::pair { worst, sum / (3.0 * width * height) };
        };
        const auto [worst, mean] = difference(decoded.front());
        if (c.motionJpeg)
            EXPECT_LT(
                mean, 3.0); // JPEG blurs sharp edges and halves the colour resolution; the mean stays close
        else
            EXPECT_EQ(worst, 0);

        // A standard player's view, where one is installed (none is needed for the checks above).
        if (!HaveFfmpeg()) {
            std::cout << "[  SKIPPED ] ffprobe or ffmpeg not installed: the player's checks are left out\n";
            continue;
        }
        const std::map<QString, QString> probe = Probe(file);
        EXPECT_EQ(probe.at(QStringLiteral("codec_name")), QString::fromLatin1(c.codec));
        EXPECT_EQ(probe.at(QStringLiteral("width")), QString::number(width));
        EXPECT_EQ(probe.at(QStringLiteral("height")), QString::number(height));
        EXPECT_EQ(probe.at(QStringLiteral("r_frame_rate")), QString::fromLatin1(c.frameRate));
        EXPECT_EQ(probe.at(QStringLiteral("nb_read_frames")), QStringLiteral("5"));
        EXPECT_EQ(DecodeErrors(file), QString());
        const QImage played = DecodedFrame(file, 0, Path(c.motionJpeg ? "mjpeg0.png" : "raw0.png"));
        ASSERT_EQ(played.size(), expected.size());
        const auto [playedWorst, playedMean] = difference(played);
        if (c.motionJpeg)
            EXPECT_LT(playedMean, 3.0);
        else
            EXPECT_EQ(playedWorst, 0);
    }
}

TEST_F(FilmAviExport, SizeLimitClosesAValidFileWithTheFramesSoFar)
{
    // Uncompressed frames all have one size, so the file after k frames is headers + k (8 + frame + 16)
    // + 8 bytes of index header.
    const QString full = Path("full.avi");
    AviExportSettings s = Settings(0, 10, 3);
    s.ShowCompressOptions = true;
    AviExportServices services;
    services.AskCompression = Answer(true, false);
    ASSERT_EQ(ExportAvi(*canvas, full, s, services).Status, AviExportStatus::Finished);
    const avitest::AviFile a = avitest::Read(full);
    ASSERT_EQ(a.frames.size(), 5u);
    const qint64 frame = a.frames[0].size();
    const qint64 headers = QFileInfo(full).size() - 5 * (8 + frame + 16) - 8;

    // Room for two frames and a half: the third is refused.
    services.SizeLimit = uint64_t(headers + 2 * (8 + frame + 16) + 8 + frame / 2);
    states.clear();
    const QString limited = Path("limited.avi");
    const AviExportResult r = ExportAvi(*canvas, limited, s, services);
    EXPECT_EQ(r.Status, AviExportStatus::SizeLimit);
    EXPECT_EQ(r.FrameHours, (std::vector<double> { 0, 3 }));
    const avitest::AviFile b = avitest::Read(limited);
    EXPECT_EQ(b.totalFrames, 2u);
    EXPECT_EQ(b.length, 2u);
    EXPECT_EQ(b.frames.size(), 2u);
    EXPECT_EQ(b.frames[1], a.frames[1]);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), fsIdle);
    if (HaveFfmpeg()) {
        EXPECT_EQ(Probe(limited).at(QStringLiteral("nb_read_frames")), QStringLiteral("2"));
        EXPECT_EQ(DecodeErrors(limited), QString());
    }
}

TEST_F(FilmAviExport, AnHourlyYearOfMotionJpegFitsTheSizeLimit)
{
    // The film window's default client size; eleven frames give the mean frame of the default quality.
    canvas->resize(857, 600);
    canvas->CanvasResize();
    const QString file = Path("year.avi");
    const AviExportResult r = ExportAvi(*canvas, file, Settings(0, 10, 1));
    ASSERT_EQ(r.Status, AviExportStatus::Finished);
    const avitest::AviFile a = avitest::Read(file);
    ASSERT_EQ(a.frames.size(), 11u);
    EXPECT_EQ(a.width, 857u);
    qint64 frameBytes = 0;
    for (const QByteArray& f : a.frames)
        frameBytes += f.size();
    // 8761 hourly records: each frame with its chunk header (8), padding (at most 1) and index entry (16).
    const double year = 8761.0 * (double(frameBytes) / 11.0 + 25.0);
    EXPECT_LT(year, 0.8 * double(uint64_t(1) << 30)) << year;
}

TEST_F(FilmAviExport, CancelledCompressionLeavesNoFileAndAnExistingOneAlone)
{
    AviExportSettings s = Settings(0, 10, 1);
    s.ShowCompressOptions = true;
    AviExportServices services;
    services.AskCompression = Answer(false, true);
    const QString fresh = Path("fresh.avi");
    AviExportResult r = ExportAvi(*canvas, fresh, s, services);
    EXPECT_EQ(r.Status, AviExportStatus::OptionsCancelled);
    EXPECT_TRUE(r.FrameHours.empty());
    EXPECT_FALSE(QFile::exists(fresh));

    const QString old = Path("old.avi");
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("an earlier film");
    f.close();
    r = ExportAvi(*canvas, old, s, services);
    EXPECT_EQ(r.Status, AviExportStatus::OptionsCancelled);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("an earlier film"));

    // A place that cannot take a file.
    services.AskCompression = {};
    s.ShowCompressOptions = false;
    r = ExportAvi(*canvas, Path("missing/x.avi"), s, services);
    EXPECT_EQ(r.Status, AviExportStatus::CannotCreate);
    EXPECT_TRUE(r.FrameHours.empty());
}

TEST_F(FilmAviExport, ProgressCancelLeavesNoPartialFile)
{
    TFormProgress progress;
    // Cancel is clicked once the bar shows hour 3.
    auto* cancel = progress.findChild<QPushButton*>(QStringLiteral("btnCancel"));
    ASSERT_NE(cancel, nullptr);
    bool clicked = false;
    QObject::connect(progress.Bar(), &QProgressBar::valueChanged, cancel, [cancel, &clicked](int value) {
        if (value >= 3 * 60 && !clicked && cancel->isVisible()) {
            clicked = true;
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    AviExportServices services;
    services.Progress = &progress;
    states.clear();
    const QString file = Path("cancelled.avi");
    // Every second record: the cancel comes after the undrawn step to hour 3, so hour 3 closes the film.
    const AviExportResult r = ExportAvi(*canvas, file, Settings(0, 10, 2), services);
    EXPECT_EQ(r.Status, AviExportStatus::Cancelled);
    EXPECT_EQ(r.FrameHours, (std::vector<double> { 0, 2, 3 }));
    // The partial film is removed, as a save that did not finish leaves nothing.
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("cancelled")).isEmpty());
    EXPECT_FALSE(progress.isVisible());
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), fsIdle);
}

// A stretch over the end of February of a leap year: the film's hours have no 29 February, and the bar
// runs over those hours, full at the stretch's last record.
TEST_F(FilmAviExport, TheProgressRunsOverTheFilmsHoursAcrossALeapDay)
{
    auto owned = std::make_unique<RampSource>(1.0);
    owned->StartDateTime = EncodeDateTime(2024, 2, 28, 18.0);
    RampSource& ramp = *owned;
    canvas = TFilmCanvas::CreateForSource(std::move(owned));
    canvas->resize(320, 240);
    canvas->show();
    canvas->CanvasResize();
    TFormProgress progress;
    int last = -1;
    QObject::connect(
        progress.Bar(), &QProgressBar::valueChanged, &progress, [&](int value) { last = value; });
    AviExportServices services;
    services.Progress = &progress;
    AviExportSettings s;
    s.Start = ramp.StartDate();
    s.End = AddHours(RampSource::Hours, ramp.StartDate()); // 1 March 2024, 4:00
    s.Step = 1;
    s.FramesPerSecond = 20;
    const AviExportResult r = ExportAvi(*canvas, Path("leap.avi"), s, services);
    EXPECT_EQ(r.Status, AviExportStatus::Finished);
    ASSERT_EQ(r.FrameHours.size(), std::size_t(RampSource::Hours + 1));
    EXPECT_EQ(progress.Bar()->maximum(), RampSource::Hours * 60);
    EXPECT_EQ(last, progress.Bar()->maximum()) << "the bar is full at the last record";
}

// A film whose records after hour 4 cannot be read.
class BrokenSource : public RampSource {
public:
    BrokenSource()
        : RampSource(1.0)
    {
    }
    void Next() override
    {
        if (Record[0] >= 4.0f)
            throw FilmError(QStringLiteral("record 5 cannot be read"));
        RampSource::Next();
    }
};

TEST_F(FilmAviExport, FilmReadErrorPassesOnWithTheFileClosed)
{
    auto broken = TFilmCanvas::CreateForSource(std::make_unique<BrokenSource>());
    broken->resize(320, 240);
    broken->show();
    broken->CanvasResize();
    states.clear();
    const QString file = Path("broken.avi");
    EXPECT_THROW(ExportAvi(*broken, file, Settings(0, 10, 1)), FilmError);
    // Closed with the five frames before the error; the master idle again.
    const avitest::AviFile a = avitest::Read(file);
    EXPECT_EQ(a.totalFrames, 5u);
    EXPECT_EQ(a.frames.size(), 5u);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), fsIdle);

    // The command shows the error.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK")))
                ok->click();
    });
    ASSERT_TRUE(broken->PlayedSource().JumpTo(FilmStart));
    AviFilmCommand(*broken, file, broken.get());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("record 5 cannot be read"));
}

TEST_F(FilmAviExport, ExportAskGivesTheFilmsDatesAndDoesNothingWhenCancelled)
{
    ASSERT_TRUE(canvas->PlayedSource().JumpTo(FilmStart + 4 * Hour));
    canvas->CanvasResize();
    double askedStart = 0, askedEnd = 0, askedCurrent = 0;
    auto ask = [&](bool accept) {
        return [&, accept](double start, double end, double current, bool, AviExportSettings& s, QWidget*) {
            askedStart = start;
            askedEnd = end;
            askedCurrent = current;
            s.Start = current;
            s.End = end;
            s.Step = 5;
            return accept;
        };
    };
    const QString file = Path("asked.avi");
    EXPECT_FALSE(ExportAviAsk(*canvas, file, ask(false)).has_value());
    EXPECT_NEAR(askedStart, FilmStart, 1e-9);
    EXPECT_NEAR(askedEnd, FilmStart + 10 * Hour, 1e-6);
    EXPECT_NEAR(askedCurrent, FilmStart + 4 * Hour, 1e-6);
    EXPECT_FALSE(QFile::exists(file));
    const std::optional<AviExportResult> r = ExportAviAsk(*canvas, file, ask(true));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->FrameHours, (std::vector<double> { 4, 9, 10 }));
}

TEST_F(FilmAviExport, CommandTellsWhenTheFileCannotBeCreated)
{
    // The real options dialog answers "OK" with its defaults: from the current record to the film's end.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK")))
                ok->click();
    });
    const QString file = Path("missing/film.avi");
    AviFilmCommand(*canvas, file, canvas.get());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.contains(file)) << host.messages[0].text.toStdString();
    EXPECT_EQ(host.messages[0].caption, QStringLiteral("Plintor"));
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), fsIdle);
}

// The options dialog over a film from 3 March 2001 14:30 to 5 March 2001 06:00, current 4 March 09:15.
// Types a date into a date field as a user does and leaves the field with Tab.
void TypeDate(TypedDateEdit* field, const QString& text)
{
    QTest::mouseClick(field->LineEdit(), Qt::LeftButton);
    QTest::keyClick(field->LineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field->LineEdit(), text);
    QTest::keyClick(field->LineEdit(), Qt::Key_Tab);
}

// The film the options dialog is opened over: 3 March 2001 14:30 to 5 March 2001 06:00, current 4 March
// 09:15.
struct OptionsFilm {
    double first = QtToFilmDateTime(QDate(2001, 3, 3), QTime(14, 30));
    double last = QtToFilmDateTime(QDate(2001, 3, 5), QTime(6, 0));
    double current = QtToFilmDateTime(QDate(2001, 3, 4), QTime(9, 15));
};

// A time typed after a click into the start or end time field is taken as typed, wherever the click fell
// (on the digits, past the text, at the far right end) and with or without Ctrl+A after it.
TEST(FormAviExport, ATimeTypedAfterAClickIntoATimeFieldIsTaken)
{
    SetCollectMissing(false);
    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    const OptionsFilm film;
    struct Case {
        const char* typed;
        QTime time;
    };
    const Case cases[] = {
        { "10:00", QTime(10, 0) },
        { "12:30", QTime(12, 30) },
        { "23:45", QTime(23, 45) },
    };
    using timefieldtest::TimeClick;
    for (bool endField : { false, true })
        for (const TimeClick where : { TimeClick::OnTheHours, TimeClick::InTheMiddle, TimeClick::PastTheText,
                 TimeClick::FarRightEnd, TimeClick::BesideTheArrows })
            for (const bool selectAll : { false, true })
                for (const Case& c : cases) {
                    SCOPED_TRACE(std::string(endField ? "end " : "start ") + c.typed + ", "
                        + timefieldtest::TimeClickName(where) + (selectAll ? ", Ctrl+A" : ""));
                    TFormAviExport form(film.first, film.last, film.current, false);
                    form.show();
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
                    form.activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
                    // The focus starts in a date field, as the dialog opens.
                    form.StartDate()->LineEdit()->setFocus();
                    QTimeEdit* field = endField ? form.EndTime() : form.StartTime();
                    timefieldtest::ClickAndTypeTime(*field, QString::fromLatin1(c.typed), where, selectAll);
                    EXPECT_EQ(field->time(), c.time);
                }
}

TEST(FormAviExport, PickersNumbersAndLinkedLimits)
{
    SetCollectMissing(false);
    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    const OptionsFilm film;
    TFormAviExport form(film.first, film.last, film.current, false);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Avi Export Options"));
    EXPECT_EQ(form.StartDate()->MinimumDate(), QDate(2001, 3, 3));
    EXPECT_EQ(form.StartDate()->MaximumDate(), QDate(2001, 3, 6));
    EXPECT_EQ(form.StartDate()->Date(), QDate(2001, 3, 4));
    EXPECT_EQ(form.StartTime()->time(), QTime(9, 15));
    EXPECT_EQ(form.EndDate()->MinimumDate(), QDate(2001, 3, 4));
    EXPECT_EQ(form.EndDate()->MaximumDate(), QDate(2001, 3, 6));
    EXPECT_EQ(form.EndDate()->Date(), QDate(2001, 3, 5));
    EXPECT_EQ(form.EndDate()->Text(), QStringLiteral("05/03/01")) << "the film's own two-digit years";
    EXPECT_EQ(form.EndTime()->time(), QTime(6, 0));
    EXPECT_EQ(form.FramesPerSecond()->value(), 20);
    EXPECT_EQ(form.ExportEvery()->value(), 1);
    EXPECT_FALSE(form.ShowCompressOptions()->isChecked());
    EXPECT_EQ(form.ShowCompressOptions()->text(), QStringLiteral("Show Compress Options"));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Tab leaves a field only in the active window: a busy window manager may not have activated it yet.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QString png = QCoreApplication::applicationDirPath() + QStringLiteral("/FilmAviExport_options.png");
    EXPECT_TRUE(form.grab().save(png));

    // Typed dates are taken as shown; a new start date is the end's earliest day, a new end date the
    // start's latest day.
    TypeDate(form.StartDate(), QStringLiteral("05/03/01"));
    EXPECT_EQ(form.StartDate()->Date(), QDate(2001, 3, 5));
    EXPECT_EQ(form.EndDate()->MinimumDate(), QDate(2001, 3, 5));
    TypeDate(form.EndDate(), QStringLiteral("06/03/01"));
    EXPECT_EQ(form.EndDate()->Date(), QDate(2001, 3, 6)) << "digits typed into the end date are taken";
    TypeDate(form.EndDate(), QStringLiteral("05/03/01"));
    EXPECT_EQ(form.StartDate()->MaximumDate(), QDate(2001, 3, 5));
    TypeDate(form.StartDate(), QStringLiteral("03/03/01"));
    EXPECT_EQ(form.EndDate()->MinimumDate(), QDate(2001, 3, 3));
    EXPECT_TRUE(host.messages.isEmpty());

    // The numbers typed, pasted and taken as their user does: a rate or step of 0 and a text that is no whole
    // number are refused with a message naming the values the field takes, and the field keeps its value
    // (Enter keeps the dialog open then); other numbers stay as typed.
    struct Typed {
        QSpinBox* box;
        const char* text;
        bool paste; // through the clipboard with Ctrl+V, else typed key by key
        Qt::Key take; // the key that ends the entry
        int value; // the field's value afterwards
        const char* told; // the start of the one message it gives; none: no message
    };
    const Typed typed[] = {
        { form.FramesPerSecond(), "0", false, Qt::Key_Tab, 20,
            "\"0\" is not a whole number from 1 to 1000.\nThe field keeps \"20\"." },
        { form.FramesPerSecond(), "25", false, Qt::Key_Tab, 25, nullptr },
        // "1.2.3" typed: the 1 taken on the way is no rate that stood; the keys after the refused point go to
        // the message box, which holds the focus then.
        { form.FramesPerSecond(), "1.", false, Qt::Key_Tab, 25,
            "\"1.\" is not a whole number from 1 to 1000.\nThe field keeps \"25\"." },
        { form.ExportEvery(), "0", false, Qt::Key_Tab, 1,
            "\"0\" is not a whole number from 1 to 99999.\nThe field keeps \"1\"." },
        { form.ExportEvery(), "1.2.3", true, Qt::Key_Tab, 1,
            "\"1.2.3\" is not a whole number from 1 to 99999.\nThe field keeps \"1\"." },
        { form.ExportEvery(), "24", false, Qt::Key_Tab, 24, nullptr },
        { form.ExportEvery(), "100000", false, Qt::Key_Tab, 24,
            "\"100000\" is not a whole number from 1 to 99999.\nThe field keeps \"24\"." },
        { form.ExportEvery(), "0", false, Qt::Key_Return, 24,
            "\"0\" is not a whole number from 1 to 99999.\nThe field keeps \"24\"." },
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        QLineEdit* line = t.box->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == t.box; }, 2000));
        QTest::keyClick(t.box, Qt::Key_A, Qt::ControlModifier);
        const qsizetype told = host.messages.size();
        if (t.paste) {
            QApplication::clipboard()->setText(QString::fromLatin1(t.text));
            QTest::keyClick(t.box, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(t.box, QString::fromLatin1(t.text));
        }
        QTest::keyClick(t.box, t.take);
        QTest::qWait(60);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(t.box->value(), t.value);
        EXPECT_EQ(t.box->text(), QString::number(t.value));
        if (t.told == nullptr) {
            EXPECT_EQ(host.messages.size(), told);
            continue;
        }
        ASSERT_EQ(host.messages.size(), told + 1);
        EXPECT_TRUE(host.messages.back().text.startsWith(QString::fromLatin1(t.told)))
            << host.messages.back().text.toStdString();
    }
    host.messages.clear();

    form.StartTime()->setTime(QTime(7, 0));
    form.EndTime()->setTime(QTime(18, 30));
    form.ShowCompressOptions()->setChecked(true);
    const AviExportSettings s = form.Settings();
    EXPECT_NEAR(s.Start, QtToFilmDateTime(QDate(2001, 3, 3), QTime(7, 0)), 1e-9);
    EXPECT_NEAR(s.End, QtToFilmDateTime(QDate(2001, 3, 5), QTime(18, 30)), 1e-9);
    EXPECT_EQ(s.FramesPerSecond, 25);
    EXPECT_EQ(s.Step, 24);
    EXPECT_TRUE(s.ShowCompressOptions);

    // OK with an impossible end date: refused with a message naming the field, the dialog stays and the
    // text stands as typed.
    QTest::mouseClick(form.EndDate()->LineEdit(), Qt::LeftButton);
    QTest::keyClick(form.EndDate()->LineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.EndDate()->LineEdit(), QStringLiteral("30/02/01"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.startsWith(QStringLiteral("End of Avi-Film: \"30/02/01\"")))
        << host.messages[0].text.toStdString();
    EXPECT_EQ(form.EndDate()->Text(), QStringLiteral("30/02/01"));
    EXPECT_EQ(form.EndDate()->Date(), QDate(2001, 3, 5));
    // Mended, OK takes it.
    TypeDate(form.EndDate(), QStringLiteral("06/03/01"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_NEAR(form.Settings().End, QtToFilmDateTime(QDate(2001, 3, 6), QTime(18, 30)), 1e-9);
}

TEST(FormAviExport, AskGivesTheSettingsOnOkOnly)
{
    SetCollectMissing(false);
    const double first = QtToFilmDateTime(QDate(2001, 1, 1), QTime(0, 0));
    const double last = QtToFilmDateTime(QDate(2001, 1, 2), QTime(12, 0));
    for (const char* button : { "btnOK", "btnCancel" }) {
        SCOPED_TRACE(button);
        QTimer::singleShot(0, [button] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                if (auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button)))
                    b->click();
        });
        AviExportSettings s;
        s.Step = 99;
        const bool ok = AskAviOptions(first, last, first, false, s);
        EXPECT_EQ(ok, std::string(button) == "btnOK");
        EXPECT_EQ(s.Step, ok ? 1 : 99);
        if (ok) {
            EXPECT_NEAR(s.Start, first, 1e-9);
            EXPECT_NEAR(s.End, last, 1e-9);
            EXPECT_EQ(s.FramesPerSecond, 20);
        }
    }
}

TEST(FormAviExport, CompressionDialogChoosesTheFrameFormat)
{
    SetCollectMissing(false);
    TFormAviCompress form(AviCompression {});
    EXPECT_TRUE(form.MotionJpeg()->isChecked());
    EXPECT_EQ(form.Quality()->value(), 90);
    EXPECT_TRUE(form.Quality()->isEnabled());
    form.Quality()->setValue(60);
    EXPECT_EQ(form.Compression().Quality, 60);
    EXPECT_TRUE(form.Compression().MotionJpeg);
    form.Uncompressed()->setChecked(true);
    EXPECT_FALSE(form.Compression().MotionJpeg);
    EXPECT_FALSE(form.Quality()->isEnabled());

    // Through the modal question: OK gives the choice, Cancel leaves it.
    for (const char* button : { "btnOK", "btnCancel" }) {
        SCOPED_TRACE(button);
        QTimer::singleShot(0, [button] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                if (auto* r = dialog->findChild<QRadioButton*>(QStringLiteral("rbUncompressed")))
                    r->setChecked(true);
                if (auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button)))
                    b->click();
            }
        });
        AviCompression c;
        const bool ok = AskAviCompression(c);
        EXPECT_EQ(ok, std::string(button) == "btnOK");
        EXPECT_EQ(c.MotionJpeg, !ok);
    }
}

} // namespace

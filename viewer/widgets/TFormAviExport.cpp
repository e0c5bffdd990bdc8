// SPDX-License-Identifier: MIT
#include "TFormAviExport.h"

#include "ClickTypedTimeEdit.h"
#include "TFormJump.h"
#include "TextTranslation.h"
#include "TypedDateEdit.h"
#include "TypedSpinBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// A number of at least 1 (a rate or step of 0 has no meaning): a typed "0" is refused and told.
QSpinBox* AtLeastOne(QWidget* parent, const QString& name, int value, int maximum)
{
    auto* box = new TypedSpinBox(parent);
    box->setObjectName(name);
    box->setRange(1, maximum);
    box->setValue(value);
    return box;
}

QHBoxLayout* Buttons(QDialog* dialog)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(TranslateText("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(TranslateText("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

} // namespace

TFormAviExport::TFormAviExport(double start, double end, double current, bool absoluteYears, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAviExport"));
    setWindowTitle(TranslateText("Avi Export Options"));
    const QString format = TFormJump::PickerFormat(absoluteYears);
    const QDate firstDay = FilmDateTimeToQt(start).date();
    const QDate lastDay = FilmDateTimeToQt(end).date().addDays(1);
    const QDateTime now = FilmDateTimeToQt(current);
    const QDateTime filmEnd = FilmDateTimeToQt(end);

    auto makeDate = [&](const QString& name, const QDate& from, const QDate& value) {
        auto* edit = new TypedDateEdit(this);
        edit->setObjectName(name);
        edit->SetDisplayFormat(format);
        edit->SetDateRange(from, lastDay);
        // A film counts the run's hours, whose calendar has no 29 February.
        edit->SetRunCalendar(true);
        edit->SetDate(value);
        return edit;
    };
    auto makeTime = [&](const QString& name, const QTime& value) {
        auto* edit = new ClickTypedTimeEdit(this);
        edit->setObjectName(name);
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
        edit->setTime(value);
        return edit;
    };
    m_startDate = makeDate(QStringLiteral("dtpStartDate"), firstDay, now.date());
    m_startTime = makeTime(QStringLiteral("dtpStartTime"), now.time());
    m_endDate = makeDate(QStringLiteral("dtpEndDate"), now.date(), filmEnd.date());
    m_endTime = makeTime(QStringLiteral("dtpEndTime"), filmEnd.time());
    // Linked limits: the end never before the start day, the start never after the end day.
    connect(m_startDate, &TypedDateEdit::DateTaken, this,
        [this](const QDate& date) { m_endDate->SetMinimumDate(date); });
    connect(m_endDate, &TypedDateEdit::DateTaken, this,
        [this](const QDate& date) { m_startDate->SetMaximumDate(date); });
    m_startDate->SetFieldName(TranslateText("Start of Avi-Film:"));
    m_endDate->SetFieldName(TranslateText("End of Avi-Film:"));
    static_cast<ClickTypedTimeEdit*>(m_startTime)->SetFieldName(TranslateText("Start of Avi-Film:"));
    static_cast<ClickTypedTimeEdit*>(m_endTime)->SetFieldName(TranslateText("End of Avi-Film:"));

    m_framesPerSecond = AtLeastOne(this, QStringLiteral("seFramesPerSecond"), 20, 1000);
    m_every = AtLeastOne(this, QStringLiteral("seExportEvery"), 1, 99999);
    m_compress = new QCheckBox(TranslateText("Show Compress Options"), this);
    m_compress->setObjectName(QStringLiteral("cbShowCompressOptions"));

    auto* grid = new QGridLayout;
    // The date and the time of the start and the end, under headings of their own.
    grid->addWidget(new QLabel(TranslateText("Date"), this), 0, 1);
    grid->addWidget(new QLabel(TranslateText("Time"), this), 0, 2);
    grid->addWidget(new QLabel(TranslateText("Start of Avi-Film:"), this), 1, 0);
    grid->addWidget(m_startDate, 1, 1);
    grid->addWidget(m_startTime, 1, 2);
    grid->addWidget(new QLabel(TranslateText("End of Avi-Film:"), this), 2, 0);
    grid->addWidget(m_endDate, 2, 1);
    grid->addWidget(m_endTime, 2, 2);
    grid->addWidget(new QLabel(TranslateText("Frames per second"), this), 3, 0);
    grid->addWidget(m_framesPerSecond, 3, 1);
    grid->addWidget(new QLabel(TranslateText("Export every"), this), 4, 0);
    grid->addWidget(m_every, 4, 1);
    grid->addWidget(new QLabel(TranslateText("Picture"), this), 4, 2);
    grid->addWidget(m_compress, 5, 0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(Buttons(this));
}

void TFormAviExport::accept()
{
    // A typed time first: one refused when it was left (by the click on OK) is told now. The end's earliest
    // date follows the start, so the start is read first.
    for (QTimeEdit* t : { m_startTime, m_endTime })
        if (!static_cast<ClickTypedTimeEdit*>(t)->TakeEntry())
            return;
    if (m_startDate->Commit() != TypedDateEdit::TextCheck::Taken
        || m_endDate->Commit() != TypedDateEdit::TextCheck::Taken)
        return;
    QDialog::accept();
}

AviExportSettings TFormAviExport::Settings() const
{
    AviExportSettings s;
    s.Start = QtToFilmDateTime(m_startDate->Date(), m_startTime->time());
    s.End = QtToFilmDateTime(m_endDate->Date(), m_endTime->time());
    s.FramesPerSecond = std::max(1, m_framesPerSecond->value());
    s.Step = std::max(1, m_every->value());
    s.ShowCompressOptions = m_compress->isChecked();
    return s;
}

bool AskAviOptions(double start, double end, double current, bool absoluteYears, AviExportSettings& settings,
    QWidget* parent)
{
    TFormAviExport form(start, end, current, absoluteYears, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    settings = form.Settings();
    return true;
}

TFormAviCompress::TFormAviCompress(const AviCompression& compression, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAviCompress"));
    setWindowTitle(TranslateText("Video Compression"));
    auto* group = new QGroupBox(TranslateText("Frames"), this);
    m_motionJpeg = new QRadioButton(TranslateText("Motion JPEG"), group);
    m_motionJpeg->setObjectName(QStringLiteral("rbMotionJpeg"));
    m_uncompressed = new QRadioButton(TranslateText("Uncompressed"), group);
    m_uncompressed->setObjectName(QStringLiteral("rbUncompressed"));
    m_quality = new TypedSpinBox(group);
    m_quality->setObjectName(QStringLiteral("seQuality"));
    m_quality->setRange(0, 100);
    m_quality->setSuffix(QStringLiteral(" %"));
    m_quality->setValue(compression.Quality);
    (compression.MotionJpeg ? m_motionJpeg : m_uncompressed)->setChecked(true);
    m_quality->setEnabled(compression.MotionJpeg);
    // The quality belongs to the JPEG encoder only.
    connect(m_motionJpeg, &QRadioButton::toggled, m_quality, &QSpinBox::setEnabled);

    auto* grid = new QGridLayout(group);
    grid->addWidget(m_motionJpeg, 0, 0);
    grid->addWidget(new QLabel(TranslateText("Quality"), group), 0, 1);
    grid->addWidget(m_quality, 0, 2);
    grid->addWidget(m_uncompressed, 1, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(Buttons(this));
}

AviCompression TFormAviCompress::Compression() const
{
    AviCompression c;
    c.MotionJpeg = m_motionJpeg->isChecked();
    c.Quality = m_quality->value();
    return c;
}

bool AskAviCompression(AviCompression& compression, QWidget* parent)
{
    TFormAviCompress form(compression, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    compression = form.Compression();
    return true;
}

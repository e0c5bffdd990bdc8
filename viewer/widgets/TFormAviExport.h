// SPDX-License-Identifier: MIT
// The AVI export's questions: "Avi Export Options" (the stretch of the film, the frame rate, every n-th
// picture) and the small compression dialog (Motion JPEG or uncompressed frames, JPEG quality).
#pragma once

#include "FilmAviExport.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class TypedDateEdit;

// Date-times are days since 30 December 1899, the fraction the time of day. The start date takes the whole
// first day of the film up to its last day + 1 and begins at the current date-time; the end date takes the
// current day up to the last day + 1 and begins at the film's end. A new start date is the end's earliest
// date, a new end date the start's latest one. Typed dates are read as the fields show them; OK refuses a
// text that is no date or lies outside its range with a message and keeps the dialog open. Both numbers are
// at least 1: a typed "0" is refused with a message and the field keeps its value.
class TFormAviExport : public QDialog {
public:
    TFormAviExport(double start, double end, double current, bool absoluteYears, QWidget* parent = nullptr);

    // What the controls hold.
    AviExportSettings Settings() const;
    // OK: both dates are read; a refused one keeps the dialog open.
    void accept() override;

    TypedDateEdit* StartDate() const { return m_startDate; }
    QTimeEdit* StartTime() const { return m_startTime; }
    TypedDateEdit* EndDate() const { return m_endDate; }
    QTimeEdit* EndTime() const { return m_endTime; }
    QSpinBox* FramesPerSecond() const { return m_framesPerSecond; }
    QSpinBox* ExportEvery() const { return m_every; }
    QCheckBox* ShowCompressOptions() const { return m_compress; }

private:
    TypedDateEdit* m_startDate = nullptr;
    QTimeEdit* m_startTime = nullptr;
    TypedDateEdit* m_endDate = nullptr;
    QTimeEdit* m_endTime = nullptr;
    QSpinBox* m_framesPerSecond = nullptr;
    QSpinBox* m_every = nullptr;
    QCheckBox* m_compress = nullptr;
};

// Shows "Avi Export Options" modally; true with the settings filled on "OK".
bool AskAviOptions(double start, double end, double current, bool absoluteYears, AviExportSettings& settings,
    QWidget* parent = nullptr);

// The frame format of an AVI film: Motion JPEG with its quality, or uncompressed bitmaps.
class TFormAviCompress : public QDialog {
public:
    explicit TFormAviCompress(const AviCompression& compression, QWidget* parent = nullptr);

    AviCompression Compression() const;

    QRadioButton* MotionJpeg() const { return m_motionJpeg; }
    QRadioButton* Uncompressed() const { return m_uncompressed; }
    QSpinBox* Quality() const { return m_quality; }

private:
    QRadioButton* m_motionJpeg = nullptr;
    QRadioButton* m_uncompressed = nullptr;
    QSpinBox* m_quality = nullptr;
};

// Shows the compression dialog modally; true with the choice on "OK", false for "Cancel".
bool AskAviCompression(AviCompression& compression, QWidget* parent = nullptr);

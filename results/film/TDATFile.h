// SPDX-License-Identifier: MIT
// A membrane-results folder of text files as a film source.
#pragma once

#include "TFilmDataSource.h"

#include <QStringList>

// A film over a membrane-results folder, opened through any ".dat" file in it: "Construction.wmi",
// "Materials.txt", five result files of one line per record and two climate files that repeat year after
// year. All files are read at opening; item faults raise FilmError with the file and the line.
class TDATFile : public TFilmDataSource {
public:
    TDATFile(TFilmCanvas* canvas, const QString& fileName);

    void ReadRecord() override;
    bool AtEnd(bool backward) override;
    bool JumpTo(double dateTime) override;
    void Rewind() override;
    void Next() override;
    void Prior() override;

private:
    struct TextFile {
        QString name;
        QStringList lines;
    };
    struct ClimateCursor {
        int64_t line = 0;
        int64_t year = 0;
    };
    TextFile Load(const QString& name, int skipLines = 0) const;
    void ReadConstruction();
    void ReadMaterials();
    void BuildGrid(const std::vector<double>& thickness);
    void StepClimate(ClimateCursor& cursor, const TextFile& file, bool forward) const;
    // The items of a result line; at least count of them.
    QStringList Items(const TextFile& file, int64_t line, int count) const;
    float Number(const TextFile& file, const QString& item) const;

    QString m_folder;
    TextFile m_te, m_rh, m_mc, m_condensate, m_radiation, m_exterior, m_interior;
    int64_t m_line = 0;
    ClimateCursor m_exteriorCursor, m_interiorCursor;
};

// SPDX-License-Identifier: MIT
// Reader of the film file: header, grid and materials at opening, then one step record at a time.
#pragma once

#include "TFilmDataSource.h"

#include <QFile>
#include <QString>
#include <memory>
#include <vector>

// Reads the film file little-endian from a QFile; only the current record is held in memory. Raises
// FilmError (EUnknownVersion for another version) at construction; a damaged header is refused with the
// file name and the fault. A film that shrinks while open is never read past its end.
class TReader1D {
public:
    struct Material {
        QString Name;
        int32_t Colour = 0;
        float Density = 0.0f; // [kg/m³]
    };

    explicit TReader1D(const QString& fileName);

    // Each reads the next, the previous or the first record; false when there is none (the record stays).
    bool Next();
    // Before the first record it reads the first and returns false.
    bool Prior();
    void Rewind();
    // Positions on the last record whose time does not exceed hours by more than 1e-6 and reads it;
    // returns its time.
    double SeekTime(double hours);
    int64_t StepCount() const;
    // Material number from 1.
    const Material& GetMaterial(int32_t number) const;

    const QString& FileName() const { return m_fileName; }
    const QString& IdText() const { return m_idText; }
    const QString& CaseName() const { return m_caseName; }
    const QString& CaseText() const { return m_caseText; }
    const QString& LocationText() const { return m_location; }
    const std::vector<float>& Coordinates() const { return m_coordinates; } // [m], N entries
    const std::vector<int32_t>& ElementLayers() const { return m_elementLayers; } // N - 1, from 1
    int32_t MaterialCount() const { return static_cast<int32_t>(m_materials.size()); }
    double LengthHours() const { return m_lengthHours; }
    double StartDateTime() const { return m_startDateTime; }
    int64_t RecordSize() const { return m_recordSize; }
    const std::vector<float>& Record() const { return m_record; }

private:
    bool ReadAt(int64_t position);
    void BuildIndex();

    QString m_fileName;
    std::unique_ptr<QFile> m_file;
    QString m_idText, m_caseName, m_caseText, m_location;
    std::vector<float> m_coordinates;
    std::vector<int32_t> m_elementLayers;
    std::vector<Material> m_materials;
    double m_lengthHours = 0.0;
    double m_startDateTime = 0.0;
    int64_t m_recordStart = 0; // absolute position of the first step record
    int64_t m_recordSize = 0; // [bytes]
    int64_t m_next = 0; // position of the record that Next reads
    std::vector<float> m_record;
    std::vector<std::pair<double, int64_t>> m_index; // time [h] and position of every record
    bool m_indexBuilt = false;
};

std::unique_ptr<TReader1D> OpenReader1D(const QString& fileName);

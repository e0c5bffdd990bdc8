// SPDX-License-Identifier: MIT
// The older film file (".fex") as a film source, its parameter block parsed by Tarmiel.
#pragma once

#include "TFilmDataSource.h"

#include <QFile>
#include <memory>

// The ".fed" colour file of a film: its folder, its name up to the first ".", and ".fed".
QString FilmLayerColourFile(const QString& filmFileName);

// A film source over the older film file. Without the "@QOR" mark the source stays not opened; a film
// whose parameter block cannot be read (or without a bound Tarmiel) raises FilmError.
class TFEXFile : public TFilmDataSource {
public:
    TFEXFile(TFilmCanvas* canvas, const QString& fileName);
    ~TFEXFile() override;

    void ReadRecord() override;
    bool AtEnd(bool backward) override;
    bool JumpTo(double dateTime) override;
    void Open() override;
    void Close() override;
    void Rewind() override;
    void Next() override;
    void Prior() override;

    static constexpr int64_t FirstRecord = 30;
    bool UnitsIP() const { return m_ip; }

private:
    void LoadParameters();
    void ReadLayerColours();
    // Reads the record at the file position into Record; false (nothing changes) when it is not whole.
    bool ReadAtPosition();
    bool ReadIndex(int64_t index);

    std::unique_ptr<QFile> m_file;
    int64_t m_parameterPosition = 0; // P
    int64_t m_recordSize = 0; // [bytes]
    int64_t m_position = FirstRecord;
    bool m_ip = false;
    std::vector<float> m_raw;
};

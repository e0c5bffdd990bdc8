// SPDX-License-Identifier: MIT
// The film file (".fid" and the film temp file of a calculation) as a film source.
#pragma once

#include "TFilmDataSource.h"
#include "TReader1D.h"

#include <memory>

// A film source over TReader1D. A film that cannot be read leaves Opened false; OpenError() tells why.
class TFIDFile : public TFilmDataSource {
public:
    TFIDFile(TFilmCanvas* canvas, const QString& fileName);
    ~TFIDFile() override;

    void ReadRecord() override;
    bool AtEnd(bool backward) override;
    bool JumpTo(double dateTime) override;
    void Rewind() override;
    void Next() override;
    void Prior() override;

    const QString& OpenError() const { return m_openError; }

private:
    void Build();

    std::unique_ptr<TReader1D> m_reader;
    QString m_openError;
};

// SPDX-License-Identifier: MIT
// Test support: a report print target that prints every sheet on a page of an A4 PDF file at 150 dpi.
#pragma once

#include "TEkranAusgabe.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <memory>
#include <optional>

// Lets a window's print command run unattended: BeginJob opens the file and the painter, NextSheet
// hands out that one painter for each page, and EndJob completes the file.
class PdfPrintTarget : public ReportPrintTarget {
public:
    explicit PdfPrintTarget(QString fileName)
        : m_fileName(std::move(fileName))
    {
    }
    bool HasPrinter() const override { return true; }
    void Setup(QWidget*) override { }
    // The default choice means all pages, one copy.
    std::optional<ReportPrintChoice> Choose(QWidget*, int) override { return ReportPrintChoice {}; }
    bool BeginJob(const QString& title) override
    {
        m_writer = std::make_unique<QPdfWriter>(m_fileName);
        m_writer->setTitle(title);
        m_writer->setResolution(150);
        m_writer->setPageSize(QPageSize(QPageSize::A4));
        // Without margins the painter's origin is the paper's corner, and a page measures about
        // 1240 x 1754 pixels.
        m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        m_first = true;
        return m_painter.begin(m_writer.get());
    }
    QPainter* NextSheet(int) override
    {
        // begin() has already started page one, so three sheets need only two newPage() calls; one
        // more would leave a blank page.
        if (!m_first && !m_writer->newPage())
            return nullptr;
        m_first = false;
        ++sheetCount;
        return &m_painter;
    }
    void EndJob() override { m_painter.end(); }
    // Not reset by BeginJob, so it adds up over jobs.
    int sheetCount = 0;

private:
    QString m_fileName;
    std::unique_ptr<QPdfWriter> m_writer;
    // Declared after m_writer so that it is destroyed before the device it paints on.
    QPainter m_painter;
    bool m_first = true;
};

// SPDX-License-Identifier: MIT
// The paged preview of a composed report: the pages drawn off-screen at a zoom, scrolled in centimetre
// steps with two scroll bars and page buttons, a page status line, and printing through a print target.
#pragma once

#include "PreviewLayout.h"
#include "Trys_Objekt.h"

#include <QImage>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPainter;
class TEkranAusgabe;

// What the print dialog answered: a page range or all pages, the copies and whether they are collated.
struct ReportPrintChoice {
    bool pageRange = false;
    int from = 1;
    int to = 1;
    int copies = 1;
    bool collate = false;
};

// Where a printed report goes: the system's printers, or (in tests) a recorder or a PDF file. One job of
// consecutive sheets; the copies are printed by the caller, so the target must not multiply them.
class ReportPrintTarget {
public:
    virtual ~ReportPrintTarget() = default;
    virtual bool HasPrinter() const = 0;
    // A fresh printer object, so that printers installed while the program runs are listed.
    virtual void Refresh() { }
    // The printer set-up dialog.
    virtual void Setup(QWidget* parent) = 0;
    // The print dialog; a page range is offered when pageCount is 2 or more. None when cancelled.
    virtual std::optional<ReportPrintChoice> Choose(QWidget* parent, int pageCount) = 0;
    // Begins a portrait job under the title; false when it cannot begin.
    virtual bool BeginJob(const QString& title) = 0;
    // Begins a portrait job into a PDF file, with the page set-up of the printer; needs no printer. False
    // when it cannot begin (the target cannot write files, or the file cannot be created).
    virtual bool BeginPdfJob(const QString& /*title*/, const QString& /*fileName*/) { return false; }
    // The copies and their collation a print to a file takes: those of the last print dialog.
    virtual ReportPrintChoice FileChoice() const { return {}; }
    // The painter of the next sheet, which carries report page `page`: the job's first sheet, then a new
    // printer page each time (owned by the target, valid until the next call or EndJob). Null when the
    // printer stopped printing.
    virtual QPainter* NextSheet(int page) = 0;
    virtual void EndJob() = 0;
};

// The system's printers through QPrinter.
std::unique_ptr<ReportPrintTarget> MakeSystemReportPrintTarget();

// A scroll bar that tells its preview its tag whenever its position changes. Owned by its parent.
class TscrPom : public QScrollBar {
    Q_OBJECT
public:
    TscrPom(Qt::Orientation orientation, int tag, TEkranAusgabe& owner, QWidget* parent);
    int Tag() const { return m_tag; }

private:
    int m_tag;
};

// A page button with a picture; a click tells its preview its tag. Owned by its parent.
class TButtonPom : public QToolButton {
    Q_OBJECT
public:
    TButtonPom(int tag, TEkranAusgabe& owner, QWidget* parent);
    int Tag() const { return m_tag; }

private:
    int m_tag;
};

// A bar of the preview, painted in the button face colour rather than the parent's. Owned by its parent.
class TpanelP : public QWidget {
    Q_OBJECT
public:
    explicit TpanelP(QWidget* parent);
};

// The box the pages are copied into; the preview finds it among its children (owned by its parent).
// onPaint runs at the start of every paint, before the off-screen picture is copied.
class ReportPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit ReportPaintBox(QWidget* parent);
    std::function<void()> onPaint;
    bool IsPainting() const { return m_painting; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_painting = false;
};

class TEkranAusgabe : public QWidget {
    Q_OBJECT
public:
    // Owned by the parent. The report is drawn by the composer (set before it is shown).
    explicit TEkranAusgabe(QWidget* parent = nullptr);
    ~TEkranAusgabe() override;

    using Composer = std::function<void(Trys_Objekt&)>;
    void SetComposer(Composer composer) { m_composer = std::move(composer); }
    void SetPrintTarget(std::unique_ptr<ReportPrintTarget> target);
    ReportPrintTarget* PrintTarget() const { return m_printTarget.get(); }

    // Kind 0 shows nothing; another kind shows the report from its first page.
    void ShowReport(int kind);
    // With the flag set, the next paint composes the report again; set, it paints at once.
    void Redraw(bool flag);
    void PaintIfVisible();
    void SetZoomList(QComboBox* list) { m_zoomList = list; }
    void FillZoomList();
    void ZoomChanged();
    void PrinterSetup();
    void Print(const QString& title);
    // Every page of the report into a PDF file, with the copies of the page set-up; false when the file
    // cannot be written.
    bool PrintToPdf(const QString& title, const QString& fileName);
    // 0 up, 1 down.
    void PageButton(int tag);

    void ArrangeBars();
    void UpdatePageLayout();
    void UpdateVerticalMetrics();
    void PaintPages();
    void UpdatePageStatus();

    QScrollBar* VerticalBar() const { return m_verticalBar; }
    QScrollBar* HorizontalBar() const { return m_horizontalBar; }
    TButtonPom* UpButton() const { return m_upButton; }
    TButtonPom* DownButton() const { return m_downButton; }
    QLabel* StatusPanel() const { return m_status; }
    TpanelP* RightBar() const { return m_rightBar; }
    TpanelP* BottomBar() const { return m_bottomBar; }
    // The page paint box, found among the children the first time it is needed; null when there is none.
    ReportPaintBox* PaintBox();
    const QImage& Bitmap() const { return m_bitmap; }
    // The highest page number the last composition reached.
    int HighestPage() const { return m_highestPage; }

    int ReportKind() const { return m_kind; }
    int CurrentPage() const { return m_currentPage; }
    int ZoomIndex() const { return m_zoomIndex; }
    const preview::PageImage& PageImage() const { return m_pageImage; }
    double VisibleHeight() const { return m_metrics.visibleHeight; } // [cm]
    double VerticalStep() const { return m_metrics.step; } // [cm]
    double HorizontalStep() const { return m_horizontalStep; } // [cm]
    double DocumentHeight() const { return m_documentHeight; } // [cm]
    bool TwoPagesVisible() const { return m_twoPagesVisible; }
    bool RedrawPending() const { return m_redraw; }

signals:
    // A scroll bar moved (its tag: 0 vertical, 1 horizontal).
    void ScrollChanged(int tag);
    // A page button was clicked (0 up, 1 down).
    void PageButtonClicked(int tag);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Prints the sheets (report page numbers) after `begin` began the job; false when a sheet failed.
    bool PrintSheets(const std::vector<int>& sheets, const std::function<bool()>& begin);
    void UpdateVerticalBar();

    Composer m_composer;
    std::unique_ptr<ReportPrintTarget> m_printTarget;
    Trys_Objekt m_screen; // its canvas exists only while it composes
    QImage m_bitmap;
    bool m_redraw = true;
    int m_highestPage = 1; // of the last composition
    double m_documentEnd = 0; // [cm] end of the last page of the last composition
    int m_kind = 0;
    int m_currentPage = 1;
    int m_zoomIndex = 0;
    preview::PageImage m_pageImage;
    preview::VerticalMetrics m_metrics;
    double m_horizontalStep = 0; // [cm]
    double m_verticalOrigin = 0; // [cm]
    double m_horizontalOrigin = 0; // [cm]
    double m_documentHeight = 0; // [cm]
    bool m_twoPagesVisible = false;
    QComboBox* m_zoomList = nullptr; // not owned
    ReportPaintBox* m_paintBox = nullptr; // a child, found when first needed

    TpanelP* m_rightBar;
    TpanelP* m_bottomBar;
    TscrPom* m_verticalBar;
    TscrPom* m_horizontalBar;
    TButtonPom* m_upButton;
    TButtonPom* m_downButton;
    QLabel* m_status;
};

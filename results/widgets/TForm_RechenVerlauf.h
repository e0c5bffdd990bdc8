// SPDX-License-Identifier: MIT
// The window "Status of Last Calculation": the result statistics of a case drawn as a report page in a
// scroll box, and the switch that locks the case's calculation.
#pragma once

#include <QDialog>

class PainterCanvas;
class QPushButton;
class QScrollArea;
class QWidget;
class TVariante_LSR;
class TcheckB;
class Trys_Objekt;

class TForm_RechenVerlauf : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContextId = 1011;

    // Shows the statistics of `variant` (not owned; must outlive the window). Owned by the parent.
    explicit TForm_RechenVerlauf(TVariante_LSR& variant, QWidget* parent = nullptr);
    ~TForm_RechenVerlauf() override;

    QScrollArea* ScrollBox() const { return m_scrollBox; }
    QWidget* PaintBox() const { return m_paintBox; }
    TcheckB* CalculationLocked() const { return m_locked; }
    QPushButton* CloseButton() const { return m_close; }
    QPushButton* HelpButton() const { return m_help; }

    // Sizes the paint box to the scroll box: the width of StatusPaintBoxWidth, the height of the report
    // estimate at that width.
    void LayoutPaintBox();

    // The report page onto a painter on the paint box.
    void PaintReport(QPainter& painter);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The scroll box moves by minus the wheel delta: one notch (120) moves the view 120 px up.
    void ScrollByWheel(int delta);
    // The report onto the canvas at a paint box width [px].
    void DrawReport(Trys_Objekt& drawing, PainterCanvas& canvas, int width) const;
    // Where the report's last row ends on a paint box of that width [px].
    int ReportBottom(int width) const;

    TVariante_LSR& m_variant;
    QScrollArea* m_scrollBox; // children of the window
    QWidget* m_paintBox;
    TcheckB* m_locked;
    QPushButton* m_close;
    QPushButton* m_help;
};

// Shows the status window of the current case modally; nothing without a current case. Answers whether
// it was shown.
bool ShowRunStatus(QWidget* parent);

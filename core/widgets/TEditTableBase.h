// SPDX-License-Identifier: MIT
// Grid table editor: a virtual grid that asks its owner for every cell and edits cells with lent controls.
#pragma once

#include "TTabela.h" // TabelaColor: colour properties that follow the palette

#include <QByteArray>
#include <QColor>
#include <QFlags>
#include <QFont>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QPainter;
class TEditTableBase;

enum TTableButton : int {
    tbCopy = 0x1,
    tbDelete = 0x2,
    tbInsert = 0x4,
    tbNew = 0x8,
};
Q_DECLARE_FLAGS(TTableButtons, TTableButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTableButtons)

// The four buttons beside the grid: placement [px], captions, which are shown and whether Tab reaches
// them. A value; the buttons themselves are children of the table.
struct TEditTableButtonProperties {
    int SpaceLeft = 15; // from the grid's right edge [px]
    int Top = 10; // [px]
    int VertSpace = 10; // [px]
    int Height = 23; // [px]
    int Width = 65; // [px]
    QString Copy = QStringLiteral("Copy");
    QString Delete = QStringLiteral("Delete");
    QString Insert = QStringLiteral("Insert");
    QString New = QStringLiteral("New");
    TTableButtons VisibleButtons;
    bool TabStop = true;
    bool operator==(const TEditTableButtonProperties&) const = default;
};

// A font with its text colour.
struct TEditTableFont {
    QFont font;
    QColor color = Qt::black;
    bool operator==(const TEditTableFont&) const = default;
};

struct TEditTableFonts {
    TEditTableFont Standard;
    TEditTableFont ReadOnly;
    TEditTableFont AddRow { QFont(), QColor(0, 0, 0x80) }; // navy
    TEditTableFont Caption;
    TEditTableFont Title;
    bool operator==(const TEditTableFonts&) const = default;
};

// Start and end [px] of a column or a visible row; the cell spans start..end - 1.
struct TPos {
    int start = 0;
    int end = 0;
};
using TArrayOf_TPos = std::vector<TPos>;

// The geometry of the last layout, handed to AfterDrawTable. All positions in table pixels.
struct TAuxiliaryData {
    bool readOnly = false; // the current cell's state
    int totalWidth = 0; // of the columns
    int totalHeight = 0;
    int textHeight = 0; // of the Standard font
    int textTop = 0; // text offset from a cell's top
    int textLeft = 0; // text offset from a cell's left
    int captionLineY = 0; // -1 without a caption band
    int cellsRight = 0; // right edge of the cells, less the scroll bar while it shows
    int rowsBottom = 0;
    TArrayOf_TPos colPos; // by column
    TArrayOf_TPos rowPos; // by visible row
    int headingTop = 0;
    int rowsTop = 0;
    int addRowTop = 0; // equal to addRowBottom without the additional row
    int addRowBottom = 0;
};

// Signed adjustments [px] of a cell control's bounds.
struct TControlDimDelta {
    int16_t left = 0;
    int16_t top = 0;
    int16_t width = 0;
    int16_t height = 0;
};

enum TCtrlProp : int {
    cpColor = 0x1,
    cpBorder = 0x2,
    cpFont = 0x4,
};
Q_DECLARE_FLAGS(TCtrlProps, TCtrlProp)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCtrlProps)

// Text alignment of a cell (the values the owner's OnGetTextAlign returns).
enum : int {
    taLeft = 0,
    taRight = 2,
    taCenter = 6,
};

// A grid that holds no cell values: every value, text, read-only state and edit control comes from the
// owner through the handlers below, and every change goes back through OnSetData. Rows handed to the
// handlers are data rows (visible row + scroll position, from 0); columns count from 0. The owner lends
// the controls: the table re-parents the current one into its cell and hooks its change signal, keys and
// wheel, but never owns or frees it; at destruction each lent control goes back to the parent it had
// when first lent. The buttons and the scroll bar are children of the table.
class TEditTableBase : public QWidget {
    Q_OBJECT

public:
    using DataEvent
        = std::function<void(TEditTableBase& sender, int col, int row, bool& readOnly, QVariant& data)>;
    // aBitmap starts empty; set handled to show text (and picture) instead of the data's text.
    using TextEvent = std::function<void(TEditTableBase& sender, int col, int row, bool& readOnly,
        QString& text, QPixmap& aBitmap, bool& handled)>;
    using TextAlignEvent = std::function<void(TEditTableBase& sender, int col, int row, int& align)>;
    // propertyName and notifyEvent start empty: the control's user property and that property's notify
    // signal. Otherwise they name a property and a signal (by name, any arguments) of the control.
    using GetCtrlEvent = std::function<void(TEditTableBase& sender, int col, int row, QWidget*& ctrl,
        QByteArray& propertyName, QByteArray& notifyEvent)>;
    using SetCtrlPropsEvent
        = std::function<void(TEditTableBase& sender, QWidget& ctrl, int col, int row, TCtrlProps& props)>;
    using ControlSizeEvent
        = std::function<void(TEditTableBase& sender, int col, int row, TControlDimDelta& delta)>;
    using ColRowDimEvent = std::function<void(TEditTableBase& sender, int index, int& dim)>;
    using CustomPaintCellEvent = std::function<void(
        TEditTableBase& sender, int col, int row, const QRect& bounds, QPainter& canvas, bool& handled)>;
    using CustomPaintHeadingEvent = std::function<void(
        TEditTableBase& sender, int col, const QRect& bounds, QPainter& canvas, bool& handled)>;
    using DrawTableEvent
        = std::function<void(TEditTableBase& sender, QPainter& canvas, const TAuxiliaryData& geometry)>;
    // sender is the clicked button (a child of the table).
    using ButtonEvent = std::function<void(QPushButton& sender, int col, int row, bool& reject)>;
    using ToggleButtonsEvent = std::function<void(TEditTableBase& sender, TTableButtons& enabledButtons)>;
    using SelectCellEvent = std::function<void(TEditTableBase& sender, int col, int row)>;
    using MouseDownEvent = std::function<void(TEditTableBase& sender, int col, int row, int x, int y)>;
    // Setting key to 0 consumes it.
    using KeyEvent = std::function<void(
        TEditTableBase& sender, int col, int row, int& key, Qt::KeyboardModifiers shift)>;

    explicit TEditTableBase(QWidget* parent = nullptr); // owned by the parent
    ~TEditTableBase() override;

    // ---- Published properties ----------------------------------------------------------------------
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { Change(m_caption, caption); }
    TabelaColor ReadOnlyColor = TabelaColor::Role(QPalette::Button); // read at every paint and activation
    QString Caption_Add_Row() const { return m_captionAddRow; }
    void SetCaption_Add_Row(const QString& text) { Change(m_captionAddRow, text); }
    int VisibleRowCount() const { return m_visibleRowCount; }
    void SetVisibleRowCount(int rows);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int rows);
    int ColCount() const { return m_colCount; }
    void SetColCount(int columns);
    bool ColorAllEditable() const { return m_colorAllEditable; }
    void SetColorAllEditable(bool on) { Change(m_colorAllEditable, on); }
    int Height_Heading() const { return m_heightHeading; }
    void SetHeight_Heading(int height) { Change(m_heightHeading, std::max(0, height)); }
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height) { Change(m_defaultRowHeight, std::clamp(height, 1, 0xFFFF)); }
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width) { Change(m_defaultColWidth, std::clamp(width, 0, 0xFFFF)); }
    int Height_AdditionalRow() const { return m_heightAdditionalRow; }
    void SetHeight_AdditionalRow(int height) { Change(m_heightAdditionalRow, std::max(0, height)); }
    QStringList sColumnTitles() const { return m_columnTitles; }
    void SetsColumnTitles(const QStringList& titles) { Change(m_columnTitles, titles); }
    QStringList sRowDescriptions() const { return m_rowDescriptions; }
    void SetsRowDescriptions(const QStringList& texts) { Change(m_rowDescriptions, texts); }
    bool Additional_row() const { return m_additionalRow; }
    void SetAdditional_row(bool on) { Change(m_additionalRow, on); }
    bool AutNumber() const { return m_autNumber; }
    void SetAutNumber(bool on) { Change(m_autNumber, on); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    TEditTableButtonProperties TableButtons() const { return m_buttonProps; }
    void SetTableButtons(const TEditTableButtonProperties& props);
    TEditTableFonts TableFonts() const { return m_fonts; }
    void SetTableFonts(const TEditTableFonts& fonts) { Change(m_fonts, fonts); }
    bool SelectAllOnActivate = true;
    bool IgnorePaint() const { return m_ignorePaint; }
    void SetIgnorePaint(bool on);

    // ---- Events ------------------------------------------------------------------------------------
    DataEvent OnGetData;
    DataEvent OnSetData;
    TextEvent OnGetText;
    TextAlignEvent OnGetTextAlign;
    GetCtrlEvent OnGetCtrl;
    SetCtrlPropsEvent OnSetCtrlProps;
    ControlSizeEvent OnControlSize;
    ColRowDimEvent OnGetRowHeight; // index: visible row
    ColRowDimEvent OnGetColWidth;
    CustomPaintCellEvent OnCustomPaintCell;
    CustomPaintHeadingEvent OnCustomPaintHeading;
    DrawTableEvent AfterDrawTable;
    ButtonEvent OnBtnNewClick;
    ButtonEvent OnBtnDeleteClick;
    ButtonEvent OnBtnInsertClick;
    ButtonEvent OnBtnCopyClick;
    ToggleButtonsEvent OnToggleButtons;
    SelectCellEvent OnSelectCell;
    MouseDownEvent OnMouseDown;
    KeyEvent OnKeyDown;

    // ---- State and operations ----------------------------------------------------------------------
    int CurrentCol() const { return m_col; }
    int CurrentRow() const { return m_row; } // visible row
    int TopRow() const { return m_top; } // data rows scrolled out above
    void SetCurrentCell(int col, int visibleRow); // clipped; activates when the table has the focus
    int VisibleDataRows() const; // visible rows that hold data
    QWidget* ActiveControl() const; // the lent control shown in the current cell, if any
    QPushButton* Button(TTableButton which); // created on first use
    QScrollBar* ScrollBar(); // created on first use
    const TAuxiliaryData& Geometry(); // of the current layout
    // Text of a cell value: numbers in the general "%g" form (locale-free), others by their text
    // conversion; empty when there is none.
    static QString VariantText(const QVariant& data);

    // Moves the current cell for a navigation key; false (nothing changed) when no move is possible.
    bool Navigate(int key);
    void ActivateCell();
    void UpdateButtonStates();
    void UpdateScrollBar();
    // Lays out and repaints again; owners call it after assigning OnGetRowHeight or OnGetColWidth.
    void Relayout();
    // The control is given back: its hooks are removed and it is forgotten, wherever it stands.
    void ReleaseControl(QWidget* ctrl);

    QSize sizeHint() const override;

protected:
    // Overridable steps, in the order of their introduction.
    virtual bool GetCellImage(int col, int row, QPixmap& picture); // none in the base
    virtual void LayoutChanged() { }
    virtual int GetColWidth(int col);
    virtual QString GetAdditionalRowText(int col); // empty in the base
    virtual void GetCellText(int col, int row, QString& text, int& align, bool& readOnly, QPixmap& picture);
    virtual void GetCellData(int col, int row, bool& readOnly, QVariant& data);
    virtual void SetCellData(int col, int row, QVariant& data);
    virtual void AfterActivate() { }
    virtual void GetCellControl(
        int col, int row, QWidget*& ctrl, QByteArray& propertyName, QByteArray& notifyEvent);
    virtual void BindControl();
    virtual void BeforeActivate() { }
    virtual TTableButtons GetEnabledButtons();
    virtual void AfterSetData() { }
    virtual QPushButton* CreateButton(TTableButton which);
    // A borderless edit child for derived tables; the base never calls it.
    virtual QLineEdit* CreateEdit();
    virtual void RecalcLayout();
    virtual int DataRow(int visibleRow) const { return visibleRow + m_top; }
    virtual void CopyClick();
    virtual void DeleteClick();
    virtual void InsertClick();
    virtual void NewClick();
    virtual void ScrollChanged(int position);
    virtual bool ControlMouseWheel(QWheelEvent* event);
    // One step of the wheel (negative: up); false when nothing could move.
    virtual bool ScrollRows(int step);
    virtual void CellMouseDown(QMouseEvent* event);

    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void ControlChanged();

private:
    // A control this table has hooked: its change connection, and the parent it had before any table
    // took it.
    struct Hook {
        QPointer<QWidget> ctrl;
        QMetaObject::Connection connection;
        QByteArray notifyEvent;
        QPointer<QWidget> homeParent;
    };

    template <class T> void Change(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        Relayout();
    }
    void EnsureChildren();
    void HookControl(QWidget* ctrl, const QByteArray& notifyEvent);
    Hook* FindHook(const QWidget* ctrl);
    QMetaProperty ValueProperty(const QWidget* ctrl, const QByteArray& name) const;
    void HideControl();
    void FocusTable(); // takes the focus and activates the current cell
    void ClipCurrent();
    void SetTop(int top); // moves the scroll bar without its signal
    void FireSelectCell();
    bool CellReadOnlyForMove(int col, int visibleRow, int top);
    bool ControlWantsNavigation(int key, Qt::KeyboardModifiers modifiers) const;
    void ForwardToParent(QEvent* event);
    void SelectAllOfControl();
    // The text field of a lent control: the control itself, or the field of a spin or combo box; none.
    static QLineEdit* TextOfControl(QWidget* ctrl);
    void ButtonClicked(TTableButton which);
    void OnFocusChanged(QWidget* old, QWidget* now);

    void PaintHeading(QPainter& painter);
    void PaintCell(QPainter& painter, int col, int visibleRow, const QRect& bounds);
    void PaintAdditionalRow(QPainter& painter);

    // Properties.
    QString m_caption;
    QString m_captionAddRow = QStringLiteral("Kopie:");
    int m_visibleRowCount = 6;
    int m_rowCount = 6;
    int m_colCount = 2;
    bool m_colorAllEditable = true;
    int m_heightHeading = 24;
    int m_defaultRowHeight = 24;
    int m_defaultColWidth = 65;
    int m_heightAdditionalRow = 22; // 0.9 × 24
    QStringList m_columnTitles;
    QStringList m_rowDescriptions;
    bool m_additionalRow = false;
    bool m_autNumber = true;
    bool m_readOnly = false;
    TEditTableButtonProperties m_buttonProps;
    TEditTableFonts m_fonts;
    bool m_ignorePaint = false;

    // State.
    int m_col = 0;
    int m_row = 0; // visible row
    int m_top = 0;
    bool m_relayout = true;
    bool m_destroying = false;
    bool m_focusing = false; // FocusTable activates itself: focusInEvent stays quiet
    TAuxiliaryData m_geometry;
    std::array<QPushButton*, 4> m_buttons {}; // Copy, Delete, Insert, New; children
    QScrollBar* m_scrollBar = nullptr; // child
    std::vector<Hook> m_hooks;
    QPointer<QWidget> m_active; // not owned
    QByteArray m_activeProperty;
    bool m_activeReadOnly = false;
    const QEvent* m_controlKey = nullptr; // a key the active control saw first (it may bubble up here)
};

// SPDX-License-Identifier: MIT
// The picture picker: a value chosen by a click on a picture (marked positions, an eight- or four-way
// compass, an angle on a slanted wall), written into one field of a bound record, with a partner combo
// box or edit kept in step.
#pragma once

#include "ImageAuswahlGeometry.h"
#include "TLS_Typ.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TComboBox_ImageAuswahl;

// The value record "DataIA" of the picker: nine unnamed fields, field i of kind i (0 text of 250, 1
// Boolean, 2 16-bit, 3 32-bit, 4 six-byte real, 5 extended, 6 single, 7 double, 8 pointer-size value).
class TdataIA : public TLS_Typ {
public:
    TdataIA();
};

// One choosable position of a picker, owned by the picker's position list.
struct Tdata_ImageAuswahl {
    TdataIA value;
    QPoint picturePoint; // on the unscaled picture [pixels]
    QPoint controlPoint; // on the control, recomputed with the back buffer [pixels]
    QString text; // hint and combo-box item
};

class TImageAuswahl : public QWidget {
    Q_OBJECT

public:
    // Sender, position, scale x, scale y, canvas.
    using TRysPosition
        = std::function<void(TImageAuswahl&, const Tdata_ImageAuswahl&, double, double, QPainter&)>;
    using TRysPositionGewaehlt = TRysPosition;
    // Sender, x and y in picture pixels, the picker's value record (to fill), found flag (to set).
    using TFindNearest = std::function<void(TImageAuswahl&, int, int, TdataIA&, bool&)>;
    // Sender, button, modifiers, x, y, scale x, scale y.
    using TMouseDown_Extended = std::function<void(
        TImageAuswahl&, Qt::MouseButton, Qt::KeyboardModifiers, int, int, double, double)>;

    explicit TImageAuswahl(QWidget* parent = nullptr); // owned by the parent
    ~TImageAuswahl() override;

    TArt Art() const { return m_art; }
    void SetArt(TArt art);
    int ArtData() const { return m_artData; }
    void SetArtData(int kind) { m_artData = kind; } // only stores the number
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    bool Strech() const { return m_strech; }
    void SetStrech(bool on);
    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& picture);
    TComboBox_ImageAuswahl* ComboBoxAuswahl() const { return m_combo; }
    void SetComboBoxAuswahl(TComboBox_ImageAuswahl* combo); // not owned
    QLineEdit* Edit() const { return m_edit; }
    void SetEdit(QLineEdit* edit) { m_edit = edit; } // not owned
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& colour);
    bool Orient4() const { return m_orient4; }
    void SetOrient4(bool on) { m_orient4 = on; }

    TRysPosition OnDrawPosition;
    TRysPositionGewaehlt OnDrawPositionChecked;
    std::function<void(TImageAuswahl&)> OnChangeEingabe;
    TFindNearest OnFindNearest;
    TMouseDown_Extended OnMouseDown_Extended;

    // Frees every position and empties the partner combo box.
    void ClearPositions();
    // Appends a position and adds its text to the partner combo box.
    void AddPosition(std::unique_ptr<Tdata_ImageAuswahl> position);
    int PositionCount() const { return int(m_positions.size()); }
    const Tdata_ImageAuswahl& Position(int index) const { return *m_positions[std::size_t(index)]; }

    // Binds the picker to field `index` of a record (its kind must be ArtData) or, with a null record, to
    // nothing; the record is not owned and must be unbound before it is freed. The current position becomes
    // the last one holding the field's value; the partners follow.
    void Bind(TLS_Typ* record, int index);
    // The partner combo box was clicked (or, without one, the partner edit changed): its choice becomes
    // the value, is written to the target and announced. Choosing the value the target already holds
    // changes and announces nothing.
    void TakeFromPartner();

    // The hit test at control pixels; on success the picker's value holds the value under the point.
    bool FindAt(int x, int y);
    // Selects at control pixels as a click does.
    void SelectAt(int x, int y);

    const TdataIA& Value() const { return m_value; }
    int CurrentPosition() const { return m_current; }
    int IndexUnderMouse() const { return m_indexUnderMouse; }
    double CurrentAngle() const { return m_currentAngle; } // slanted wall [rad]
    double PointerAngle() const { return m_pointerAngle; } // screen angle [rad]
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    const PickerGeometry& Geometry() const { return m_geometry; }
    // The hint shown at the mouse by the last move (empty: none).
    const QString& HintText() const { return m_hint; }

    // The value record's field of kind `kind` equals that field of another value record (text exactly,
    // numbers for equality).
    static bool SameValue(const TLS_Typ& a, int aIndex, const TLS_Typ& b, int bIndex, int kind);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ComputeGeometry();
    void RebuildBackground();
    void BuildCompassRose();
    void DrawSlantWall(QPainter& painter, double angle) const;
    void UpdatePointer();
    bool TargetEquals(const TLS_Typ& value) const;
    void WriteTarget();
    void SetCurrent(int index);

    TArt m_art = userdefined;
    int m_artData = 0;
    bool m_transparent = false;
    bool m_strech = false;
    QImage m_picture;
    QPointer<TComboBox_ImageAuswahl> m_combo; // not owned
    QPointer<QLineEdit> m_edit; // not owned
    QColor m_backColor = Qt::white;
    bool m_orient4 = false;

    std::vector<std::unique_ptr<Tdata_ImageAuswahl>> m_positions;
    TdataIA m_value;
    TLS_Typ* m_target = nullptr; // not owned
    int m_targetIndex = -1;
    int m_current = -1;
    int m_indexUnderMouse = -1;
    double m_currentAngle;
    double m_pointerAngle;
    double m_clickedTheta = 0; // screen angle of the last compass hit
    double m_scaleX = 1.0, m_scaleY = 1.0;
    QImage m_buffer;
    bool m_compassBuilt = false;
    PickerGeometry m_geometry;
    QString m_hint;

    static constexpr int kCircleRadius = 6;
    static constexpr int kCurrentRingRadius = 12;
    static constexpr int kCircleHit2 = 36;
};

// A combo box partnered with a picker: a user's choice is handed to the picker.
class TComboBox_ImageAuswahl : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBox_ImageAuswahl(QWidget* parent = nullptr); // owned by the parent
    TImageAuswahl* ImageAuswahl() const { return m_picker; }
    void SetImageAuswahl(TImageAuswahl* picker) { m_picker = picker; } // not owned

private:
    QPointer<TImageAuswahl> m_picker;
};

// SPDX-License-Identifier: MIT
// The picture picker and its partner combo box.
#include "TImageAuswahl.h"

#include "ColorTools.h"
#include "NumericText.h"
#include "TextTranslation.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;

const QColor kOrange = ColorToQColor(0x07AFF8);
const QColor kDarkBrown = ColorToQColor(0x10375F);
const QColor kWindowGrey = ColorToQColor(0xB3B3B3);
const QColor kBetweenGrey = ColorToQColor(0xCCCCCC);

// Copies the field of kind `kind` from one value record into field `index` of another with that
// field's own type.
void CopyField(const TLS_Typ& from, int fromIndex, TLS_Typ& to, int toIndex, int kind)
{
    switch (kind) {
    case lkText:
        to.SetString(toIndex, from.GetString(fromIndex));
        break;
    case lkBoolean:
        to.SetBoolean(toIndex, from.GetBoolean(fromIndex));
        break;
    case lkSmallInt:
        to.SetSmallInt(toIndex, from.GetSmallInt(fromIndex));
        break;
    case lkLongInt:
    case lkPointer:
        to.SetLongInt(toIndex, from.GetLongInt(fromIndex));
        break;
    case lkReal48:
        to.SetReal48(toIndex, from.GetReal48(fromIndex));
        break;
    case lkExtended:
        to.SetExtended(toIndex, from.GetExtended(fromIndex));
        break;
    case lkSingle:
        to.SetSingle(toIndex, from.GetSingle(fromIndex));
        break;
    case lkDouble:
        to.SetDouble(toIndex, from.GetDouble(fromIndex));
        break;
    default:
        break;
    }
}

QString WholeDegrees(double radians)
{
    return QString::number(std::lround(radians * 180.0 / kPi));
}

} // namespace

TdataIA::TdataIA()
    : TLS_Typ(QStringLiteral("DataIA"))
{
    AddUnnamedTypedField(lkText, 250);
    for (int kind = lkBoolean; kind <= lkPointer; ++kind)
        AddUnnamedTypedField(TLSOKind(kind), 0);
}

TImageAuswahl::TImageAuswahl(QWidget* parent)
    : QWidget(parent)
    , m_currentAngle(kPi / 2)
    , m_pointerAngle(kPi / 2)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TImageAuswahl::~TImageAuswahl() = default;

void TImageAuswahl::SetArt(TArt art)
{
    m_art = art;
    m_compassBuilt = false;
    ComputeGeometry();
    RebuildBackground();
    update();
}

void TImageAuswahl::SetTransparent(bool on)
{
    m_transparent = on;
    RebuildBackground();
    update();
}

void TImageAuswahl::SetStrech(bool on)
{
    m_strech = on;
    RebuildBackground();
    update();
}

void TImageAuswahl::SetBackColor(const QColor& colour)
{
    m_backColor = colour;
    RebuildBackground();
    update();
}

void TImageAuswahl::SetPicture(const QImage& picture)
{
    m_picture = picture;
    RebuildBackground();
    update();
}

void TImageAuswahl::SetComboBoxAuswahl(TComboBox_ImageAuswahl* combo)
{
    m_combo = combo;
    if (combo)
        combo->SetImageAuswahl(this);
}

void TImageAuswahl::ClearPositions()
{
    m_positions.clear();
    m_current = -1;
    m_indexUnderMouse = -1;
    if (m_combo)
        m_combo->clear();
}

void TImageAuswahl::AddPosition(std::unique_ptr<Tdata_ImageAuswahl> position)
{
    if (m_combo) {
        const QSignalBlocker block(m_combo);
        m_combo->addItem(position->text);
        m_combo->setCurrentIndex(m_current);
    }
    m_positions.push_back(std::move(position));
}

bool TImageAuswahl::SameValue(const TLS_Typ& a, int aIndex, const TLS_Typ& b, int bIndex, int kind)
{
    switch (kind) {
    case lkText:
        return a.GetString(aIndex) == b.GetString(bIndex);
    case lkBoolean:
        return a.GetBoolean(aIndex) == b.GetBoolean(bIndex);
    case lkSmallInt:
        return a.GetSmallInt(aIndex) == b.GetSmallInt(bIndex);
    case lkLongInt:
    case lkPointer:
        return a.GetLongInt(aIndex) == b.GetLongInt(bIndex);
    case lkReal48:
        return a.GetReal48(aIndex) == b.GetReal48(bIndex);
    case lkExtended:
        return a.GetExtended(aIndex) == b.GetExtended(bIndex);
    case lkSingle:
        return a.GetSingle(aIndex) == b.GetSingle(bIndex);
    case lkDouble:
        return a.GetDouble(aIndex) == b.GetDouble(bIndex);
    default:
        return false;
    }
}

bool TImageAuswahl::TargetEquals(const TLS_Typ& value) const
{
    return m_target && SameValue(*m_target, m_targetIndex, value, m_artData, m_artData);
}

void TImageAuswahl::WriteTarget()
{
    if (m_target)
        CopyField(m_value, m_artData, *m_target, m_targetIndex, m_artData);
}

void TImageAuswahl::SetCurrent(int index)
{
    m_current = index;
    if (m_combo) {
        const QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(index);
    }
}

void TImageAuswahl::Bind(TLS_Typ* record, int index)
{
    m_target = nullptr;
    m_targetIndex = -1;
    if (record) {
        const TLSO_Typ* field = record->FieldData(index);
        // Binding a field of another kind would write bytes of the wrong width: a programmer error.
        if (!field || field->Kind() != TLSOKind(m_artData))
            throw std::invalid_argument("TImageAuswahl::Bind: field kind differs from ArtData");
        m_target = record;
        m_targetIndex = index;
    }
    int found = -1;
    if (m_target) {
        for (int i = 0; i < PositionCount(); ++i)
            if (TargetEquals(m_positions[std::size_t(i)]->value))
                found = i;
        CopyField(*m_target, m_targetIndex, m_value, m_artData, m_artData);
    }
    SetCurrent(found);
    if (m_edit && m_artData == lkText)
        m_edit->setText(m_target ? m_target->GetString(m_targetIndex) : QString());
    if (m_art == orientation && found >= 0)
        m_pointerAngle = CompassPointerAngle(found, m_orient4);
    if (m_art == slant_wall) {
        m_currentAngle = kPi / 2;
        double degrees = 0;
        if (m_target && m_artData == lkText
            && qstr::ParseFloatRange(m_target->GetString(m_targetIndex), degrees, 0, 90))
            m_currentAngle = degrees * kPi / 180.0;
        m_pointerAngle = m_currentAngle;
    }
    RebuildBackground();
    update();
}

void TImageAuswahl::TakeFromPartner()
{
    TdataIA chosen;
    int index = -1;
    double angle = m_currentAngle;
    if (m_combo) {
        index = m_combo->currentIndex();
        if (index < 0 || index >= PositionCount())
            return;
        m_positions[std::size_t(index)]->value.KopiujNaP(chosen);
    } else if (m_edit) {
        double degrees = 0;
        if (!qstr::ParseFloatRange(m_edit->text(), degrees, 0, 90))
            return;
        m_value.KopiujNaP(chosen);
        angle = degrees * kPi / 180.0;
        chosen.SetString(lkText, m_edit->text());
    } else {
        return;
    }
    if (TargetEquals(chosen))
        return;
    chosen.KopiujNaP(m_value);
    if (m_combo) {
        SetCurrent(index);
        if (m_art == orientation)
            m_pointerAngle = CompassPointerAngle(index, m_orient4);
    } else {
        m_currentAngle = angle;
        m_pointerAngle = angle;
        RebuildBackground();
    }
    WriteTarget();
    update();
    if (OnChangeEingabe)
        OnChangeEingabe(*this);
}

bool TImageAuswahl::FindAt(int x, int y)
{
    m_indexUnderMouse = -1;
    if (OnFindNearest) {
        bool found = false;
        OnFindNearest(*this, int(std::lround(x / m_scaleX)), int(std::lround(y / m_scaleY)), m_value, found);
        if (found)
            for (int i = 0; i < PositionCount(); ++i)
                if (SameValue(m_positions[std::size_t(i)]->value, m_artData, m_value, m_artData, m_artData))
                    m_indexUnderMouse = i;
        return found;
    }
    const QPoint point(x, y);
    switch (m_art) {
    case circles: {
        long long best = -1;
        for (int i = 0; i < PositionCount(); ++i) {
            const QPoint p = m_positions[std::size_t(i)]->controlPoint;
            const long long d2 = static_cast<long long>(p.x() - x) * (p.x() - x)
                + static_cast<long long>(p.y() - y) * (p.y() - y);
            if (best < 0 || d2 <= best) { // on equal distance the later position wins
                best = d2;
                m_indexUnderMouse = i;
            }
        }
        if (m_indexUnderMouse < 0 || best > kCircleHit2) {
            m_indexUnderMouse = -1;
            return false;
        }
        m_positions[std::size_t(m_indexUnderMouse)]->value.KopiujNaP(m_value);
        return true;
    }
    case orientation:
    case orientation_azimut: {
        const std::optional<int> index = CompassIndexAt(m_geometry, point, m_orient4);
        if (!index || *index >= PositionCount())
            return false;
        m_indexUnderMouse = *index;
        m_clickedTheta = ScreenAngle(m_geometry.centre, point);
        m_positions[std::size_t(*index)]->value.KopiujNaP(m_value);
        return true;
    }
    case slant_wall: {
        const std::optional<double> angle = SlantAngleAt(m_geometry, point);
        if (!angle)
            return false;
        m_currentAngle = *angle;
        if (m_artData == lkText)
            m_value.SetString(lkText, WholeDegrees(*angle));
        return true;
    }
    default:
        return false;
    }
}

void TImageAuswahl::UpdatePointer()
{
    switch (m_art) {
    case orientation:
        m_pointerAngle = CompassPointerAngle(m_indexUnderMouse, m_orient4);
        break;
    case orientation_azimut: {
        m_pointerAngle = m_clickedTheta;
        if (m_artData == lkText)
            m_value.SetString(lkText, WholeDegrees(AzimuthFromScreenAngle(m_clickedTheta)));
        break;
    }
    case slant_wall:
        m_pointerAngle = m_currentAngle;
        break;
    default:
        break;
    }
}

void TImageAuswahl::SelectAt(int x, int y)
{
    if (!FindAt(x, y)) {
        if (m_art == slant_wall) {
            RebuildBackground();
            update();
        }
        return;
    }
    UpdatePointer();
    if (TargetEquals(m_value)) {
        if (m_art == slant_wall) {
            RebuildBackground();
            update();
        }
        return;
    }
    WriteTarget();
    if (m_art != slant_wall)
        SetCurrent(m_indexUnderMouse);
    if (m_art == slant_wall && m_artData == lkText && m_edit)
        m_edit->setText(m_value.GetString(lkText));
    RebuildBackground();
    update();
    if (OnChangeEingabe)
        OnChangeEingabe(*this);
}

void TImageAuswahl::ComputeGeometry()
{
    m_geometry = ComputePickerGeometry(m_art, width(), height());
}

void TImageAuswahl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ComputeGeometry();
    RebuildBackground();
}

void TImageAuswahl::BuildCompassRose()
{
    const int d = std::min(width(), height());
    if (d <= 0)
        return;
    QImage rose(d, d, QImage::Format_ARGB32_Premultiplied);
    rose.fill(palette().color(backgroundRole()));
    QPainter painter(&rose);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(d / 2, d / 2);
    auto wedges = [&](double radius, const QColor& onWindow, const QColor& between) {
        const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        painter.setPen(Qt::NoPen);
        for (int k = 0; k < 16; ++k) {
            // Screen angles turn clockwise, Qt's pie angles counter-clockwise [1/16°].
            const double start = (k * 22.5 - 11.25);
            painter.setBrush(k % 2 == 0 ? onWindow : between);
            painter.drawPie(box, int(std::lround(-start * 16)), int(std::lround(-22.5 * 16)));
        }
    };
    wedges(0.425 * d, kBetweenGrey, kWindowGrey);
    wedges(0.4 * d, kWindowGrey, kBetweenGrey);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::gray, 1));
    for (double radius : { 0.4 * d, 0.425 * d, 0.5 * d - 0.5 })
        painter.drawEllipse(c, radius, radius);
    for (int k = 0; k < 16; ++k) {
        const double a = kPi / 16 + k * kPi / 8;
        painter.drawLine(c, c + QPointF(std::cos(a), std::sin(a)) * (0.5 * d - 0.5));
    }
    // The four main directions (up = north) in the outer ring, between the lines.
    QFont letterFont = font();
    letterFont.setBold(true);
    letterFont.setPixelSize(std::max(8, int(0.065 * d)));
    painter.setFont(letterFont);
    painter.setPen(Qt::black);
    const double ring = 0.4625 * d;
    const double half = 0.05 * d;
    const std::pair<const char*, QPointF> letters[]
        = { { "N", { 0, -1 } }, { "E", { 1, 0 } }, { "S", { 0, 1 } }, { "W", { -1, 0 } } };
    for (const auto& [letter, direction] : letters) {
        const QPointF at = c + direction * ring;
        painter.drawText(QRectF(at.x() - half, at.y() - half, 2 * half, 2 * half), Qt::AlignCenter,
            TranslateText(QString::fromLatin1(letter)));
    }
    painter.end();
    m_picture = rose;
    m_compassBuilt = true;
}

void TImageAuswahl::DrawSlantWall(QPainter& painter, double angle) const
{
    const PickerGeometry& g = m_geometry;
    const QPointF c = g.centre;
    const QPointF along(std::cos(angle), -std::sin(angle));
    const QPointF across(-along.y(), along.x());
    // The wall bar stands on the centre, leaning at the angle, its thickness behind the angle line.
    QPolygonF wall;
    wall << c << c + along * g.wallLength << c + along * g.wallLength - across * g.wallThickness
         << c - across * g.wallThickness;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDarkBrown);
    painter.drawPolygon(wall);
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawLine(c, QPointF(width() - 1, c.y()));
    painter.drawLine(c, QPointF(c.x(), 0));
    painter.setPen(QPen(kOrange, 2));
    painter.drawLine(c, c + along * g.angleLineLength);
    if (angle > 0.05) {
        const double r = g.arcRadius;
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(
            QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0, int(std::lround(angle * 180 / kPi * 16)));
        // Two-stroke arrow head at the arc's end, pointing along the arc, strokes at ±30°.
        const QPointF tip = c + along * r;
        const double heading = -(angle + kPi / 2); // screen angle of the arc's tangent, counter-clockwise
        for (double side : { -kPi / 6, kPi / 6 }) {
            const double a = heading + kPi + side;
            painter.drawLine(tip, tip + QPointF(std::cos(a), std::sin(a)) * g.arrowLength);
        }
    }
}

void TImageAuswahl::RebuildBackground()
{
    if (width() <= 0 || height() <= 0)
        return;
    if (m_art == orientation && !m_compassBuilt && isVisible())
        BuildCompassRose();
    m_scaleX = m_scaleY = 1.0;
    if (m_strech && !m_picture.isNull() && m_picture.width() > 0 && m_picture.height() > 0) {
        m_scaleX = double(width()) / m_picture.width();
        m_scaleY = double(height()) / m_picture.height();
    }
    m_buffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_buffer.fill(m_transparent && parentWidget()
            ? parentWidget()->palette().color(parentWidget()->backgroundRole())
            : m_backColor);
    QPainter painter(&m_buffer);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_picture.isNull()) {
        if (m_strech)
            painter.drawImage(rect(), m_picture);
        else
            painter.drawImage(0, 0, m_picture);
    }
    if (m_art == circles)
        for (auto& position : m_positions) {
            position->controlPoint = QPoint(int(std::lround(position->picturePoint.x() * m_scaleX)),
                int(std::lround(position->picturePoint.y() * m_scaleY)));
            if (OnDrawPosition) {
                OnDrawPosition(*this, *position, m_scaleX, m_scaleY, painter);
            } else {
                painter.setPen(QPen(Qt::black, 2));
                painter.setBrush(Qt::red);
                painter.drawEllipse(position->controlPoint, kCircleRadius, kCircleRadius);
            }
        }
    if (m_art == slant_wall)
        DrawSlantWall(painter, m_currentAngle);
}

void TImageAuswahl::paintEvent(QPaintEvent*)
{
    if (m_art == orientation && !m_compassBuilt) {
        BuildCompassRose();
        RebuildBackground();
    }
    if (m_buffer.size() != size())
        RebuildBackground();
    QPainter painter(this);
    painter.drawImage(0, 0, m_buffer);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_art) {
    case circles:
        if (m_current >= 0 && m_current < PositionCount()) {
            const Tdata_ImageAuswahl& position = *m_positions[std::size_t(m_current)];
            if (OnDrawPositionChecked) {
                OnDrawPositionChecked(*this, position, m_scaleX, m_scaleY, painter);
            } else {
                painter.setPen(QPen(Qt::black, 3));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(position.controlPoint, kCurrentRingRadius, kCurrentRingRadius);
            }
        }
        break;
    case orientation:
    case orientation_azimut:
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(kDarkBrown);
        painter.drawPolygon(CompassBar(m_geometry, m_pointerAngle));
        painter.setBrush(kOrange);
        painter.drawPolygon(CompassArrow(m_geometry, m_pointerAngle));
        break;
    case userdefined:
        if (OnDrawPositionChecked && m_current >= 0 && m_current < PositionCount())
            OnDrawPositionChecked(*this, *m_positions[std::size_t(m_current)], m_scaleX, m_scaleY, painter);
        break;
    default:
        break;
    }
}

void TImageAuswahl::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (OnMouseDown_Extended)
        OnMouseDown_Extended(*this, event->button(), event->modifiers(), p.x(), p.y(), m_scaleX, m_scaleY);
    if (event->button() == Qt::LeftButton)
        SelectAt(p.x(), p.y());
}

void TImageAuswahl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        SelectAt(p.x(), p.y());
    }
}

void TImageAuswahl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const double keptAngle = m_currentAngle;
    TdataIA before;
    m_value.KopiujNaP(before);
    const bool hit = FindAt(p.x(), p.y());
    m_hint.clear();
    if (hit) {
        if (m_art == slant_wall && m_artData == lkText)
            m_hint = WholeDegrees(m_currentAngle) + QStringLiteral(" °");
        else if (m_indexUnderMouse >= 0)
            m_hint = m_positions[std::size_t(m_indexUnderMouse)]->text;
    }
    if (m_art == slant_wall && hit && (event->buttons() & Qt::LeftButton)) {
        // The rubber line: the wall as chosen, plus a grey line at the angle under the mouse.
        const double underMouse = m_currentAngle;
        m_currentAngle = keptAngle;
        RebuildBackground();
        QPainter painter(&m_buffer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::gray, 1));
        const QPointF c = m_geometry.centre;
        painter.drawLine(
            c, c + QPointF(std::cos(underMouse), -std::sin(underMouse)) * m_geometry.angleLineLength);
        update();
    }
    // Hovering only looks: the chosen value and angle stay as they were.
    m_currentAngle = keptAngle;
    before.KopiujNaP(m_value);
    if (m_hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), m_hint, this);
}

TComboBox_ImageAuswahl::TComboBox_ImageAuswahl(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int) {
        if (m_picker)
            m_picker->TakeFromPartner();
    });
}

// SPDX-License-Identifier: MIT
// The dockable panel of play buttons and the speed bar that drives the program's film master.
#include "TFilmControl.h"

#include "TextTranslation.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>

namespace {

struct ButtonDef {
    int tag;
    const char* glyph;
    const char* hint;
};

constexpr ButtonDef Buttons[] = {
    { 4, "BTN4", "Reset (F4)|Sets then Film to the Beginning" },
    { 5, "BTN5", "Backward (F5)|Plays the Film backwards" },
    { 6, "BTN6", "Step Backward (F6)|Show the previous Timestep" },
    { 7, "BTN7", "Step Forward (F7)|Show the next Timestep" },
    { 8, "BTN8", "Forward (F8)|Plays the Film forwards" },
};

// A triangle pointing right (or left) inside the square [x, x + w] x [m - h/2, m + h/2].
QPainterPath Triangle(double x, double w, double m, double h, bool left)
{
    QPainterPath path;
    if (left) {
        path.moveTo(x + w, m - h / 2);
        path.lineTo(x, m);
        path.lineTo(x + w, m + h / 2);
    } else {
        path.moveTo(x, m - h / 2);
        path.lineTo(x + w, m);
        path.lineTo(x, m + h / 2);
    }
    path.closeSubpath();
    return path;
}

QPixmap DrawGlyph(const QString& name, int size, const QColor& colour)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double s = size;
    const double m = s / 2;
    const double h = s * 0.6;
    if (name == QLatin1String("BTN4")) { // bar and double triangle back to the start
        p.drawRect(QRectF(s * 0.15, m - h / 2, s * 0.1, h));
        p.drawPath(Triangle(s * 0.25, s * 0.3, m, h, true));
        p.drawPath(Triangle(s * 0.55, s * 0.3, m, h, true));
    } else if (name == QLatin1String("BTN5")) {
        p.drawPath(Triangle(s * 0.25, s * 0.5, m, h, true));
    } else if (name == QLatin1String("BTN6")) { // step: triangle and bar
        p.drawPath(Triangle(s * 0.2, s * 0.45, m, h, true));
        p.drawRect(QRectF(s * 0.7, m - h / 2, s * 0.1, h));
    } else if (name == QLatin1String("BTN7")) {
        p.drawRect(QRectF(s * 0.2, m - h / 2, s * 0.1, h));
        p.drawPath(Triangle(s * 0.35, s * 0.45, m, h, false));
    } else if (name == QLatin1String("BTN8")) {
        p.drawPath(Triangle(s * 0.25, s * 0.5, m, h, false));
    }
    return pixmap;
}

} // namespace

QIcon FilmButtonGlyph(const QString& name, int size)
{
    // The four states of a button: up, disabled, down and pressed.
    QIcon icon;
    icon.addPixmap(DrawGlyph(name, size, QColor(0, 0, 0)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(DrawGlyph(name, size, QColor(160, 160, 160)), QIcon::Disabled, QIcon::Off);
    icon.addPixmap(DrawGlyph(name, size, QColor(0, 120, 0)), QIcon::Normal, QIcon::On);
    icon.addPixmap(DrawGlyph(name, size, QColor(0, 80, 160)), QIcon::Active, QIcon::Off);
    return icon;
}

TFilmControl::TFilmControl(TFilmMaster& master, QWidget* parent)
    : QWidget(parent)
    , m_master(master)
{
    setObjectName(QStringLiteral("FilmControl"));
    QToolButton** targets[] = { &spbReset, &spbBackward, &spbBackwardStep, &spbForwardStep, &spbForward };
    const char* names[] = { "spbReset", "spbBackward", "spbBackwardStep", "spbForwardStep", "spbForward" };
    for (int i = 0; i < 5; ++i) {
        const ButtonDef& def = Buttons[i];
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(names[i]));
        button->setProperty("tag", def.tag);
        button->setProperty("glyph", QLatin1String(def.glyph));
        button->setCursor(Qt::ArrowCursor);
        // The hint's first part is the tool tip, the second the status text.
        const QStringList parts = TranslateText(QLatin1String(def.hint)).split(QLatin1Char('|'));
        button->setToolTip(parts.value(0));
        button->setStatusTip(parts.value(1, parts.value(0)));
        button->setAutoRaise(false);
        const int tag = def.tag;
        QObject::connect(button, &QToolButton::clicked, this, [this, tag] { Command(tag); });
        *targets[i] = button;
    }
    // Forward and backward stay down while they play; both may be up.
    spbForward->setCheckable(true);
    spbBackward->setCheckable(true);

    lblSpeed = new QLabel(TranslateText(QStringLiteral("Speed")), this);
    lblSpeed->setObjectName(QStringLiteral("lblSpeed"));
    trbSpeed = new QSlider(Qt::Vertical, this);
    trbSpeed->setObjectName(QStringLiteral("trbSpeed"));
    trbSpeed->setRange(0, 100);
    trbSpeed->setPageStep(10);
    trbSpeed->setSingleStep(10);
    trbSpeed->setTickInterval(10);
    trbSpeed->setTickPosition(QSlider::TicksBothSides);
    QObject::connect(
        trbSpeed, &QSlider::valueChanged, this, [this](int position) { SpeedChanged(position); });

    m_master.SetOnButtons(
        [this](TFilmMaster* m, int position, FilmPlayState state) { UpdateButtons(m, position, state); });
    SetButtonLayout(Vertical);
    UpdateButtons(&m_master, m_master.PositionState(), fsIdle);
}

TFilmControl::~TFilmControl()
{
    m_master.SetOnButtons({});
}

void TFilmControl::SetButtonLayout(int layout)
{
    layout = std::clamp(layout, 0, 2);
    const int s = layout == Horizontal ? 22 : 33;
    const int glyph = s - 8;
    for (QToolButton* b : { spbReset, spbBackward, spbBackwardStep, spbForwardStep, spbForward }) {
        b->setIcon(FilmButtonGlyph(b->property("glyph").toString(), glyph));
        b->setIconSize(QSize(glyph, glyph));
    }
    const int labelHeight = lblSpeed->sizeHint().height();
    // The four direction buttons in a 2 x 2 block (backward, forward; step backward, step forward), reset
    // below them 2s wide, the speed bar beside or below.
    const auto block = [&](int x, int y) {
        spbBackward->setGeometry(x, y, s, s);
        spbForward->setGeometry(x + s, y, s, s);
        spbBackwardStep->setGeometry(x, y + s, s, s);
        spbForwardStep->setGeometry(x + s, y + s, s, s);
        spbReset->setGeometry(x, y + 2 * s, 2 * s, s);
    };
    switch (layout) {
    case Horizontal: {
        // One row: the five buttons side by side, then the bar s high and 3s wide; no label.
        spbBackward->setGeometry(0, 0, s, s);
        spbForward->setGeometry(s, 0, s, s);
        spbBackwardStep->setGeometry(2 * s, 0, s, s);
        spbForwardStep->setGeometry(3 * s, 0, s, s);
        spbReset->setGeometry(4 * s, 0, 2 * s, s);
        trbSpeed->setOrientation(Qt::Horizontal);
        trbSpeed->setInvertedAppearance(false);
        trbSpeed->setGeometry(6 * s + 4, 0, 3 * s, s);
        lblSpeed->hide();
        setWindowTitle(QString());
        setFixedSize(6 * s + 3 * s + 4, s);
        break;
    }
    case Vertical: {
        block(0, 0);
        lblSpeed->show();
        lblSpeed->setGeometry(0, 3 * s + 2, 2 * s, labelHeight);
        trbSpeed->setOrientation(Qt::Vertical);
        trbSpeed->setInvertedAppearance(true);
        trbSpeed->setGeometry((2 * s - (s + 5)) / 2, 3 * s + 4 + labelHeight, s + 5, 4 * s);
        setWindowTitle(QString());
        setFixedSize(2 * s, 8 * s);
        break;
    }
    default: {
        block(0, 0);
        lblSpeed->show();
        lblSpeed->setGeometry(2 * s, 0, s, labelHeight);
        trbSpeed->setOrientation(Qt::Vertical);
        trbSpeed->setInvertedAppearance(true);
        trbSpeed->setGeometry(2 * s, labelHeight, s, std::max(3 * s - labelHeight, 1));
        setWindowTitle(TranslateText(QStringLiteral("Film Control")));
        setFixedSize(3 * s, 3 * s);
        break;
    }
    }
    m_layout = layout;
    if (m_dock)
        m_dock->setWindowTitle(windowTitle());
    ShowSpeed();
}

void TFilmControl::ShowSpeed()
{
    const int speed = std::clamp(m_master.Speed, 0, 100);
    m_showingSpeed = true;
    // Vertical bars run from the top (slow) with the speed shown as 100 - position.
    trbSpeed->setValue(m_layout == Horizontal ? speed : 100 - speed);
    m_showingSpeed = false;
}

void TFilmControl::SpeedChanged(int position)
{
    if (m_showingSpeed)
        return;
    m_master.Speed = m_layout == Horizontal ? position : 100 - position;
}

void TFilmControl::Command(int tag)
{
    if (m_master.Playing) {
        m_master.Stop();
        // A click toggles the checkable buttons; the master's state decides how they stand.
        UpdateButtons(&m_master, psBetween,
            m_master.Playing ? (m_master.PlayDirection() == 0 ? fsForward : fsBackward) : fsIdle);
        return;
    }
    switch (tag) {
    case 4:
        m_master.ResetAll(true);
        break;
    case 5:
        m_master.PlayFilm(1);
        break;
    case 6:
        m_master.StepAll(1);
        break;
    case 7:
        m_master.StepAll(0);
        break;
    case 8:
        m_master.PlayFilm(0);
        break;
    default:
        break;
    }
    if (!m_master.Playing)
        UpdateButtons(&m_master, m_master.PositionState(), fsIdle);
}

void TFilmControl::UpdateButtons(TFilmMaster* master, int positionState, FilmPlayState playState)
{
    const bool live = master && master->IsLive();
    switch (playState) {
    case fsIdle:
        spbForward->setEnabled(positionState != psAtEnd);
        spbForwardStep->setEnabled(positionState != psAtEnd);
        spbBackward->setEnabled(positionState != psAtStart && !live);
        spbBackwardStep->setEnabled(positionState != psAtStart && !live);
        spbReset->setEnabled(!live);
        spbForward->setChecked(false);
        spbBackward->setChecked(false);
        break;
    case fslocked:
        for (QToolButton* b : { spbForward, spbForwardStep, spbBackward, spbBackwardStep, spbReset })
            b->setEnabled(false);
        spbForward->setChecked(false);
        spbBackward->setChecked(false);
        break;
    case fsForward:
        spbForward->setEnabled(true);
        spbForward->setChecked(true);
        spbBackward->setChecked(false);
        for (QToolButton* b : { spbBackward, spbBackwardStep, spbForwardStep, spbReset })
            b->setEnabled(false);
        break;
    case fsBackward:
        spbBackward->setEnabled(true);
        spbBackward->setChecked(true);
        spbForward->setChecked(false);
        for (QToolButton* b : { spbForward, spbBackwardStep, spbForwardStep, spbReset })
            b->setEnabled(false);
        break;
    }
}

void TFilmControl::DockTo(QMainWindow* window, Qt::DockWidgetArea area)
{
    if (!window) {
        if (m_dock) {
            m_dock->setWidget(nullptr);
            m_dock->hide();
        }
        setParent(nullptr);
        hide();
        m_dock.clear();
        return;
    }
    QDockWidget* dock = window->findChild<QDockWidget*>(QStringLiteral("FilmControlDock"));
    if (!dock) {
        dock = new QDockWidget(window);
        dock->setObjectName(QStringLiteral("FilmControlDock"));
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        QObject::connect(dock, &QDockWidget::topLevelChanged, this, [this] { DockChanged(); });
        QObject::connect(dock, &QDockWidget::dockLocationChanged, this, [this] { DockChanged(); });
    }
    if (m_dock && m_dock != dock)
        m_dock->setWidget(nullptr);
    m_dock = dock;
    window->addDockWidget(area, dock);
    dock->setFloating(false);
    dock->setWidget(this);
    dock->show();
    show();
    DockChanged();
}

void TFilmControl::DockChanged()
{
    if (!m_dock)
        return;
    auto* window = qobject_cast<QMainWindow*>(m_dock->parentWidget());
    if (m_dock->isFloating() || !window) {
        SetButtonLayout(Block);
        return;
    }
    const Qt::DockWidgetArea area = window->dockWidgetArea(m_dock);
    SetButtonLayout(
        area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea ? Horizontal : Vertical);
}

// SPDX-License-Identifier: MIT
#include "FilmPicker.h"

#include "FilmFrame.h"
#include "NumericText.h"
#include "TFilmCanvas.h"
#include "TFilmMaster.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QToolTip>
#include <vector>

namespace {

const char* const CourseBuildMarker = "FilmCourseBuild";

QObject* Registry()
{
    return InstalledFilmMaster();
}

// The running picks among the registry's children. (FilmPicker has no meta-object of its own, so
// findChildren<FilmPicker*> would take every child for one: the course-build marker and whatever else the
// master owns.)
std::vector<FilmPicker*> RunningPicks(QObject& registry)
{
    std::vector<FilmPicker*> picks;
    for (QObject* child : registry.children())
        if (auto* picker = dynamic_cast<FilmPicker*>(child))
            picks.push_back(picker);
    return picks;
}

} // namespace

FilmPicker::BusyScope::BusyScope()
{
    if (QObject* registry = Registry()) {
        m_marker = new QObject(registry);
        m_marker->setObjectName(QLatin1String(CourseBuildMarker));
    }
}

FilmPicker::BusyScope::~BusyScope()
{
    delete m_marker.data();
}

bool FilmPicker::Busy()
{
    QObject* registry = Registry();
    if (!registry)
        return false;
    return !RunningPicks(*registry).empty()
        || registry->findChild<QObject*>(QLatin1String(CourseBuildMarker), Qt::FindDirectChildrenOnly);
}

int32_t FilmPicker::ElementUnder(const FilmFrame& frame, int x, int y, QString* hint)
{
    const FilmFrame::ElementKind kind = frame.ElementAt(x, y);
    if (kind == FilmFrame::ekBar0) {
        if (hint)
            *hint = QStringLiteral("----");
        return PickOverBar;
    }
    if (kind == FilmFrame::ekGraph0 || kind == FilmFrame::ekGraph1) {
        const TFilmDataSource& source = frame.Source();
        const bool si = frame.Options.UnitsSI;
        int32_t element = PickNone;
        int32_t layer = 0;
        double centre = 0.0; // [display unit]
        if (source.ElementCount > 0 && source.ElementAtPosition(frame.XToDepth(x), si, element, layer, centre)
            && element >= 0) {
            if (hint)
                *hint = qstr::FloatToGeneralText(centre, 4) + QLatin1Char(' ')
                    + (si ? QStringLiteral("cm") : QStringLiteral("in")) + QLatin1Char('\n')
                    + source.GetLayer(layer).Name;
            return element;
        }
    }
    if (hint)
        *hint = QStringLiteral("----");
    return PickNone;
}

FilmPicker::FilmPicker(TFilmCanvas& canvas, FilmPickMode mode)
    : QObject(Registry())
    , m_canvas(&canvas)
    , m_mode(mode)
{
    canvas.installEventFilter(this);
    canvas.setMouseTracking(true);
    canvas.setCursor(mode == pmPosition ? Qt::PointingHandCursor : Qt::SplitHCursor);
}

FilmPicker::~FilmPicker()
{
    if (m_canvas) {
        m_canvas->removeEventFilter(this);
        m_canvas->setCursor(Qt::CrossCursor);
        m_canvas->setToolTip(QString());
    }
}

bool FilmPicker::Run()
{
    QEventLoop loop;
    m_loop = &loop;
    // A canvas closed meanwhile ends the pick with nothing picked.
    connect(m_canvas.data(), &QObject::destroyed, &loop, [this] {
        m_cancelled = true;
        Finish();
    });
    loop.exec();
    m_loop = nullptr;
    return !m_cancelled;
}

void FilmPicker::Finish()
{
    if (m_loop)
        m_loop->quit();
}

void FilmPicker::CancelPick(TFilmCanvas& canvas)
{
    QObject* registry = Registry();
    if (!registry)
        return;
    for (FilmPicker* picker : RunningPicks(*registry)) {
        if (picker->m_canvas != &canvas)
            continue;
        picker->m_cancelled = true;
        picker->Finish();
    }
}

void FilmPicker::CancelAllPicks()
{
    QObject* registry = Registry();
    if (!registry)
        return;
    for (FilmPicker* picker : RunningPicks(*registry)) {
        picker->m_cancelled = true;
        picker->Finish();
    }
}

bool FilmPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_canvas || !m_loop)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    QString hint;
    const int32_t element = ElementUnder(m_canvas->Frame(), at.x(), at.y(), &hint);
    const TFilmDataSource& source = m_canvas->PlayedSource();
    // The lower or upper bound of an element [m]; 0 outside the grid.
    const auto bound = [&](int32_t index, bool upperBound) {
        double lower = 0.0, upper = 0.0; // [cm]
        if (!source.GetElementBounds(index, lower, upper))
            return 0.0;
        return (upperBound ? upper : lower) / 100.0;
    };
    const auto centre = [&](int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < source.ElementCentres.size()
            ? source.ElementCentres[static_cast<std::size_t>(index)] / 100.0
            : 0.0;
    };
    if (type == QEvent::MouseMove) {
        m_canvas->setToolTip(hint);
        QToolTip::showText(mouse->globalPosition().toPoint(), hint, m_canvas);
        return true;
    }
    if (mouse->button() != Qt::LeftButton) {
        // Any other button cancels.
        if (type == QEvent::MouseButtonPress) {
            m_result = {};
            m_cancelled = true;
            Finish();
        }
        return true;
    }
    if (m_mode == pmPosition) {
        if (type == QEvent::MouseButtonPress) {
            m_result.First = element;
            m_result.FirstDepth = element >= 0 ? centre(element) : 0.0;
            m_cancelled = element == PickNone;
            Finish();
        }
        return true;
    }
    // Range: press, then release.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        m_pressed = true;
        m_result.First = element;
        m_result.FirstDepth = bound(element, false);
    } else if (type == QEvent::MouseButtonRelease && m_pressed) {
        m_result.Last = element;
        m_result.LastDepth = bound(element, true);
        Finish();
    }
    return true;
}

bool FilmPicker::PickPosition(TFilmCanvas& canvas, FilmPickResult& result)
{
    result = {};
    if (Busy())
        return false;
    FilmPicker picker(canvas, pmPosition);
    const bool picked = picker.Run();
    result = picker.m_result;
    if (!picked) {
        result.First = PickNone;
        return false;
    }
    return result.First != PickNone;
}

bool FilmPicker::PickRange(TFilmCanvas& canvas, FilmPickResult& result)
{
    result = {};
    if (Busy())
        return false;
    FilmPicker picker(canvas, pmRange);
    const bool picked = picker.Run();
    if (!picked) {
        result.First = result.Last = PickNone;
        return false;
    }
    result = picker.m_result;
    const TFilmDataSource& source = canvas.PlayedSource();
    const int32_t lastElement = source.ElementCount - 1;
    double lastLower = 0.0, lastUpper = 0.0; // [cm]
    const double gridEnd
        = source.GetElementBounds(lastElement, lastLower, lastUpper) ? lastUpper / 100.0 : 0.0; // [m]
    if (result.First < 0) { // a missing first element: the component's start
        result.First = 0;
        result.FirstDepth = 0.0;
    }
    if (result.Last < 0) { // a missing last element: the component's end
        result.Last = lastElement;
        result.LastDepth = gridEnd;
    }
    if (result.First == result.Last) {
        const std::size_t k = static_cast<std::size_t>(result.First);
        double depth = k < source.ElementCentres.size() ? source.ElementCentres[k] / 100.0 : 0.0;
        if (result.First == 0)
            depth = 0.0;
        else if (result.First == lastElement)
            depth = gridEnd;
        result.FirstDepth = result.LastDepth = depth;
    }
    const auto layerOf = [&](int32_t element) {
        int32_t cumulative = 0;
        for (std::size_t j = 0; j < source.Layers.size(); ++j) {
            cumulative += source.Layers[j].ElementCount;
            if (cumulative > element)
                return static_cast<int32_t>(j);
        }
        return static_cast<int32_t>(source.Layers.size()) - 1;
    };
    return result.Last >= result.First && layerOf(result.First) == layerOf(result.Last);
}

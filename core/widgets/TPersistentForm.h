// SPDX-License-Identifier: MIT
// Makes a top-level window remember its bounds and state across shows and program runs.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;
class TConfig;
class TConfigOptions;

// Puts stored bounds back within reach of a desktop of the given geometry [px]: a window hardly inside
// the left edge or beyond the right one goes to left 0, one above the top or below the bottom to top 0,
// a negative size becomes the desktop's less 20 px, and a state other than 0, 1, 2 becomes normal (0).
void LimitPlacement(TConfigOptions& options, const QRect& desktop);

// The inner size that gives a window the stored outer size inside its frame, with the frame's and the
// inside's geometry as the window system reports them now (a frame that does not hold the window is none yet)
// [px]; at least 1 x 1.
QSize RestoredInnerSize(const QSize& outer, const QRect& frame, const QRect& inner);

// The place stored for a window, from its frame and inner geometry as the window system reports them: its
// outer bounds (its inside where the frame does not hold it yet); for a minimised or maximised window
// (`state` 1 or 2) whose normal geometry is known, that normal geometry with the frame's margins around it
// [px].
QRect StoredPlace(const QRect& frame, const QRect& inner, const QRect& normal, int state);

// Attached to a top-level window (a child of it, so owned by it): registers the window's placement
// record in the user configuration under the window's placement key, restores the place at creation and
// whenever the window is shown, and stores it and rewrites the placement file whenever the window is
// hidden or closed. Create it at the end of the window's own constructor, once its designed bounds and
// state are set: they become the record when none is registered yet. A window without a stored place is
// centred on the program's main window (or on the screen).
// The key names the window's section in the placement file. It is a fixed text that each window class
// keeps beside itself (the class name it had when its first places were stored), never the class name
// read at run time: a renamed class keeps finding its stored place.
class TPersistentForm : public QObject {
    Q_OBJECT
public:
    TPersistentForm(QWidget* window, const QString& key);

    // Reads the window's section when the file holds it, limits the record and applies it.
    void Restore();

    const QString& Name() const { return m_name; }
    // The window's record.
    TConfigOptions& Options() const { return *m_options; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Store();
    // Writes the placement file; a failure is shown as a warning.
    void SaveReporting();
    void Apply(bool centred);
    // Sets the normal bounds from the record (centred on the main window or the screen with `centred`).
    void PlaceNormal(bool centred);

    QWidget* m_window; // the watched window; owns this object
    QString m_name;
    TConfig* m_config; // the user configuration in use at creation; not owned
    TConfigOptions* m_options; // registered in m_config and kept alive by it or by its registrar
    bool m_centred; // no stored place yet: centre on the main window
    bool m_frameUnknown = false; // bounds applied before the window system framed the window
    QSize m_appliedInner; // the inner size the last Apply set [px]
    bool m_normalPending = false; // framed while maximised or minimised: the normal size lacks the frame
    bool m_restoring = false; // pending, and on its way back to the normal state
};

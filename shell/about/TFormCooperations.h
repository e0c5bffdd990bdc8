// SPDX-License-Identifier: MIT
// The partner form: a borderless window with one logo per cooperation partner, read from a list file
// (which ships empty); a logo opens its partner's web address.
#pragma once

#include <QDialog>
#include <QList>
#include <QUrl>
#include <functional>

class QLabel;
class QToolButton;

struct CooperationPartner {
    QString logoFile; // picture file, relative to the list file's folder
    QString address; // web address; the scheme is added when missing
};

// Reads "logo file" TAB "address" lines; empty lines and lines starting with "#" are skipped; a missing
// or unreadable file gives no partners.
QList<CooperationPartner> ReadCooperationPartners(const QString& listFile);
// The address with "http://" put in front when it holds no "://".
QString WithWebScheme(const QString& address);

// Any key closes the form; a click on its background closes it with Cancel. Its parent (if any) owns it.
class TFormCooperations : public QDialog {
    Q_OBJECT

public:
    TFormCooperations(
        const QList<CooperationPartner>& partners, const QString& folder, QWidget* parent = nullptr);

    // How an address is opened (default: the desktop's handler); tests replace it.
    std::function<void(const QUrl&)> OpenUrl;
    QList<QToolButton*> logos; // in list order; each keeps its address as tool tip

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// SPDX-License-Identifier: MIT
// The partner form.
#include "TFormCooperations.h"

#include "TextTranslation.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

QList<CooperationPartner> ReadCooperationPartners(const QString& listFile)
{
    QList<CooperationPartner> partners;
    QFile file(listFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return partners;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        partners.append({ line.left(tab).trimmed(), line.mid(tab + 1).trimmed() });
    }
    return partners;
}

QString WithWebScheme(const QString& address)
{
    return address.contains(QLatin1String("://")) ? address : QStringLiteral("http://") + address;
}

TFormCooperations::TFormCooperations(
    const QList<CooperationPartner>& partners, const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TFormCooperations"));
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    setStyleSheet(QStringLiteral("TFormCooperations { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #22507a, stop:1 #bed2e1); }"));
    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(TranslateText(QStringLiteral("Our Cooperation Partners")), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    top->addWidget(title);
    auto* grid = new QGridLayout;
    const QDir dir(folder);
    for (int i = 0; i < partners.size(); ++i) {
        auto* logo = new QToolButton(this);
        logo->setObjectName(QStringLiteral("imgLogo%1").arg(i + 1));
        const QPixmap picture(dir.filePath(partners[i].logoFile));
        if (!picture.isNull()) {
            logo->setIcon(picture);
            logo->setIconSize(picture.size().boundedTo(QSize(160, 80)));
        } else {
            logo->setText(partners[i].logoFile);
        }
        logo->setToolTip(partners[i].address);
        logo->setAutoRaise(true);
        connect(logo, &QToolButton::clicked, this, [this, logo] {
            const QString address = logo->toolTip();
            if (!address.isEmpty())
                OpenUrl(QUrl(WithWebScheme(address)));
        });
        grid->addWidget(logo, i / 3, i % 3);
        logos.append(logo);
    }
    top->addLayout(grid);
    top->addStretch(1);
    resize(520, 300);
}

void TFormCooperations::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    reject();
}

void TFormCooperations::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    reject();
}

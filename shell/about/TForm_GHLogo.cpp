// SPDX-License-Identifier: MIT
// The about form.
#include "TForm_GHLogo.h"

#include "TFormCooperations.h"
#include "TextTranslation.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

constexpr int kPictureWidth = 480;
constexpr int kPictureHeight = 300;

// The program's picture, drawn here: a sky-to-wall gradient with a layered wall section.
QPixmap AboutPicture()
{
    QPixmap picture(kPictureWidth, kPictureHeight);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, kPictureHeight);
    sky.setColorAt(0, QColor(34, 74, 120));
    sky.setColorAt(1, QColor(190, 210, 225));
    p.fillRect(picture.rect(), sky);
    const QColor layers[]
        = { QColor(205, 190, 160), QColor(170, 80, 60), QColor(240, 220, 90), QColor(225, 225, 220) };
    int x = kPictureWidth - 150;
    const int widths[] = { 12, 60, 40, 10 };
    for (int i = 0; i < 4; ++i) {
        p.fillRect(QRect(x, 40, widths[i], kPictureHeight - 80), layers[i]);
        x += widths[i];
    }
    return picture;
}

QString VersionFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(QLatin1String("version"), Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

TForm_GHLogo::TForm_GHLogo(const AboutInfo& info, bool splash, QWidget* parent)
    : QDialog(parent, splash ? Qt::SplashScreen | Qt::FramelessWindowHint : Qt::Dialog)
    , m_info(info)
    , m_splash(splash)
{
    setObjectName(QStringLiteral("TForm_GHLogo"));
    setWindowTitle(TranslateText(QStringLiteral("About VELM")));
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgPicture"));
    picture->setPixmap(AboutPicture());
    picture->setFixedSize(kPictureWidth, kPictureHeight);
    top->addWidget(picture);

    auto label = [&](const char* name, const QString& text, QWidget* parentWidget) {
        auto* l = new QLabel(text, parentWidget);
        l->setObjectName(QLatin1String(name));
        l->setStyleSheet(QStringLiteral("color: white;"));
        return l;
    };
    lblVersion = label("lblVersion", QStringLiteral("VELM ") + info.version, picture);
    QFont big = lblVersion->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    lblVersion->setFont(big);
    lblVersion->move(20, 24);
    lblDescription = label("lblDescription",
        TranslateFormat(
            QStringLiteral("Moisture design tool%sfor architects and engineers"), QStringLiteral("\r\n")),
        picture);
    lblDescription->move(20, 24 + lblVersion->sizeHint().height() + 6);
    lblRelease
        = label("lblRelease", QStringLiteral("Release: ") + info.release + QStringLiteral(".DB."), picture);
    lblDBVersion = label("lblDBVersion",
        QStringLiteral("<a href=\"db\" style=\"color: white;\">") + DatabaseVersionText(info).toHtmlEscaped()
            + QStringLiteral("</a>"),
        picture);
    lblDBVersion->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(lblDBVersion, &QLabel::linkActivated, this, [this] { OpenUrl(DatabaseFolderUrl()); });
    // The link stands at the right edge of the picture, the release text just left of it.
    const int bottom = kPictureHeight - 30;
    lblDBVersion->adjustSize();
    lblRelease->adjustSize();
    lblDBVersion->move(kPictureWidth - 12 - lblDBVersion->width(), bottom);
    lblRelease->move(lblDBVersion->x() - lblRelease->width(), bottom);
    lblPID = label("lblPID", QStringLiteral("PID:") + QString::number(info.processId), picture);
    lblPID->move(20, bottom);
    lblPID->setVisible(!splash);

    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    auto* buttons = new QHBoxLayout(pnlButtons);
    btnCooperations = new QPushButton(TranslateText(QStringLiteral("Cooperations")), pnlButtons);
    btnCooperations->setObjectName(QStringLiteral("btnCooperations"));
    btnOK = new QPushButton(QStringLiteral("OK"), pnlButtons);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->addWidget(btnCooperations);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    top->addWidget(pnlButtons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCooperations, &QPushButton::clicked, this, [this] { ShowCooperations(); });
    // The button offers partners only where a list names some; the suite ships none.
    m_partnerListFile = info.partnerListFile.isEmpty()
        ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("partners.txt"))
        : info.partnerListFile;
    m_partnerCount = ReadCooperationPartners(m_partnerListFile).size();
    btnCooperations->setVisible(m_partnerCount > 0);
    if (splash) {
        pnlButtons->hide();
        picture->setCursor(Qt::WaitCursor);
    }
    setFixedSize(sizeHint());
}

void TForm_GHLogo::ShowCooperations()
{
    // Read again: the list may have changed since the form was made.
    const QList<CooperationPartner> partners = ReadCooperationPartners(m_partnerListFile);
    if (partners.isEmpty())
        return;
    TFormCooperations form(partners, QFileInfo(m_partnerListFile).absolutePath(), this);
    form.OpenUrl = OpenUrl;
    form.exec();
}

QString TForm_GHLogo::DatabaseVersionText(const AboutInfo& info)
{
    if (!info.databaseFile.isEmpty()) {
        const QFileInfo db(info.databaseFile);
        const QString fromFile
            = VersionFromFile(db.dir().filePath(db.completeBaseName() + QStringLiteral(".ver")));
        if (!fromFile.isEmpty())
            return fromFile;
    }
    return info.databaseVersion;
}

QUrl TForm_GHLogo::DatabaseFolderUrl() const
{
    return QUrl::fromLocalFile(QFileInfo(m_info.databaseFile).absolutePath());
}

std::unique_ptr<TForm_GHLogo> ShowAboutForm(bool modal, const AboutInfo& info, QWidget* parent)
{
    auto form = std::make_unique<TForm_GHLogo>(info, !modal, parent);
    if (modal) {
        form->exec();
        return nullptr;
    }
    form->show();
    return form;
}

void CloseAboutForm(std::unique_ptr<TForm_GHLogo>& splash)
{
    if (splash)
        splash->close();
    splash.reset();
}

// SPDX-License-Identifier: MIT
// Translating the visible texts of an object tree, the translator's handler order and the built-in texts.
#include "LanguageFileWriter.h"
#include "TPropTrans.h"
#include "TVELMTranslator.h"
#include "TextTranslation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A stand-in for a form or control with the kinds of properties the walk must handle.
class FakeControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString toolTip MEMBER toolTip)
    Q_PROPERTY(QString styleSheet MEMBER styleSheet)
    Q_PROPERTY(QString placeholderText READ PlaceholderText)
    Q_PROPERTY(QStringList items MEMBER items)
    Q_PROPERTY(int currentIndex MEMBER currentIndex)
    Q_PROPERTY(QString title READ Title WRITE SetTitle)

public:
    using QObject::QObject;
    QString windowTitle, text, toolTip, styleSheet, placeholder = QStringLiteral("Open");
    QStringList items;
    int currentIndex = -1;
    QString title;
    QString PlaceholderText() const { return placeholder; }
    QString Title() const { return title; }
    void SetTitle(const QString& t) { title = t; }
};

namespace {

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetCollectMissing(true);
        m_engine.SetUserDataFolder(m_dir.filePath(QStringLiteral("appdata")));
        m_file = m_dir.filePath(QStringLiteral("VELM.Ger"));
        WriteLanguageFile(m_file,
            { QStringLiteral("Open\tÖffnen"), QStringLiteral("Settings\tEinstellungen"),
                QStringLiteral("Save the project\tDas Projekt speichern"), QStringLiteral("Red\tRot"),
                QStringLiteral("Green\tGrün"), QStringLiteral("Line one line two\tZeile eins Zeile zwei") });
        m_engine.LoadLanguageFile(m_file);
    }

    QTemporaryDir m_dir;
    TPropTrans m_engine;
    QString m_file;
};

} // namespace

TEST_F(FormFixture, VisibleTextsOfTheWholeTreeAreTranslated)
{
    FakeControl form;
    form.setObjectName(QStringLiteral("Open"));
    form.windowTitle = QStringLiteral("Settings");
    form.styleSheet = QStringLiteral("Open");
    auto* button = new FakeControl(&form);
    button->text = QStringLiteral("&Open...");
    button->toolTip = QStringLiteral("Save the project");
    auto* nested = new FakeControl(button);
    nested->items = { QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue") };
    nested->currentIndex = 1;
    nested->title = QStringLiteral("Settings");
    auto* translator = new TVELMTranslator(&form);
    translator->setProperty("unused", QStringLiteral("Open"));

    m_engine.TranslateComponent(&form);

    EXPECT_EQ(form.windowTitle, QStringLiteral("Einstellungen"));
    EXPECT_EQ(form.objectName(), QStringLiteral("Open")) << "the name is never translated";
    EXPECT_EQ(form.styleSheet, QStringLiteral("Open")) << "only visible texts are translated";
    EXPECT_EQ(form.placeholder, QStringLiteral("Open")) << "a read-only property is left alone";
    EXPECT_EQ(button->text, QString::fromUtf8("&Öffnen..."));
    EXPECT_EQ(button->toolTip, QStringLiteral("Das Projekt speichern"));
    EXPECT_EQ(nested->items,
        (QStringList { QStringLiteral("Rot"), QString::fromUtf8("Grün"), QStringLiteral("Blue") }));
    EXPECT_EQ(nested->currentIndex, 1);
    EXPECT_EQ(nested->title, QStringLiteral("Einstellungen"));
    EXPECT_EQ(translator->objectName(), QStringLiteral("VELMTranslator"));
}

TEST_F(FormFixture, TheExtensionSeesEveryTranslatableObject)
{
    FakeControl form;
    new FakeControl(&form);
    new TVELMTranslator(&form);
    int seen = 0;
    m_engine.SetObjectExtension([&](TPropTrans&, QObject&) { ++seen; });
    m_engine.TranslateComponent(&form);
    EXPECT_EQ(seen, 2) << "the translator itself is excluded";
}

TEST_F(FormFixture, WriteErrorsAreCollectedIntoATextFileBesideTheLanguageFile)
{
    FakeControl form;
    form.setObjectName(QStringLiteral("Form_Main"));
    auto* child = new FakeControl(&form);
    child->setObjectName(QStringLiteral("Edit1"));
    // Qt's own properties never refuse a text, so the failure is reported the way the widget
    // extension reports one.
    m_engine.SetObjectExtension([](TPropTrans& engine, QObject& object) {
        if (object.objectName() == QLatin1String("Edit1"))
            engine.AddError(
                QStringLiteral("Could not set new value for 'items' of 'Edit1' (is class 'FakeControl')"));
    });
    m_engine.TranslateComponent(&form);

    QFile file(m_file + QStringLiteral("Form_Main.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Error while translating 'Form_Main'"));
    EXPECT_EQ(
        lines[1], QStringLiteral("Could not set new value for 'items' of 'Edit1' (is class 'FakeControl')"));
}

TEST_F(FormFixture, NoErrorFileWhenNotCollecting)
{
    SetCollectMissing(false);
    FakeControl form;
    form.setObjectName(QStringLiteral("Form_X"));
    m_engine.SetObjectExtension([](TPropTrans& engine, QObject&) { engine.AddError(QStringLiteral("e")); });
    m_engine.TranslateComponent(&form);
    SetCollectMissing(true);
    EXPECT_FALSE(QFile::exists(m_file + QStringLiteral("Form_X.txt")));
}

TEST(TranslatorComponent, HandlersRunInTheirOrder)
{
    for (const bool after : { false, true }) {
        FakeControl form;
        form.windowTitle = QStringLiteral("Open");
        auto* translator = new TVELMTranslator(&form);
        translator->TranslateAfterOwnerOnCreateConstruction = after;
        QStringList calls;
        translator->OnBeforeTranslate = [&](TVELMTranslator&) { calls << QStringLiteral("before"); };
        translator->OnTranslate = [&](TVELMTranslator&) { calls << QStringLiteral("translate"); };
        translator->OnAfterTranslate = [&](TVELMTranslator&) { calls << QStringLiteral("after"); };
        translator->RunFormCreate([&] { calls << QStringLiteral("create"); });
        const QStringList expected = after ? QStringList { QStringLiteral("before"),
            QStringLiteral("translate"), QStringLiteral("create"), QStringLiteral("after") }
                                           : QStringList { QStringLiteral("before"), QStringLiteral("create"),
                                                 QStringLiteral("translate"), QStringLiteral("after") };
        EXPECT_EQ(calls, expected) << "after = " << after;
    }
}

TEST(TranslatorComponent, OnlyTheMainTranslatorChangesTheEngineSettings)
{
    QObject form;
    TVELMTranslator translator(&form);
    const QString before = translator.RegKey();
    translator.SetRegKey(QStringLiteral("Other"));
    EXPECT_EQ(translator.RegKey(), before);
    EXPECT_EQ(translator.RegPath(), QStringLiteral("QOR-Software\\VELM5"));
}

TEST(BuiltInTexts, ToolkitButtonTextsComeBackTranslated)
{
    int argc = 1;
    char name[] = "velm";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("builtin.Ger"));
    WriteLanguageFile(file,
        { QStringLiteral("&Yes\t&Ja"), QStringLiteral("&No\t&Nein"), QStringLiteral("OK\tOK"),
            QStringLiteral("Cancel\tAbbrechen"), QStringLiteral("&Abort\t&Abbruch"),
            QStringLiteral("Not a built-in text\tKein eingebauter Text") });
    TranslationEngine().SetUserDataFolder(dir.filePath(QStringLiteral("appdata")));
    EXPECT_EQ(SetLanguageFile(file), file);
    EXPECT_TRUE(BuiltInTextsPatched());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Nein"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Abort"), QStringLiteral("&Abbruch"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Not a built-in text"),
        QStringLiteral("Not a built-in text"));
    EXPECT_EQ(TranslateFormat(QStringLiteral("Cancel %d"), 2), QStringLiteral("Cancel 2"));
    EXPECT_EQ(TranslateText(QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    SetCollectMissing(false); // the temporary folder is gone when the process-wide engine ends
}

#include "FormTranslationTest.moc"

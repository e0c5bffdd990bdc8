// SPDX-License-Identifier: MIT
// The process-wide translation engine: language list, tolerant lookup, form texts and the ".missing" list.
#pragma once

#include <QHash>
#include <QMetaProperty>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <set>

class QObject;

// Holds the pairs of one language file (untranslated English text -> translation), looks texts up and
// collects the texts it could not translate. One instance per process (TranslationEngine()); tests may
// create their own.
class TPropTrans {
public:
    TPropTrans();
    // Writes the ".missing" file when collecting is on.
    ~TPropTrans();
    TPropTrans(const TPropTrans&) = delete;
    TPropTrans& operator=(const TPropTrans&) = delete;

    // Loads a gzip-compressed language file. Nothing happens for an empty name or the current name.
    // A name whose file does not exist still becomes the current name and the previous pairs stay;
    // so do the previous pairs when the file cannot be read or decompressed (result false).
    bool LoadLanguageFile(const QString& fileName);
    // Looks for the language file again: "<program>.lan", the settings value RegKey under RegPath,
    // then the "Translation" section of the program's ini file.
    void Reload();
    void SetRegKey(const QString& name); // then Reload
    void SetRegPath(const QString& path); // then Reload
    const QString& RegKey() const { return m_regKey; }
    const QString& RegPath() const { return m_regPath; }

    QString Translate(const QString& text);

    // Translates the component and every object it owns (depth first, in child order).
    void TranslateComponent(QObject* component);
    void TranslateObject(QObject* object);
    // Translates one readable and writable text or text-list property; false when writing failed.
    bool TranslateProperty(QObject* object, const QMetaProperty& property);
    void AddError(const QString& line);

    QString GetFontName();
    int GetCharset();

    const QString& LanguageFileName() const { return m_languageFileName; }
    bool IsTranslatableObject(const QObject* object) const;
    // True when a pair with this untranslated text is loaded.
    bool HasName(const QString& name) const { return m_pairs.find(name) != m_pairs.end(); }
    int PairCount() const { return static_cast<int>(m_pairs.size()); }

    // "<application-data folder>/VELM/VELM1D/<language file name without folder>.missing".
    QString MissingTranslationsFile() const;
    // The collected untranslated texts, each followed by a TAB, sorted.
    QStringList MissingList() const;
    // Writes the collected texts (those made only of digits and marks, and those now translated, left out);
    // an existing file is deleted first. Errors are ignored. Nothing without a language file name.
    void WriteMissingFile();

    // Where the engine looks for "<program>.lan" and the program's ini file, and the user's data folder.
    void SetProgramFile(const QString& filePath) { m_programFile = filePath; }
    const QString& ProgramFile() const { return m_programFile; }
    void SetUserDataFolder(const QString& folder) { m_userDataFolder = folder; }
    const QString& UserDataFolder() const { return m_userDataFolder; }

    // A hook that translates what the object walk cannot reach through properties (widget item texts,
    // fonts); installed by the widgets library. Called for every translatable object after its properties.
    using ObjectExtension = std::function<void(TPropTrans& engine, QObject& object)>;
    void SetObjectExtension(ObjectExtension extension) { m_objectExtension = std::move(extension); }

    // Reads a value of the machine-wide settings that stand in for the registry (key path with "\"
    // levels, value name); true when it exists. Default: ReadRegistryString.
    using RegistryReader
        = std::function<bool(const QString& keyPath, const QString& valueName, QString& text)>;
    void SetRegistryReader(RegistryReader reader) { m_registryReader = std::move(reader); }

    // Called after every language load (the toolkit's built-in texts are replaced there).
    void SetAfterLoadHook(std::function<void()> hook) { m_afterLoad = std::move(hook); }

private:
    std::optional<QString> Lookup(const QString& name) const;
    void TranslateTextList(QObject* object, const QMetaProperty& property);

    QString m_languageFileName;
    std::map<QString, QString> m_pairs; // name -> translation; only pairs with a translation
    std::set<QString> m_missing; // untranslated text + TAB
    QStringList m_errors;
    bool m_errorsActive = false;
    QString m_regKey = QStringLiteral("Translation");
    QString m_regPath = QStringLiteral("QOR-Software\\VELM5");
    std::optional<QString> m_fontName;
    int m_charset = -1;
    QString m_programFile;
    QString m_userDataFolder;
    ObjectExtension m_objectExtension;
    RegistryReader m_registryReader;
    std::function<void()> m_afterLoad;
};

// The process-wide engine; created on first use, it writes its ".missing" file when the process ends.
TPropTrans& TranslationEngine();

// Replaces the toolkit's built-in dialog texts by their translations from this engine.
void PatchBuiltInTexts(TPropTrans& engine);

// The character-set number of a Windows character-set constant name ("GREEK_CHARSET" -> 161).
std::optional<int> CharsetFromName(const QString& name);

// Decompresses a gzip language file and decodes its text by its byte-order mark (UTF-16 LE/BE, UTF-8;
// none: Latin-1). Empty optional when the data is not valid gzip.
std::optional<QString> DecodeLanguageFile(const QByteArray& compressed);

// "<application-data folder>/VELM/VELM1D" of the current user.
QString DefaultUserDataFolder();

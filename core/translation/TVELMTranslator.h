// SPDX-License-Identifier: MIT
// The translator placed on every form: translates the form's texts when the form has been built.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class TVELMTranslator;

using TTranslateEvent = std::function<void(TVELMTranslator& translator)>;

// A child object of a form (parent = owner). The form calls RunFormCreate at the end of its constructor
// with its own creation handler; the translator runs the handlers and translates the form in between.
// Objects of this class are never translated themselves.
class TVELMTranslator : public QObject {
    Q_OBJECT

public:
    explicit TVELMTranslator(QObject* owner);

    // Runs, in order: OnBeforeTranslate; the form's creation handler (unless it runs after the
    // translation); the translation of the owner; OnTranslate; the creation handler when it runs after
    // the translation; OnAfterTranslate.
    void RunFormCreate(const std::function<void()>& formCreate = {});

    TTranslateEvent OnBeforeTranslate;
    TTranslateEvent OnTranslate;
    TTranslateEvent OnAfterTranslate;
    bool TranslateAfterOwnerOnCreateConstruction = false;

    // Only the main window's translator (Tag 1) changes the engine's settings value and path.
    int Tag = 0;
    QString RegKey() const;
    void SetRegKey(const QString& name);
    QString RegPath() const;
    void SetRegPath(const QString& path);

    QString GetLanguageFileName() const;
    bool LanguageFileExists() const;
};

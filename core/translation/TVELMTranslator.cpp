// SPDX-License-Identifier: MIT
// The translator placed on every form: translates the form's texts when the form has been built.
#include "TVELMTranslator.h"

#include "TPropTrans.h"
#include "TextTranslation.h"

#include <QFileInfo>

TVELMTranslator::TVELMTranslator(QObject* owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("VELMTranslator"));
    TranslationEngine(); // the engine exists from the first form on
    if (!BuiltInTextsPatched())
        PatchResourceStrings();
}

void TVELMTranslator::RunFormCreate(const std::function<void()>& formCreate)
{
    if (OnBeforeTranslate)
        OnBeforeTranslate(*this);
    if (formCreate && !TranslateAfterOwnerOnCreateConstruction)
        formCreate();
    TranslateForm(parent());
    if (OnTranslate)
        OnTranslate(*this);
    if (formCreate && TranslateAfterOwnerOnCreateConstruction)
        formCreate();
    if (OnAfterTranslate)
        OnAfterTranslate(*this);
}

QString TVELMTranslator::RegKey() const
{
    return TranslationEngine().RegKey();
}

void TVELMTranslator::SetRegKey(const QString& name)
{
    if (Tag == 1)
        TranslationEngine().SetRegKey(name);
}

QString TVELMTranslator::RegPath() const
{
    return TranslationEngine().RegPath();
}

void TVELMTranslator::SetRegPath(const QString& path)
{
    if (Tag == 1)
        TranslationEngine().SetRegPath(path);
}

QString TVELMTranslator::GetLanguageFileName() const
{
    return TranslationEngine().LanguageFileName();
}

bool TVELMTranslator::LanguageFileExists() const
{
    const QString name = GetLanguageFileName();
    return !name.isEmpty() && QFileInfo::exists(name);
}

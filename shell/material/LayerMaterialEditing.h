// SPDX-License-Identifier: MIT
// The rules of the layer material editor that need no display: the working copy of a component's layers,
// the picture and logo rules of the product panel, unlocking, the change test and the closing copy-back,
// and the material exchange file's import check and export name.
#pragma once

#include "MaterialFileCheck.h"
#include "TSchicht.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

class TDB_Material;

namespace layermaterial {

// The picture language codes by database language number ("de", "en", ...; empty outside 0..10).
QString PictureLanguageCode(int languageNumber);

// Keeps the pictures of a material that suit the database language: a file whose suffix (the text after
// its stem's last "_") reads as a whole number stays; a stem ending in "_" and the current language's
// code stays and removes the first file from the end whose stem it begins with; a stem ending in "_" and
// another language's code goes. Codes compare without regard to case.
QStringList FilterPictureFiles(const QStringList& files, int languageNumber);
// The names (without folder) of the files "M<number>_*" in the folder, matched without regard to case,
// sorted, then filtered for the language.
QStringList MaterialPictureFiles(const QString& folder, int32_t materialNumber, int languageNumber);

// Where the maker logo goes, given the picture's size, the date panel's rectangle and the logo's left edge
// (all in the product panel's pixels): its top first at the date panel's; wider than high it takes the
// height min(panel height, round(panel width × h / w)) with the width in proportion, else the width
// min(panel left − logo left, round(logo height × w / h)); then its top moves to
// max(top + (panel height − height) / 2, 8).
QRect LogoGeometry(QSize picture, const QRect& datePanel, int logoLeft, int logoHeight);

// The name of an unlocked material: " (" + translated "unlocked" + ")" appended, cut to 70 characters.
QString UnlockedName(const QString& name);
// The proposed export name: the text from the last "." replaced by ".xml" (".xml" appended without one),
// keeping only A–Z, a–z, 0–9, "-", "." and "_".
QString CleanFileName(const QString& materialName);
// A product web link is opened only when it is an http or https address.
bool IsOpenableLink(const QString& link);
// A database date (a day number counted from 30 December 1899) in the short date format, or "-------"
// when it is not above 0.
QString DatabaseDateText(double dayNumber);

// The layer material editor's data: the caller's layer list (not owned) and a deep working copy of it;
// nothing reaches the caller before CopyBack.
class LayerMaterialEditing {
public:
    LayerMaterialEditing();

    void SetLayers(TlistaSchicht& callerLayers, int index);
    TlistaSchicht& Working() { return m_working; }
    int CurrentIndex() const { return m_index; }
    TSchicht* CurrentLayer() const { return m_working.At(m_index); }
    TDB_Material* CurrentMaterial() const;
    // Makes a layer current and completes the function tables and generated functions of both its copies,
    // so that the change test compares like with like.
    void SelectLayer(int index);
    // The current material may be edited (it is not locked).
    bool Editable() const;
    // Unlocks the current material: " (unlocked)" appended to its name; false when it was not locked.
    bool Unlock();
    // Some layer differs from the caller's in its thickness text or its material.
    bool IsChanged() const;
    // OK: when changed, every layer's thickness text and material are copied to the caller's layer at
    // the same position; true when something was changed.
    bool CopyBack();
    // Reads a material exchange file into the current layer's material: then product flag False, database
    // number 0, maker −1 and unlocked. The layer is unchanged when the file is refused.
    bool Import(const QString& fileName, QString& error);

private:
    TlistaSchicht* m_caller = nullptr; // not owned
    TlistaSchicht m_working;
    int m_index = 0;
};

} // namespace layermaterial

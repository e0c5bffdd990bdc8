// SPDX-License-Identifier: MIT
// Point tables of number texts (x, y): the material functions and the indoor moisture-load tables.
#pragma once

#include "MaterialDescriptors.h"
#include "TLS_Typ.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// One point of a table as entered: x and y as number texts of the current unit system, at most 15
// characters each, saved as the attributes "X" and "Y" of the list's item section.
class TXY : public TLS_Typ {
public:
    static constexpr int kTextSize = 15;

    TXY();
    TXY(const QString& x, const QString& y);

    QString X() const { return GetString(0); }
    QString Y() const { return GetString(1); }
    void SetX(const QString& text) { SetString(0, text); }
    void SetY(const QString& text) { SetString(1, text); }

    // A copy into another TXY keeps the field names and attribute flags (the base rebuilds unnamed
    // fields) and the texts the last switch made the point from; into any other record the base copy.
    void KopiujNaP(TLS_Typ& destination) const override;
};

// A list of TXY points with its generation state. The list owns its points; copies are deep.
class TKolekcjaWartosci_Typ : public TLista_Typ {
public:
    TKolekcjaWartosci_Typ(const QString& listName, const QString& itemName, int32_t functionNumber = 0);

    bool Generated = false;
    int32_t GenerationMode = 0;
    int32_t FunctionNumber = 0; // 1 to 7 for a material function, 10 for a moisture-load table

    // The point at an index; nullptr outside the list.
    TXY* Point(int index) const { return static_cast<TXY*>(Item(index)); }
    TXY& AddPoint(const QString& x, const QString& y);
    TXY& InsertPoint(int index, const QString& x, const QString& y);
    // Adds empty points until the list holds `count`.
    void PadTo(int count);

    // The points as plain text pairs (for checks and unit conversion) and back: SetTextPoints replaces
    // every point.
    std::vector<FunctionTextPoint> TextPoints() const;
    void SetTextPoints(const std::vector<FunctionTextPoint>& points);
    // Converts every point's texts from the other unit system into the current one as the values of
    // `function` (ConvertFunctionText). A text that still holds what the last switch wrote gets back what it
    // held, as a record's fields do (TLS_Typ::ConvertFieldText).
    void ConvertUnits(int32_t function);

    // Copies the points and the three state members.
    void CopyTo(TLista_Typ& destination) const override;
    std::unique_ptr<TLS_Typ> CopyItem(const TLS_Typ& item) const override;

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override;
};

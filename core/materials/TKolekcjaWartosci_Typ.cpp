// SPDX-License-Identifier: MIT
// Point tables of number texts (x, y): the material functions and the indoor moisture-load tables.
#include "TKolekcjaWartosci_Typ.h"

// Keeps tables of x/y number texts as lists of two-field records and copies, pads, replaces and
// unit-converts them. A point holds x in field 0 and y in field 1, and the field indexes used when
// copying and converting rely on that order. Additions, insertions and the list's item factories
// create TXY objects, which is what makes the unchecked casts to TXY valid. Numbers stay text
// throughout; conversion rewrites them point by point.
TXY::TXY()
    : TLS_Typ(QString())
{
    AddTypedField(lkText, kTextSize, true, QStringLiteral("X"));
    AddTypedField(lkText, kTextSize, true, QStringLiteral("Y"));
}

TXY::TXY(const QString& x, const QString& y)
    : TXY()
{
    SetX(x);
    SetY(y);
}

// The target's type decides the path: a TXY gets its two texts set in place, so the fields its
// constructor built stay.
void TXY::KopiujNaP(TLS_Typ& destination) const
{
    auto* point = dynamic_cast<TXY*>(&destination);
    if (point == nullptr) {
        TLS_Typ::KopiujNaP(destination);
        return;
    }
    point->SetX(X());
    point->SetY(Y());
    // The pre-switch texts travel too, so a later ConvertUnits on the copy can restore them as on
    // the source.
    for (const int field : { 0, 1 })
        point->SetTextSwitchedFrom(field, TextSwitchedFrom(field));
}

TKolekcjaWartosci_Typ::TKolekcjaWartosci_Typ(
    const QString& listName, const QString& itemName, int32_t functionNumber)
    : TLista_Typ(listName, itemName)
    , FunctionNumber(functionNumber)
{
}

TXY& TKolekcjaWartosci_Typ::AddPoint(const QString& x, const QString& y)
{
    return static_cast<TXY&>(Add(std::make_unique<TXY>(x, y)));
}

TXY& TKolekcjaWartosci_Typ::InsertPoint(int index, const QString& x, const QString& y)
{
    return static_cast<TXY&>(Insert(index, std::make_unique<TXY>(x, y)));
}

// Never shortens: with count 3, one point gains two empty ones, while five points stay five.
void TKolekcjaWartosci_Typ::PadTo(int count)
{
    while (Count() < count)
        AddPoint(QString(), QString());
}

std::vector<FunctionTextPoint> TKolekcjaWartosci_Typ::TextPoints() const
{
    std::vector<FunctionTextPoint> points;
    points.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i)
        points.push_back({ Point(i)->X(), Point(i)->Y() });
    return points;
}

void TKolekcjaWartosci_Typ::SetTextPoints(const std::vector<FunctionTextPoint>& points)
{
    ClearItems();
    for (const FunctionTextPoint& point : points)
        AddPoint(point.x, point.y);
}

// Quantities follow the argument, not the FunctionNumber member, so the caller must pass the
// matching function.
void TKolekcjaWartosci_Typ::ConvertUnits(int32_t function)
{
    for (int i = 0; i < Count(); ++i) {
        for (const bool yAxis : { false, true }) {
            Point(i)->ConvertFieldText(
                yAxis ? 1 : 0, FunctionAxisQuantity(function, yAxis), [&](const QString& text) {
                    return ConvertFunctionText(function, yAxis, text, TXY::kTextSize);
                });
        }
    }
}

void TKolekcjaWartosci_Typ::CopyTo(TLista_Typ& destination) const
{
    if (&destination == this)
        return;
    TLista_Typ::CopyTo(destination);
    // A destination that is a plain list receives the base copy without the generation state.
    if (auto* table = dynamic_cast<TKolekcjaWartosci_Typ*>(&destination)) {
        table->Generated = Generated;
        table->GenerationMode = GenerationMode;
        table->FunctionNumber = FunctionNumber;
    }
}

std::unique_ptr<TLS_Typ> TKolekcjaWartosci_Typ::CopyItem(const TLS_Typ& item) const
{
    auto copy = std::make_unique<TXY>();
    // Virtual dispatch with a TXY target selects the in-place copy when the item is a TXY.
    item.KopiujNaP(*copy);
    return copy;
}

std::unique_ptr<TLS_Typ> TKolekcjaWartosci_Typ::NewItem() const
{
    return std::make_unique<TXY>();
}

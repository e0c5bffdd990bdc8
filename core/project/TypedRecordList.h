// SPDX-License-Identifier: MIT
// The base of the owning record lists whose items are all of one record class.
#pragma once

#include "TLS_Typ.h"

#include <memory>

// Owning lists that only name the class of their items; copies are new items of that class.
template <class T> class TypedRecordList : public TLista_Typ {
public:
    using TLista_Typ::TLista_Typ;
    // The item at an index as its class; nullptr outside the list.
    T* At(int index) const { return static_cast<T*>(Item(index)); }
    std::unique_ptr<TLS_Typ> CopyItem(const TLS_Typ& item) const override
    {
        std::unique_ptr<TLS_Typ> copy = NewItem();
        item.KopiujNaP(*copy);
        return copy;
    }
};
